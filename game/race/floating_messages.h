#pragma once
// A short text that rises and fades out over the race HUD ("+300" for a close pass), then
// removes itself.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
class Text;
}

namespace game {

class FloatingMessages : public engine::Component {
public:
    float speed = 100;        // rise per second, UI units
    float lifeTime = 2;       // seconds until it is removed
    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::Text> myText;
    float alpha = 1;
    engine::Color myColor;
    engine::Vec3 tmpMyRectTransformLocalPosition{0};

    void awake() override;
    void update() override;
    engine::Task Live();

    static void describe(engine::TypeBuilder<FloatingMessages>& t);

    void start() override;

private:
    // Moves the label to the work position.
    void Place();
};

} // namespace game
