#!/usr/bin/env bash
# Runs one fuzz target over its seeds, then a fixed number of mutation runs from a fixed seed.
#   run_fuzz.sh TARGET RUNS SEED_PATH...
# The seeds are copied into a scratch corpus, so the run is the same every time and the checked-in
# seeds stay as they are. A crash prints the input (Base64) for keeping as a regression seed.
set -euo pipefail
target=$1
runs=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/found"
n=0
for seeds in "$@"; do
  [ -e "$seeds" ] || continue
  while IFS= read -r -d '' f; do
    n=$((n + 1))
    cp "$f" "$work/corpus/seed-$n"
  done < <(find "$seeds" -type f -size -256k ! -name '.*' -print0 | sort -z)
done
echo "$(basename "$target"): $n seeds, $runs runs from seed 1"
cd "$work"
if ! "$target" -seed=1 -runs="$runs" -max_len=65536 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$work/found/" "$work/corpus"; then
  for crash in "$work"/found/*; do
    [ -f "$crash" ] || continue
    echo "crash input $(basename "$crash") (keep it in tests/fuzz/seeds/$(basename "$target")/):"
    base64 -w0 "$crash"
    echo
  done
  exit 1
fi
