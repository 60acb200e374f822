/*
 * Sets the tutorial's look, then finds the scene's tutorial object, wakes it and connects it to
 * the input controller. The sky is loaded on awake and applied on start. If the object is missing,
 * the run goes on with the look alone.
 */
#include "game/modes/tutorial_mode.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/modes/tutorial.h"
#include "game/race/input_controller.h"

namespace game {

namespace {
constexpr float kTutorialAmbient = 1.5f;   // the free ride's daylight
}

void TutorialMode::awake() { LoadSkyBox(); }

void TutorialMode::start() {
    ApplyLook(kTutorialAmbient);
    // The "Tutorial" object starts inactive, so it is looked for among every object.
    for (auto& object : world().objects()) {
        // An object with the right name but no Tutorial component does not end the search.
        if (object->name() != "Tutorial") continue;
        if (auto* t = object->getComponent<Tutorial>()) {
            tutorialGui.reset(object.get());
            tutorial.reset(t);
            // Both switches are needed: the component may be disabled as well as the object
            // inactive.
            t->setEnabled(true);
            object->setActive(true);
            break;
        }
    }
    if (!tutorial) {
        engine::log::warning("TUTORIAL", "no \"Tutorial\" object in the scene: a plain run");
        return;
    }
    // Without this link the player's inputs would not reach the tutorial, and its first frozen
    // step would go unanswered.
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* input = main->getComponent<InputController>()) input->SetTutorialLvl(tutorial.get());
}

void TutorialMode::Finished() {
    // Does nothing when start found no tutorial.
    if (Tutorial* t = tutorial.get()) t->ShowFinished();
}

void TutorialMode::describe(engine::TypeBuilder<TutorialMode>& t) {
    t.base<ModeLook>().method("Finished", &TutorialMode::Finished);
}

ENGINE_COMPONENT(TutorialMode)

} // namespace game
