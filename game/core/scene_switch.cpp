/*
 * Undoes a pause as its scene wakes, then loads the named scene on a call to Load, which start()
 * schedules itself when a delay is set.
 */
#include "game/core/scene_switch.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace game {

void SceneSwitch::awake() {
    if (!resumeOnEnter) return;
    world().setTimeScale(1);
    world().audio().setPaused(false);
}

void SceneSwitch::start() {
    if (delay > 0) invoke("Load", delay);
}

void SceneSwitch::Load() {
    if (auto* click = gameObject().getComponent<engine::AudioSource>()) click->play();
    // With an empty name the scene stays, though the click has already been played.
    if (!sceneName.empty()) world().loadScene(sceneName);
}

void SceneSwitch::describe(engine::TypeBuilder<SceneSwitch>& t) {
    t.field("sceneName", &SceneSwitch::sceneName)
     .field("delay", &SceneSwitch::delay)
     .field("resumeOnEnter", &SceneSwitch::resumeOnEnter)
     .method("Load", &SceneSwitch::Load);
}

ENGINE_COMPONENT(SceneSwitch)

} // namespace game
