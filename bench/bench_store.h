#pragma once
// A benchmark's own data folder and preference store in a fresh temporary folder, removed
// afterwards, so a benchmark never touches the player's progress or another run's.
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench_support {

struct BenchStore {
    std::string dir;
    // `name` goes into the folder's name, to tell whose folder a leftover is.
    explicit BenchStore(const std::string& name) {
        std::string pattern = "/tmp/oncoming-" + name + "-XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        engine::files::setDataDir(dir + "/data");
        engine::Prefs::open(dir + "/prefs.db");
    }
    ~BenchStore() {
        engine::Prefs::close();
        if (dir != "/tmp") std::filesystem::remove_all(dir);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;
};

} // namespace bench_support
