#pragma once
// Ride height: lowers the car body by one of several steps; the wheels and their attachment
// points rise by `scale` times the step in the car's frame (0 keeps them where they are, for cars
// whose wheels do not hang from the body).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class LowRider : public engine::Component {
public:
    std::vector<float> height;
    float scale = 1.18f;
    engine::Ref<engine::Transform> car;
    std::vector<engine::Ref<engine::Transform>> stockWheels;
    std::vector<engine::Ref<engine::Transform>> wheelAttachPoints;
    std::vector<float> carHeight, wheelsHeight, pointsHeight;
    bool initialized = false;

    void Init();
    void SetHeightIndex(int curHeightIndex);
    int Count() const { return int(height.size()); }

    static void describe(engine::TypeBuilder<LowRider>& t);
};

} // namespace game
