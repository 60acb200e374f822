#include "game/services/analytics_service.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one analytics event costs the frame's thread: the line is formatted there and queued; the
// writer thread takes it to the disk.
void BM_AnalyticsEvent(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("oncoming_services_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        game::LocalAnalyticsSink sink((dir / "events.jsonl").string(), 1 << 20, std::string(32, 'a'));
        double t = 0;
        for (auto _ : state) {
            sink.CustomEvent("GameInfo", {{"levelName", std::string("universal4")}, {"car", std::string("Coupe")},
                                          {"time", std::string("93.4167")}}, t += 1.0 / 60);
        }
        sink.Flush();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsEvent);

} // namespace
