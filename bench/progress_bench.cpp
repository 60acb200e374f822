// The record files as the game writes them: a new best score (the whole Scores.xml, atomically)
// and a garage change (the whole Upgrades.xml), each from the default records.
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "game/progress/scores_xml.h"
#include "game/progress/upgrades_xml.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RecordDir {
    fs::path path = fs::temp_directory_path() / ("oncoming_progress_bench_" + std::to_string(::getpid()));
    RecordDir() {
        engine::log::setQuiet(true);
        fs::create_directories(path);
        engine::files::setDataDir(path.string());
    }
    ~RecordDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_ScoresXmlSave(benchmark::State& state) {
    RecordDir dir;
    game::ScoresXml scores;
    scores.LoadOrCreate();
    if (!scores.State()) { state.SkipWithError("no default score records"); return; }
    float best = 0;
    for (auto _ : state) benchmark::DoNotOptimize(scores.SaveScore(0, 1, 1, best += 1));
    state.counters["records"] = double(scores.State()->Scores.size());
    state.counters["bytes"] = double(fs::file_size(game::ScoresXml::Path()));
}
BENCHMARK(BM_ScoresXmlSave)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the syncs wait on the disk

void BM_UpgradesXmlSave(benchmark::State& state) {
    RecordDir dir;
    game::UpgradesXml upgrades;
    upgrades.LoadOrCreate();
    if (!upgrades.State()) { state.SkipWithError("no default upgrade records"); return; }
    int color = 0;
    for (auto _ : state) benchmark::DoNotOptimize(upgrades.SaveColor(0, ++color % 8));
    state.counters["records"] = double(upgrades.State()->Upgrades.size());
    state.counters["bytes"] = double(fs::file_size(game::UpgradesXml::Path()));
}
BENCHMARK(BM_UpgradesXmlSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
