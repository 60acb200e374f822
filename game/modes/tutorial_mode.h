#pragma once
// The mode-0 component: finds the scene's "Tutorial" object and hands its tutorial to the input.
// First cut: no sky change yet.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace game {

class Tutorial;

class TutorialMode : public engine::Component {
public:
    std::string skyBoxMaterialName;
    engine::Ref<Tutorial> tutorial;
    engine::Ref<engine::GameObject> tutorialGui;

    void start() override;

    static void describe(engine::TypeBuilder<TutorialMode>& t);
};

} // namespace game
