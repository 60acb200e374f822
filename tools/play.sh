#!/usr/bin/env bash
# Sets up, builds the release build and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONCOMING_TESTS=OFF -DONCOMING_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target oncoming
exec build/oncoming "$@"
