/*
 * Keeps a slider's value inside its range, moves the fill and handle with it and reports changes.
 * Pointer input and code both go through setValue, which clamps first and then notifies.
 */
#include "engine/ui/slider.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Slider)
[[maybe_unused]] static const bool uiLinked = UiSystem::registerOnce();

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    // An empty range would divide by zero; it counts as position 0.
    if (!(std::abs(span) > 0)) return 0;
    // A reversed range works too: min 10, max 0, value 7.5 gives -2.5 / -10 = 0.25.
    return math::clamp01((value - minValue) / span);
}

void Slider::setValueWithoutNotify(float v) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    value = math::clamp(v, lo, hi);
    syncParts();
}

void Slider::setValue(float v) {
    const float before = value;
    setValueWithoutNotify(v);
    // Compared after clamping, so dragging on past an end sends nothing more.
    if (value == before) return;
    // The message handler may destroy this slider, so self is checked before onValueChanged is
    // touched.
    Ref<Slider> self(this);
    if (GameObject* t = target.get(); t && !method.empty())
        t->sendMessage(method, Value(value), SendOptions::RequireReceiver);
    if (self && onValueChanged) onValueChanged(value);
}

void Slider::syncParts() {
    const float k = normalizedValue();
    if (RectTransform* f = fillRect.get()) f->anchorMax.x = k;
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = k;
}

// Brings a value loaded from data into range and places the parts, without telling the handler.
void Slider::awake() { setValueWithoutNotify(value); }

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("interactable", &Slider::interactable)
     .field("value", &Slider::value)
     .field("minValue", &Slider::minValue)
     .field("maxValue", &Slider::maxValue)
     .field("target", &Slider::target)
     .field("method", &Slider::method)
     .field("fillRect", &Slider::fillRect)
     .field("handleRect", &Slider::handleRect);
}

} // namespace engine
