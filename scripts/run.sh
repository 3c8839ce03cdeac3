#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the program, hy3tool and the
# demo data, not the tests and benchmarks), and starts the simulator on the demo route.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target milnea_app hy3tool demo_data
# The demo folder holds the fare data (12.hy3, ...) and the sounds; with the
# fare data folder option left empty the program finds them in its current folder.
cd build/demo
exec ../386 "$@"
