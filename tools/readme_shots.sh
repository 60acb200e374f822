#!/usr/bin/env bash
# The README's front door: the logo, the menu, the garage, the selection, a race and its
# receipt (a driver holding the throttle into oncoming traffic), played by player scripts offscreen at 1280x720 on fresh data folders and written at
# half size to docs/front_*.png. Needs build-rel.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$root/build-rel/oncoming"
work="$(mktemp -d /tmp/oncoming-shots.XXXXXX)"
trap 'rm -rf "$work"' EXIT
shot() {   # shot NAME ARGS... : plays $work/NAME.txt with ARGS, then halves $work/NAME.png
  local name=$1; shift
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data-$name" "$@" \
    --script "$work/$name.txt" > /dev/null 2> "$work/$name.log"
  python3 "$root/tools/strip.py" "$root/docs/front_$name.png" "$work/$name.png" --height 360 --gap 0
}
printf 'wait 1.2\nscreenshot %s/logo.png\n' "$work" > "$work/logo.txt"
printf 'wait-scene garage2 6\npress TakeDailyBonus\nwait 1\nscreenshot %s/menu.png\n' "$work" > "$work/menu.txt"
printf 'wait-scene garage2 6\npress TakeDailyBonus\npress OnBtnPlay\nwait 2.5\nscreenshot %s/garage.png\n' "$work" > "$work/garage.txt"
printf 'wait 0.5\nscreenshot %s/select.png\n' "$work" > "$work/select.txt"
printf 'autopilot on\nwait 8\nscreenshot %s/race.png\n' "$work" > "$work/race.txt"
printf 'hold Up 8\nwait-active Canvas/PlayerLose 120\nwait 1.5\nscreenshot %s/receipt.png\n' "$work" > "$work/receipt.txt"
shot logo
shot menu
shot garage
shot select --scene select
shot race --scene universal4 --mode 1 --level 0 --direction 3 --seed 3
shot receipt --scene universal4 --mode 1 --level 0 --direction 2 --seed 7
ls "$root"/docs/front_*.png
