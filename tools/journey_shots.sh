#!/usr/bin/env bash
# The journey script (tools/journey.txt) played offscreen at one window size, its screenshots
# kept in build-rel/journey-WxH/journey/ and put side by side in build-rel/journey-WxH/strip.png.
#   tools/journey_shots.sh [WxH]        (default 1280x720; build-rel must be built)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
size="${1:-1280x720}"
out="$root/build-rel/journey-$size"
rm -rf "$out"
mkdir -p "$out/journey"
cd "$out"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$root/build-rel/oncoming" --size "$size" \
  --data-dir "$out/data" --seed 7 --script "$root/tools/journey.txt" > run.txt 2> log.txt
python3 "$root/tools/strip.py" "$out/strip.png" journey/*.png --columns 5
echo "$out/strip.png"
