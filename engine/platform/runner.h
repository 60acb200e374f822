#pragma once
// The main loop: a window at real frame times, or headless at a fixed frame time so a run
// with a seed repeats exactly.
#include "engine/scene/world.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct RunOptions {
    bool headless = false;
    std::string scene;               // first scene to load
    double seconds = 0;              // game seconds to run; 0 = until quit
    uint64_t seed = 0;
    bool seeded = false;
    std::string dataDir;             // "" = the platform's per-user folder
    std::string screenshot;          // PNG to write at screenshotAt game seconds, then exit
    double screenshotAt = 0;
    float fixedDelta = 1.0f / 60.0f; // headless frame time
    std::string replay;              // recorded input to play back
    std::string record;              // file to record the input into
    long long maxFrames = 0;         // safety stop for headless runs (0 = none)
    std::string script;              // player script to play, then exit
    int width = 1280;                // window (or offscreen surface) size in pixels
    int height = 720;
    bool gles = false;               // draw through OpenGL ES 3.0, as a phone does
};

// Exit statuses of run(): 0 a normal end, 1 the run could not do what was asked (a scene or
// screenshot failed), 2 bad input before anything ran (a script that does not parse, no
// window), 3 a script step failed.
enum RunStatus { kRunOk = 0, kRunFailed = 1, kRunBadInput = 2, kRunScriptFailed = 3 };

struct RunHooks {
    // After the world exists and the data folder is set, before the first scene loads.
    std::function<void(World&)> setup;
    // Before each frame, after the devices were read (the autopilot writes the input here).
    std::function<void(World&)> beforeFrame;
    // Once at the end (the summary line).
    std::function<void(World&)> finish;
    // A script's `autopilot on|off`; false with a reason when there is none.
    std::function<bool(World&, bool on, std::string& error)> autopilot;
};

// Sets up the data folder, preference store, log file and backend; runs; returns the exit code.
int run(const RunOptions& options, const RunHooks& hooks);

} // namespace engine
