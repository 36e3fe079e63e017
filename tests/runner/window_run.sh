#!/usr/bin/env bash
# Opens the game in a real window on a virtual X display and checks that frames were drawn there.
# Every other test runs headless; this is the one that walks the SDL window path a player uses.
# usage: window_run.sh PETGAME WORKDIR
set -uo pipefail
petgame="$1"
work="$2"
if ! command -v xvfb-run >/dev/null; then
  echo "window run: xvfb-run is not installed, skipping"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/data" "$work/demo-data"
window() {
  local log="$1"
  shift
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$petgame" "$@" >"$log" 2>&1
}

# The demo scene draws at once: its picture shows the window's frames.
window "$work/demo.txt" --demo --frames 20 --data "$work/demo-data" --screenshot "$work/window.png"
rc=$?
cat "$work/demo.txt"
if [ $rc -ne 0 ]; then
  echo "window run: petgame --demo exited with $rc"
  exit 1
fi
if ! grep -q "render: window context" "$work/demo.txt"; then
  echo "window run: no window context was made"
  exit 1
fi
# A drawn frame compresses to far more than a blank one.
size=$(stat -c %s "$work/window.png" 2>/dev/null || echo 0)
if [ "$size" -lt 2000 ]; then
  echo "window run: the screenshot is missing or blank ($size bytes)"
  exit 1
fi

# The game itself reaches its first page in a window too.
window "$work/game.txt" --frames 600 --data "$work/data"
rc=$?
cat "$work/game.txt"
if [ $rc -ne 0 ] || ! grep -q "petgame: scene Main loaded" "$work/game.txt"; then
  echo "window run: the game did not reach Main in a window (exit $rc)"
  exit 1
fi

# No frames, a screenshot: refused at once, as headless.
window "$work/none.txt" --frames 0 --data "$work/data" --screenshot "$work/none.png"
rc=$?
cat "$work/none.txt"
if [ $rc -ne 2 ] || [ -e "$work/none.png" ]; then
  echo "window run: --frames 0 --screenshot answered $rc in a window (headless: 2, no picture)"
  exit 1
fi
echo "window run: ok"
