#!/usr/bin/env bash
# Sets up the machine (Debian packages), builds the game and starts it.
# Extra arguments go to the game, e.g. ./run.sh --headless --frames 300 --screenshot out.png
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPETGAME_TESTS=OFF -DPETGAME_BENCHMARKS=OFF
cmake --build build --target petgame
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "run.sh: no display (DISPLAY is not set), so the game runs headless until \"Main\" has loaded and one second more"
fi
exec build/src/petgame "$@"
