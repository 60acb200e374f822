#pragma once
// Spins its object about a local axis, only while a camera sees it (pickups, garage turntables).
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Rotate : public engine::Component {
public:
    float speed = 0;                      // degrees per second
    engine::Vec3 direction{1, 0, 0};      // local axis
    engine::Ref<engine::Transform> myTrans;
    engine::Ref<engine::MeshRenderer> mr;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<Rotate>& t);
};

} // namespace game
