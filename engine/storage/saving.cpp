/*
 * Keeps one process-wide reason for failed saving, behind a mutex so that threads may report and
 * ask at the same time. The first report, direct or through a failed probe, sets it, and later
 * ones return early until a reset. An empty string means saving works, so a report without a
 * reason stores a fallback text.
 */
#include "engine/storage/saving.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"

#include <filesystem>
#include <mutex>

namespace engine::saving {
namespace {

struct State {
    std::mutex mutex;
    std::string reason;
};
State& state() { static State s; return s; }

constexpr const char* kProbeName = "oncoming.probe";

} // namespace

std::string notSavingReason() {
    std::lock_guard lock(state().mutex);
    return state().reason;
}

void report(const std::string& why, bool alreadyLogged) {
    {
        std::lock_guard lock(state().mutex);
        if (!state().reason.empty()) return;
        state().reason = why.empty() ? "a write failed" : why;
    }
    // Logged after the lock is released, so the mutex is not held while the logger runs.
    if (!alreadyLogged)
        log::warning("SAVE", "progress cannot be saved in this run: " + why +
                                 " (the game plays on; what is stored stays as it is)");
}

bool probe(const std::string& dir) {
    const std::string path = dir + "/" + kProbeName;
    if (!files::writeAtomic(path, "ok\n")) {
        report("the data folder " + dir + " cannot be written");
        return false;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return true;
}

void reset() {
    std::lock_guard lock(state().mutex);
    state().reason.clear();
}

} // namespace engine::saving
