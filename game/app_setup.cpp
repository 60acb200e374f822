#include "game/app_setup.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <cstdio>

namespace game {

std::string firstScene(const LaunchOptions&) { return "fixture"; }

engine::RunHooks makeRunHooks(const LaunchOptions& launch, const engine::RunOptions& run) {
    engine::RunHooks hooks;
    hooks.finish = [](engine::World& world) {
        std::printf("run: scene=%s seconds=%.2f frames=%lld objects=%zu\n", world.activeSceneName().c_str(),
                    world.time().realtime, world.time().frameCount, world.objectCount());
    };
    return hooks;
}

} // namespace game
