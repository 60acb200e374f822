#pragma once
// A button's handler that loads one fixed scene.
#include "engine/scene/component.h"

#include <string>

namespace game {

class BackToMainMenu : public engine::Component {
public:
    std::string levelName;

    void Back();

    static void describe(engine::TypeBuilder<BackToMainMenu>& t);
};

} // namespace game
