#!/bin/sh
# The same moments drawn through the desktop's GL 3.3 core and a phone's OpenGL ES 3.0, side
# by side: every race mode and the front-end scenes, at 1280x720 and at a phone's 2340x1080.
# Each pair is compared pixel by pixel (tools/png_diff.py) and kept as one strip picture.
#   tools/context_shots.sh [BUILD_DIR] [OUT_DIR]     (defaults build-rel, /tmp/context_shots)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-rel}
out=${2:-/tmp/context_shots}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

shoot() {  # name size args...
    name=$1 size=$2
    shift 2
    for ctx in core es; do
        flag=; [ $ctx = es ] && flag=--gles
        data="$out/data_${name}_$ctx"
        rm -rf "$data"
        "$build/oncoming" --size "$size" --seed 3 --data-dir "$data" --screenshot "$out/${name}_$ctx.png" $flag "$@" \
            > "$out/${name}_$ctx.log" 2>&1 || { echo "$name ($ctx): the game failed, see $out/${name}_$ctx.log"; exit 1; }
    done
    printf '%-22s ' "$name"
    python3 "$here/png_diff.py" "$out/${name}_core.png" "$out/${name}_es.png"
    python3 "$here/strip.py" "$out/${name}_strip.png" "$out/${name}_core.png" "$out/${name}_es.png" --height 360 >/dev/null
}

race() { echo "--scene universal4 --autopilot --level $2 --direction $3 --mode $1 --car $4 --at 4"; }
for size in 1280x720 2340x1080; do
    shoot "tutorial_$size" $size $(race 0 0 1 0)
    shoot "city_$size" $size $(race 1 0 1 0)
    shoot "rain_$size" $size $(race 2 1 2 0)
    shoot "night_$size" $size $(race 3 0 0 0)
    shoot "mode4_$size" $size $(race 4 1 3 0)
    shoot "tank_$size" $size $(race 5 1 1 10)
    shoot "retro_$size" $size $(race 6 0 1 7)
    shoot "logo_$size" $size --scene logo --at 1
    shoot "garage_$size" $size --scene garage2 --at 2
    shoot "select_$size" $size --scene select --at 2
done
echo "pictures in $out (NAME_core.png, NAME_es.png, NAME_strip.png)"
