#pragma once
// Loads a scene by name, from a button (Load) or by itself after a delay. Entering a scene
// through it also lifts a freeze left by the previous scene (run over, pause).
#include "engine/scene/component.h"

#include <string>

namespace game {

class SceneSwitch : public engine::Component {
public:
    std::string sceneName;
    float delay = 0;          // > 0: loads by itself this many seconds after the start
    bool resumeOnEnter = true; // time scale 1 and audio running when the scene starts

    void awake() override;
    void start() override;
    void Load();

    static void describe(engine::TypeBuilder<SceneSwitch>& t);
};

} // namespace game
