#include <benchmark/benchmark.h>

// The one entry point for every benchmark file in this folder.
BENCHMARK_MAIN();
