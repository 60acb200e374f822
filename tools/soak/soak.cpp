// oncoming_soak: an hour of game time in the headless world with the autopilot, cycling the
// modes (the tank with the tank car, retro with the retro cars), the roads and the directions,
// restarting the race after every run-over as the run-over panel's button does. Reports the
// resident memory (peak of the first minute, peak and final), frames, the objects alive right
// after each race load, and every log line of warning level or worse. Exit code 1 when the
// memory grew (final > first minute's peak + 5 MB), an object count drifted, or a scene failed.
//
//   oncoming_soak [--seconds 3600] [--run-seconds 90] [--seed 1] [--data-dir DIR]
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/platform.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/game_controller2.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

// VmRSS / VmHWM of this process in kB.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

struct RunChoice {
    int mode, level, direction, car;
    auto key() const { return std::tie(mode, level, direction, car); }
    bool operator<(const RunChoice& o) const { return key() < o.key(); }
    std::string text() const {
        return "mode " + std::to_string(mode) + " level " + std::to_string(level) + " direction " +
               std::to_string(direction) + " car " + std::to_string(car);
    }
};

// Modes 1-6 in turn with every direction and both roads, 24 runs to a cycle so that each choice
// comes round again; the tank mode drives the tank (list position 10), retro a retro car (7, 8).
RunChoice choiceFor(int run) {
    static const int kCars[] = {0, 3, 5, 1, 10, 7};   // per mode 1-6
    RunChoice c;
    c.mode = 1 + run % 6;
    c.direction = run % 4;
    c.level = (run / 12) % 2;
    c.car = kCars[c.mode - 1] + (c.mode == 6 ? c.level : 0);
    return c;
}

void store(const RunChoice& c) {
    Prefs::setInt(game::prefkeys::GameMode, c.mode);
    Prefs::setInt(game::prefkeys::GameLevel, c.level);
    Prefs::setInt(game::prefkeys::GameDirection, c.direction);
    Prefs::setInt(game::prefkeys::SelectedCarIndex, c.car);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3600, runSeconds = 90;
    unsigned long long seed = 1;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
        else if (a == "--run-seconds" && hasValue) runSeconds = std::atof(argv[++i]);
        else if (a == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--data-dir" && hasValue) dataDir = argv[++i];
        else {
            std::fprintf(stderr, "usage: oncoming_soak [--seconds S] [--run-seconds S] [--seed N] [--data-dir DIR]\n");
            return 2;
        }
    }
    bool ownDir = false;
    if (dataDir.empty()) {
        dataDir = (std::filesystem::temp_directory_path() / ("oncoming_soak_" + std::to_string(::getpid()))).string();
        ownDir = true;
    }
    std::filesystem::create_directories(dataDir);

    log::setQuiet(true);
    log::Capture capture;
    files::setDataDir(dataDir);
    Prefs::open(dataDir + "/prefs.db");
    Random::seed(seed);

    auto platform = makeHeadlessPlatform();
    platform->init(PlatformConfig{});
    const auto wallStart = std::chrono::steady_clock::now();
    long firstMinutePeakKb = 0, peakKb = 0;
    long long frames = 0;
    int runs = 0, runOvers = 0, failedLoads = 0;
    std::map<RunChoice, std::set<size_t>> objectsAfterLoad;   // per choice: every count seen
    size_t firstObjects = 0, lastObjects = 0;
    size_t firstCoroutines = 0, lastCoroutines = 0;
    RunChoice firstChoice{};
    int firstChoiceLoads = 0;
    {
        World world;
        world.setPlatform(platform.get());
        game::Autopilot pilot;
        double played = 0;   // game seconds over all runs
        while (played < seconds) {
            const RunChoice choice = choiceFor(runs);
            store(choice);
            // The first run loads the scene; later ones restart it the way the panel's button does.
            if (runs == 0) {
                if (!world.loadSceneNow("universal4")) { ++failedLoads; break; }
            } else {
                world.frame(1.0f / 60);   // the requested load happens at the end of this frame
                ++frames;
            }
            ++runs;
            auto* main = world.findObjectOfType<game::GameController2>();
            if (!main) { ++failedLoads; break; }
            const size_t objects = world.objectCount();
            objectsAfterLoad[choice].insert(objects);
            // Start and end are compared on the first run's choice, each time it comes round.
            if (runs == 1) { firstChoice = choice; firstObjects = objects; firstCoroutines = world.runningCoroutines(); }
            if (!(choice < firstChoice) && !(firstChoice < choice)) {
                lastObjects = objects;
                lastCoroutines = world.runningCoroutines();
                ++firstChoiceLoads;
            }

            const double runStart = world.time().time;
            int overFrames = 0;
            while (true) {
                world.input().beginFrame();
                platform->pumpEvents(world.input());
                pilot.drive(world);
                const double before = world.time().time;
                world.frame(1.0f / 60);
                ++frames;
                played += world.time().time - before;
                if (frames % 60 == 0) {
                    const long rss = statusKb("VmRSS");
                    if (rss > peakKb) peakKb = rss;
                    if (played <= 60 && rss > firstMinutePeakKb) firstMinutePeakKb = rss;
                }
                // A moment on the run-over panel, then its restart button.
                if (main->isGameOver && ++overFrames == 30) { ++runOvers; break; }
                if (!main->isGameOver && world.time().time - runStart >= runSeconds) break;
                if (played >= seconds) break;
            }
            if (played < seconds) main->OnBtnRestart();
        }
    }
    Prefs::close();
    const long finalKb = statusKb("VmRSS");
    const long hwmKb = statusKb("VmHWM");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::printf("soak: %.0f game seconds in %.1f s of wall time, %lld frames, %d runs (%d ended in a run-over)\n",
                seconds, wall, frames, runs, runOvers);
    std::printf("memory: first minute peak %.1f MB, peak %.1f MB (VmHWM %.1f MB), final %.1f MB\n",
                firstMinutePeakKb / 1024.0, peakKb / 1024.0, hwmKb / 1024.0, finalKb / 1024.0);
    std::printf("objects right after the race load (%s, loaded %d times): first %zu, last %zu; "
                "timed sequences first %zu, last %zu\n",
                firstChoice.text().c_str(), firstChoiceLoads, firstObjects, lastObjects, firstCoroutines, lastCoroutines);
    bool drift = false;
    for (const auto& [choice, counts] : objectsAfterLoad) {
        if (counts.size() == 1) continue;
        drift = true;
        std::printf("  object count changed for %s:", choice.text().c_str());
        for (size_t n : counts) std::printf(" %zu", n);
        std::printf("\n");
    }
    std::printf("  %zu choices, %s\n", objectsAfterLoad.size(), drift ? "counts drifted" : "each loads the same number of objects every time");
    int shown = 0;
    std::map<std::string, int> warnings;
    for (const std::string& line : capture.lines())
        if (line.rfind("warning ", 0) == 0 || line.rfind("error ", 0) == 0) ++warnings[line];
    std::printf("log lines of warning level or worse: %d (%zu distinct)\n", log::warningCount(), warnings.size());
    for (const auto& [line, n] : warnings) {
        if (++shown > 40) { std::printf("  ...\n"); break; }
        std::printf("  %dx %s\n", n, line.c_str());
    }
    const bool grew = finalKb > firstMinutePeakKb + 5 * 1024;
    drift = drift || firstObjects != lastObjects;
    std::printf("result: memory %s, objects %s%s\n", grew ? "GREW" : "flat", drift ? "DRIFTED" : "constant",
                failedLoads ? ", a race scene failed to load" : "");
    if (ownDir) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return (grew || drift || failedLoads) ? 1 : 0;
}
