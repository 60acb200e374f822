#include "game/modes/tutorial_mode.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/modes/tutorial.h"
#include "game/race/input_controller.h"

namespace game {

void TutorialMode::start() {
    // The "Tutorial" object starts disabled, so it is looked for among every object.
    for (auto& object : world().objects()) {
        if (object->name() != "Tutorial") continue;
        if (auto* t = object->getComponent<Tutorial>()) {
            tutorialGui.reset(object.get());
            tutorial.reset(t);
            object->setActive(true);
            break;
        }
    }
    if (!tutorial) return;
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* input = main->getComponent<InputController>()) input->SetTutorialLvl(tutorial.get());
}

void TutorialMode::describe(engine::TypeBuilder<TutorialMode>& t) {
    t.field("skyBoxMaterialName", &TutorialMode::skyBoxMaterialName);
}

ENGINE_COMPONENT(TutorialMode)

} // namespace game
