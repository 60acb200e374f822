#pragma once
// What the game adds to the engine's main loop: the stored choices from the command line,
// the autopilot and the headless summary line.
#include "engine/platform/runner.h"

#include <optional>
#include <string>

namespace game {

struct LaunchOptions {
    bool autopilot = false;
    std::optional<int> mode, level, direction, car;
};

std::string firstScene(const LaunchOptions& launch);
engine::RunHooks makeRunHooks(const LaunchOptions& launch, const engine::RunOptions& run);

} // namespace game
