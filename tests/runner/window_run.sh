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
rm -rf "$work" && mkdir -p "$work/data"
log="$work/log.txt"
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$petgame" --frames 20 --data "$work/data" --screenshot "$work/window.png" >"$log" 2>&1
rc=$?
cat "$log"
if [ $rc -ne 0 ]; then
  echo "window run: petgame exited with $rc"
  exit 1
fi
if ! grep -q "render: window context" "$log"; then
  echo "window run: no window context was made"
  exit 1
fi
# A drawn frame compresses to far more than a blank one.
size=$(stat -c %s "$work/window.png" 2>/dev/null || echo 0)
if [ "$size" -lt 2000 ]; then
  echo "window run: the screenshot is missing or blank ($size bytes)"
  exit 1
fi
echo "window run: ok"
