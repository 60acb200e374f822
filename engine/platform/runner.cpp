#include "engine/platform/runner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources_text.h"
#include "engine/platform/platform.h"
#include "engine/platform/replay.h"
#include "engine/platform/script_player.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/storage/saving.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace engine {

namespace {
std::string defaultDataDir() {
    char* p = SDL_GetPrefPath("Oncoming", "oncoming");
    if (!p) return (std::filesystem::temp_directory_path() / "oncoming").string();
    std::string s = p;
    SDL_free(p);
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// --seconds and --at count game time. While the game stands still (time scale 0: paused, or
// a run that is over) no later game second may ever come, so the real frame time counts then:
// every run with a limit ends.
bool reached(const World& world, double seconds) {
    const Time& t = world.time();
    return t.time >= seconds || (world.timeScale() == 0 && t.realtime >= seconds);
}
} // namespace

std::string installedResourceDir(const std::string& relative) {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(base) / relative;
    SDL_free(base);
    if (!std::filesystem::is_directory(dir / "scenes", ec)) return "";
    return std::filesystem::canonical(dir, ec).string();
}

int run(const RunOptions& o, const RunHooks& hooks) {
    // A script is read whole before anything runs: a bad line stops the run here.
    std::optional<ScriptPlayer> script;
    if (!o.script.empty()) {
        Script parsed;
        std::string error;
        if (!loadScript(o.script, parsed, error)) {
            std::fprintf(stderr, "script: %s\n", error.c_str());
            return kRunBadInput;
        }
        ScriptPlayer::Hooks scriptHooks;
        scriptHooks.autopilot = hooks.autopilot;
        script.emplace(std::move(parsed), std::move(scriptHooks));
    }

    files::setDataDir(o.dataDir.empty() ? defaultDataDir() : o.dataDir);
    // One game per data folder: a second copy would overwrite the first one's progress.
    files::FolderLock folderLock;
    if (!folderLock.acquire(files::dataDir())) {
        log::error("MAIN", "another copy of the game is already using the data folder " + files::dataDir() +
                               "; close it first (nothing was started)");
        return kRunFailed;
    }
    log::openFile(files::dataDir() + "/oncoming.log");
    files::removeStaleTemporaries(files::dataDir());
    log::info("MAIN", "assets from " + resources::root() + ", progress in " + files::dataDir());
    // A folder that cannot be written is found now, before anything is earned in it; the
    // store says so itself when it cannot be opened.
    if (Prefs::open(files::dataDir() + "/prefs.db")) saving::probe(files::dataDir());
    if (o.seeded) Random::seed(o.seed);

    PlatformConfig config;
    config.width = o.width;
    config.height = o.height;
    config.gles = o.gles;
    // Only a run that takes pictures pays for keeping each frame's (a script may ask any time).
    config.keepFrames = !o.screenshot.empty() || script.has_value();
    std::unique_ptr<Platform> platform = (o.headless && o.screenshot.empty()) ? makeHeadlessPlatform(o.width, o.height) : makeSdlPlatform();
    if (!platform->init(config)) {
        log::error("MAIN", "the window or its OpenGL context could not be created; try --headless");
        Prefs::close();
        return kRunBadInput;
    }
    int code = 0;
    {
        World world;
        world.setPlatform(platform.get());
        if (!platform->headless()) world.setAudio(makeSdlAudioDevice());
        InputReplay replay;
        if (!o.replay.empty() && !replay.load(o.replay)) code = kRunFailed;
        InputRecorder recorder;
        replay.setWindow(platform->width(), platform->height());
        recorder.setWindow(platform->width(), platform->height());
        if (hooks.setup) hooks.setup(world);
        const bool started = world.loadSceneNow(o.scene);
        if (!started) {
            log::error("MAIN", "first scene \"" + o.scene + "\" did not load");
            code = kRunFailed;
        } else {
            bool fixed = o.headless || !o.screenshot.empty() || !o.replay.empty();
            double last = platform->now();
            bool shotTaken = false;
            bool closed = false;
            while (true) {
                world.input().beginFrame();
                if (!platform->pumpEvents(world.input())) { closed = true; break; }
                if (replay.loaded()) replay.apply(world.time().frameCount, world.input());
                if (script) {
                    script->beforeFrame(world);
                    if (!script->running()) break;   // its last step is done (or failed): no extra frame
                }
                if (hooks.beforeFrame) hooks.beforeFrame(world);
                if (!o.record.empty()) recorder.capture(world.time().frameCount, world.input());
                double now = platform->now();
                float dt = fixed ? o.fixedDelta : float(now - last);
                last = now;
                world.frame(dt);
                if (script) {
                    script->afterFrame(world);
                    if (!script->running()) break;
                }
                if (!o.screenshot.empty() && !shotTaken && reached(world, o.screenshotAt)) {
                    // One more frame so the picture shows the state at that moment.
                    shotTaken = true;
                    if (!platform->saveScreenshot(o.screenshot)) code = kRunFailed;
                    else log::info("MAIN", "screenshot written to " + o.screenshot);
                    break;
                }
                if (o.seconds > 0 && reached(world, o.seconds)) break;
                if (o.maxFrames > 0 && world.time().frameCount >= o.maxFrames) break;
            }
            if (script) {
                // Still running here: the run stopped first.
                script->stop(closed ? "the window was closed before the script ended"
                                    : "the run stopped after " + std::to_string(world.time().frameCount) + " frames, before the script ended");
                if (script->failed()) {
                    std::fprintf(stderr, "%s\n", script->error().c_str());
                    code = kRunScriptFailed;
                }
            }
        }
        if (!o.record.empty()) recorder.save(o.record);
        // A run that never started has nothing to sum up.
        if (hooks.finish && started) hooks.finish(world);
    }
    Prefs::close();
    log::closeFile();
    return code;
}

} // namespace engine
