#pragma once
// A horizontal slider. Pressing or dragging anywhere over its rectangle sets the value from the
// pointer's x; each change sends `method` with the new value (a float) to `target`.
// Optional parts follow the value: `fillRect` stretches to it (its anchorMax.x), `handleRect`
// sits at it (its anchorMin.x = anchorMax.x).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

#include <functional>
#include <string>

namespace engine {

class Slider : public Component {
public:
    bool interactable = true;
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Ref<GameObject> target;
    std::string method;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::function<void(float)> onValueChanged;

    // Clamps to [minValue, maxValue]; a change is sent to the handler.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0..1 position of the value between min and max.
    float normalizedValue() const;

    void awake() override;
    static void describe(TypeBuilder<Slider>& t);

private:
    friend class UiSystem;
    void syncParts();
};

} // namespace engine
