#!/usr/bin/env bash
# Starts the game headless on a fresh persistent folder and checks that it reached its first page:
# the shipped packages are copied, the launcher and the opening run, and "Main" loads. A run stopped
# on the launch screen ends with exit 3 and the line naming the data folder; the picture once "Main"
# has loaded is not the launch screen's.
# usage: start_run.sh PETGAME WORKDIR
set -uo pipefail
petgame="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work/data" "$work/launch-data"

# expect_colour PICTURE R G B AT_LEAST WHAT: fails the run when fewer pixels of that colour show.
expect_colour() {
  local seen
  seen=$(python3 "$(dirname "$0")/count_colour.py" "$1" "$2" "$3" "$4") || seen=0
  if [ "${seen:-0}" -lt "$5" ]; then
    echo "start run: $6 was not drawn ($seen of its pixels seen)"
    exit 1
  fi
}

# Thirty frames show the launch screen; "Main" is not reached.
timeout 120 "$petgame" --headless --frames 30 --data "$work/launch-data" --screenshot "$work/launch.png" \
  >"$work/launch.txt" 2>&1
rc=$?
if [ $rc -ne 3 ]; then
  cat "$work/launch.txt"
  echo "start run: a run that stops on the launch screen exited with $rc, not 3"
  exit 1
fi
if ! grep -q "did not reach its first page \"Main\".*data folder: $work/launch-data" "$work/launch.txt"; then
  cat "$work/launch.txt"
  echo "start run: no line saying that Main was not reached, naming the data folder"
  exit 1
fi

# The launch screen shows its bar filling (the English panel's fill colour) with the runner on it.
expect_colour "$work/launch.png" 250 140 89 3000 "the launch screen's filling bar"
expect_colour "$work/launch.png" 242 166 90 300 "the runner on the launch screen's bar"

# Without --frames the run goes on until "Main" has loaded and one second more.
log="$work/log.txt"
timeout 120 "$petgame" --headless --data "$work/data" --screenshot "$work/main.png" >"$log" 2>&1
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
main_at=$(sed -n 's/.*petgame: scene Main loaded at frame \([0-9]*\).*/\1/p' "$log" | head -1)
ran=$(sed -n 's/.*petgame: ran \([0-9]*\) frames.*/\1/p' "$log" | head -1)
if [ -z "$main_at" ] || [ "$ran" != "$((main_at + 60))" ]; then
  echo "start run: Main loaded at frame '$main_at' but the run stopped after '$ran' frames (wanted one second more)"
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
expect_colour "$work/main.png" 40 200 120 1500 "the dynamic image badge"
if cmp -s "$work/launch.png" "$work/main.png"; then
  echo "start run: the picture after Main loaded is still the launch screen"
  exit 1
fi
echo "start run: ok"
