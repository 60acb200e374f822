#!/usr/bin/env bash
# Sets up, builds the sanitizer test build and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DONCOMING_SANITIZE=ON -DONCOMING_BENCH=OFF >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
