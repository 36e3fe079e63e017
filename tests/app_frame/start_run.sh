#!/usr/bin/env bash
# Starts the game headless on a fresh persistent folder and checks that it reached its first page:
# the shipped packages are copied, the launcher and the opening run, and "Main" loads.
# usage: start_run.sh PETGAME WORKDIR
set -uo pipefail
petgame="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work/data"
log="$work/log.txt"
timeout 120 "$petgame" --headless --frames 400 --data "$work/data" --screenshot "$work/shot.png" >"$log" 2>&1
rc=$?
cat "$log"
if [ $rc -ne 0 ]; then
  echo "start run: petgame exited with $rc"
  exit 1
fi
if ! grep -q "petgame: scene Main loaded" "$log"; then
  echo "start run: Main was not loaded"
  exit 1
fi
if [ ! -f "$work/data/AssetBundle/mainapp/ResourcesManifest.cfg" ] || [ ! -f "$work/data/AssetBundle/pet/ResourcesManifest.cfg" ]; then
  echo "start run: the packages were not installed in the persistent folder"
  exit 1
fi
# Main shows its badge, a dynamic image whose bytes come from the installed package: the image cache
# was told where image bytes come from at start-up.
if grep -q "LoadTextureDelegate not set yet" "$log"; then
  echo "start run: the dynamic image cache had no bytes source"
  exit 1
fi
badge=$(python3 "$(dirname "$0")/count_colour.py" "$work/shot.png" 40 200 120) || badge=0
if [ "${badge:-0}" -lt 1500 ]; then
  echo "start run: the dynamic image badge was not drawn ($badge of its pixels seen)"
  exit 1
fi
echo "start run: ok"
