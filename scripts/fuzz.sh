#!/usr/bin/env bash
# scripts/fuzz.sh TARGET [SECONDS]   runs one libFuzzer target (default 60 s)
# scripts/fuzz.sh all [SECONDS]      runs every target in turn, SECONDS each
# scripts/fuzz.sh list               names the targets
#
# Builds the targets in build-asan (clang, ASan + UBSan), writes the seeds made
# from the demo data and fuzzes with a limit of 1 s per input and 256 MB per
# allocation. Inputs that reach new code collect in build-asan/fuzz/corpus/TARGET;
# a crash, hang or overallocation is written to build-asan/fuzz/findings/TARGET/
# and the script fails. Fix the reader, then keep the input in
# tests/corpus/TARGET/ so that the normal test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
seconds=${2:-60}
if [ -z "$target" ]; then
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
fi

bash scripts/install-deps.sh
[ -f build-asan/build.ninja ] || cmake --preset asan >/dev/null
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4   # clang with ASan needs ~1 GB a job
cmake --build build-asan -j"$jobs" --target fuzz_all

root=build-asan/fuzz
targets=()
for exe in "$root"/fuzz_*; do
  name=$(basename "$exe"); name=${name#fuzz_}
  [ "$name" = seeds ] || [ ! -f "$exe" ] || [ ! -x "$exe" ] || targets+=("$name")
done
if [ "$target" = list ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ "$target" != all ] && [ ! -x "$root/fuzz_$target" ]; then
  echo "no fuzz target '$target'; targets: ${targets[*]}" >&2
  exit 2
fi
[ "$target" = all ] || targets=("$target")

rm -rf "$root/seeds"
"$root/fuzz_seeds" "$PWD" "$root/seeds" >/dev/null

asan_options="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$root/corpus/$t" "$root/findings/$t"
  dirs=("$root/corpus/$t" "$root/seeds/$t")
  [ -d "tests/corpus/$t" ] && dirs+=("tests/corpus/$t")
  echo "== fuzz_$t for $seconds s"
  # Targets that draw text reach fontconfig, built without frame pointers: the slow
  # unwinder gives its leaks whole stacks that tests/lsan.supp can name. The others
  # keep the fast one, about ten times the speed.
  case $t in
    ticketplugin | settingsfile) unwind="fast_unwind_on_malloc=0:malloc_context_size=8:" ;;
    *) unwind="" ;;
  esac
  if ! ASAN_OPTIONS="$unwind$asan_options" "$root/fuzz_$t" -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=256 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/findings/$t/" \
      "${dirs[@]}" 2> "$root/findings/$t.log"; then
    status=1
    grep -E 'ERROR|SUMMARY|Test unit written|broken promise' "$root/findings/$t.log" >&2 || true
    echo "fuzz_$t found a fault: see $root/findings/$t.log and $root/findings/$t/" >&2
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)|^Done' "$root/findings/$t.log" || true
  fi
done
exit $status
