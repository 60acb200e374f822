#pragma once
// The rain: Rain2 holds the effect objects that wait, inactive, for the rain mode to start
// them; Rain flips the three overlay frames every 0.1 s while its object is active.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class Rain : public engine::Component {
public:
    static constexpr float kFrameTime = 0.1f;

    engine::Ref<engine::Transform> rain1, rain2, rain3;  // overlay images, one shown at a time
    int num = 0;                                          // the frame shown next
    float index = 0;                                      // seconds since the last change

    void onEnable() override;
    void update() override;

    static void describe(engine::TypeBuilder<Rain>& t);
};

class Rain2 : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gameObjects;

    void StartRain();

    static void describe(engine::TypeBuilder<Rain2>& t);
};

} // namespace game
