#!/usr/bin/env bash
# The first ten minutes of a new player, played in a window by the journey script
# (tools/journey.txt) on a fresh data folder, so the daily bonus and the tutorial come up as
# they do on a first start. The screenshots the script takes land in the printed folder.
# Extra arguments go to the game (e.g. --size 2340x1080).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONCOMING_TESTS=OFF -DONCOMING_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target oncoming
run="$(mktemp -d /tmp/oncoming-demo.XXXXXX)"
mkdir -p "$run/journey"
cd "$run"
status=0
"$root/build/oncoming" --data-dir "$run/data" --seed 7 --script "$root/tools/journey.txt" "$@" || status=$?
echo "demo: screenshots and the log in $run (status $status)"
exit "$status"
