#!/usr/bin/env bash
# Builds in release mode (build-release/), runs every benchmark in bench/ and ends
# with one table: each limit's figure beside its goal, measured in the same run,
# the real program beside the bare Qt programs it is compared with.
#   scripts/bench.sh           everything
#   scripts/bench.sh --table   only the measurements of the table
#   scripts/bench.sh --startup only the start-up rounds (start-up, memory, first
#                              key press, a step), the demo settings beside a bare program
#   scripts/bench.sh --startup --beside OTHER_BUILD_DIR
#                              the same, another release build's program in the same
#                              rounds (a change against its base, side by side)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build-release
report_args=(build-release)
[ "${1:-}" = "--startup" ] && report_args+=("$@")
if [ "${1:-}" != "--table" ] && [ "${1:-}" != "--startup" ]; then
  for b in build-release/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    [ "$(basename "$b")" = bench_report ] && continue
    echo "== $(basename "$b")"
    "$b" "$@"
  done
fi
# The windows go to a private X server when there is none, as on a desktop.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build-release/bench/bench_report "${report_args[@]}"
fi
exec build-release/bench/bench_report "${report_args[@]}"
