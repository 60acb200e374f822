#include "engine/storage/files.h"
#include "engine/storage/prefs.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct BenchDir {
    fs::path path = fs::temp_directory_path() / ("oncoming_storage_bench_" + std::to_string(::getpid()));
    BenchDir() { fs::create_directories(path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One durable write: a WAL commit with a full sync.
void BM_PrefsSetInt(benchmark::State& state) {
    BenchDir dir;
    engine::Prefs::open((dir.path / "prefs.db").string());
    int value = 0;
    for (auto _ : state) engine::Prefs::setInt("PlayerMoney", ++value);
    engine::Prefs::close();
}
BENCHMARK(BM_PrefsSetInt);

// A record file of a typical size: temporary file, write, fsync, rename, folder fsync.
void BM_WriteAtomic4K(benchmark::State& state) {
    BenchDir dir;
    const std::string target = (dir.path / "scores.xml").string();
    const std::string content(4096, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(engine::files::writeAtomic(target, content));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_WriteAtomic4K);

} // namespace
