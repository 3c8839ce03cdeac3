#!/usr/bin/env bash
# Installs what is missing, builds, and starts the simulator on the demo route.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
# The demo folder holds the fare data (12.hy3, ...) and the sounds; with the
# fare data folder option left empty the program finds them in its current folder.
cd build/demo
exec ../386 "$@"
