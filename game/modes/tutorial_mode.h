#pragma once
// The mode-0 component: the tutorial's sky and light, and the scene's "Tutorial" object
// enabled and handed to the input controller, which reports the player's inputs to it.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/modes/mode_look.h"

#include <string>

namespace game {

class Tutorial;

class TutorialMode : public ModeLook {
public:
    engine::Ref<Tutorial> tutorial;
    engine::Ref<engine::GameObject> tutorialGui;

    void awake() override;
    void start() override;
    // The closing screen, as a crash would show it (for the scene's own use).
    void Finished();

    static void describe(engine::TypeBuilder<TutorialMode>& t);
};

} // namespace game
