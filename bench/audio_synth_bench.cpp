// Start-up cost of the synthesised sounds: the whole bank is built before the first scene.
#include "engine/audio/synth_dsp.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine::synth_detail;

void BM_SynthMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeMusicClip());
}
BENCHMARK(BM_SynthMusic)->Unit(benchmark::kMillisecond);

void BM_SynthEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (auto make : {makeEngineClip, makeBrakeClip, makeCrashClip, makeClickClip, makeExplosionClip, makePickupClip,
                          makeHornClip, makeSirenClip, makeFireClip, makeGlassClip})
            benchmark::DoNotOptimize(make());
    }
}
BENCHMARK(BM_SynthEffects)->Unit(benchmark::kMillisecond);

} // namespace
