#!/usr/bin/env bash
# Sets up the machine (Debian packages), builds the game and starts it.
# Extra arguments go to the game, e.g. ./run.sh --headless --frames 300 --screenshot out.png
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPETGAME_TESTS=OFF -DPETGAME_BENCHMARKS=OFF
cmake --build build --target petgame
exec build/src/petgame "$@"
