/*
 * Computes the canvas scale and the two mappings between reference points and window pixels, which
 * undo each other because both use the same scale and centre. The rectangles themselves are worked
 * out by the UI system, with which a canvas registers when it awakes.
 */
#include "engine/ui/canvas.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Canvas)
ENGINE_COMPONENT(RectTransform)
[[maybe_unused]] static const bool uiLinked = UiSystem::registerOnce();

float Canvas::scaleFor(float w, float h) const {
    // Written as !(x > 0) to catch NaN along with zero and negative sizes. A window of height 0
    // gives scale 1, so the logarithms and the division in windowToReference stay finite.
    if (!(w > 0) || !(h > 0) || !(referenceWidth > 0) || !(referenceHeight > 0)) return 1;
    const float t = math::clamp01(matchWidthOrHeight);
    const float logW = std::log2(w / referenceWidth);
    const float logH = std::log2(h / referenceHeight);
    // For a 2560×720 window on the 1280×720 reference with match 0.5, the logarithms are 1 and 0,
    // so the scale is 2^0.5, about 1.41; `expand` then cuts it to min(2, 1) = 1.
    const float scale = std::exp2(logW + (logH - logW) * t);
    if (!expand) return scale;
    return std::min({scale, w / referenceWidth, h / referenceHeight});
}

Vec2 Canvas::referenceToWindow(const Vec2& point, const Vec2& window) const {
    const float s = scaleFor(window.x, window.y);
    return Vec2((point.x - referenceWidth * 0.5f) * s + window.x * 0.5f, (point.y - referenceHeight * 0.5f) * s + window.y * 0.5f);
}

Vec2 Canvas::windowToReference(const Vec2& pixel, const Vec2& window) const {
    const float s = scaleFor(window.x, window.y);
    return Vec2((pixel.x - window.x * 0.5f) / s + referenceWidth * 0.5f, (pixel.y - window.y * 0.5f) / s + referenceHeight * 0.5f);
}

void Canvas::awake() {
    if (UiSystem* s = UiSystem::of(world())) s->add(*this);
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceWidth", &Canvas::referenceWidth)
     .field("referenceHeight", &Canvas::referenceHeight)
     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
     .field("expand", &Canvas::expand)
     .field("sortOrder", &Canvas::sortOrder);
}

RectTransform::~RectTransform() = default;

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
     .field("anchorMax", &RectTransform::anchorMax)
     .field("pivot", &RectTransform::pivot)
     .field("anchoredPosition", &RectTransform::anchoredPosition)
     .field("sizeDelta", &RectTransform::sizeDelta);
}

} // namespace engine
