#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer (clang, the
# `asan` CMake preset, tree build-asan/) and runs the whole suite under them, leak
# checks on (system libraries' own leaks are listed in tests/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan >/dev/null
# clang with ASan needs about 1 GB a job: a bounded number of jobs.
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
cmake --build build-asan -j"$jobs"
# Tests that time real sound or a real window (label slow) run one at a time, so
# that the sanitizers' slowdown on a busy machine does not decide them.
ctest --preset asan -j"$(nproc)" -LE slow
ctest --preset asan -L slow
