#include "game/garage/podium.h"

#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <cmath>

namespace game {

namespace {
constexpr float kDegrees = 57.29577951308232f;
}

void Podium::update() {
    if (!manualRotation) transform().rotate(direction, speed * world().deltaTime(), engine::Space::Self);
}

float Podium::PointerAngle() const {
    engine::World& w = world();
    engine::Camera* cam = engine::Camera::main(w);
    if (!cam) return 0;
    const engine::Vec3 screen = cam->worldToScreenPoint(transform().position());
    const engine::Vec2 pointer = w.input().pointer;
    return std::atan2(-(pointer.y - screen.y), pointer.x - screen.x) * kDegrees;
}

// The angle at the press is taken against the podium's current yaw, so a press alone never
// turns it; the drag then adds the pointer's turn since the press.
void Podium::onMouseDown() {
    if (!manualRotation) return;
    baseAngle = PointerAngle() + transform().eulerAngles().y;
}

void Podium::onMouseDrag() {
    if (!manualRotation) return;
    // About the downward axis: the car turns the way the pointer goes round it.
    transform().setRotation(engine::math::angleAxis(PointerAngle() - baseAngle, engine::Vec3(0, -1, 0)));
}

void Podium::describe(engine::TypeBuilder<Podium>& t) {
    t.field("manualRotation", &Podium::manualRotation)
        .field("speed", &Podium::speed)
        .field("direction", &Podium::direction);
}

ENGINE_COMPONENT(Podium)

} // namespace game
