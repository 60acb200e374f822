#!/usr/bin/env bash
# Sets up, builds the sanitizer test build and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DONCOMING_SANITIZE=ON -DONCOMING_BENCH=OFF >/dev/null
cmake --build build-test -j"${JOBS:-$(nproc)}"
cd build-test
# No window and no sound device needed. Leak checks stay on; LeakSanitizer's scan of the dynamic
# thread-local storage of the GL driver (loaded at run time) can crash its tracer, so it is left out.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
