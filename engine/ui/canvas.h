#pragma once
// The UI root and rectangle layout.
//
// A Canvas lays out its object's subtree on a reference canvas (1280×720 by default) that is
// scaled to the window: scale = 2^lerp(log2(W / refW), log2(H / refH), matchWidthOrHeight),
// so 0 keeps the reference width across the window, 1 keeps its height, and in between the
// scale follows both the way a phone UI does on tall or wide screens. With `expand` (the
// default) the scale never exceeds what fits the whole reference canvas, so a window narrower
// or taller than the reference adds canvas space instead of pushing widgets into each other:
// nothing is ever stretched, and the reference 1280×720 is always whole on screen. The canvas
// fills the window; its size in canvas units is the window size divided by the scale.
//
// Canvas space has its origin at the lower-left corner and y pointing up (a positive
// anchoredPosition.y moves a widget up). Each RectTransform places its rectangle inside its
// parent's:
//   anchor corners   parent.min + parent.size × anchorMin / anchorMax
//   size             (anchorMax − anchorMin) × parent.size + sizeDelta
//   pivot point      lerp(anchor corners, pivot) + anchoredPosition + transform local (x, y)
//   rectangle        pivot point − size × pivot
// The object's own Transform local position is an extra offset in canvas units, so code that
// moves a widget through its transform (a rising floating message, a scrolling strip) works.
// An object under a canvas without a RectTransform fills its parent's rectangle.
// Children draw over their parents, later siblings over earlier ones; canvases in increasing
// sortOrder.
#include "engine/render/frame.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Component {
public:
    float referenceWidth = 1280;
    float referenceHeight = 720;
    float matchWidthOrHeight = 0.5f;   // 0 = match width, 1 = match height
    bool expand = true;                 // the reference canvas always fits whole
    int sortOrder = 0;

    // Window pixels per canvas unit for a window of this size.
    float scaleFor(float windowWidth, float windowHeight) const;
    // The scale of the last layout.
    float scale() const { return scale_; }
    // A point of the reference canvas (origin at the top-left corner, y down) in window pixels,
    // and back: the reference rectangle sits in the middle of the canvas, where widgets anchored
    // to the middle keep their places at every window shape (those anchored to an edge follow
    // that edge).
    Vec2 referenceToWindow(const Vec2& point, const Vec2& window) const;
    Vec2 windowToReference(const Vec2& pixel, const Vec2& window) const;

    void awake() override;
    static void describe(TypeBuilder<Canvas>& t);

private:
    friend class UiSystem;
    float scale_ = 1;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Results of the last layout: the rectangle in window pixels (top-left origin, y down)
    // and its size in canvas units.
    const UiRect& screenRect() const { return screenRect_; }
    Vec2 rectSize() const { return rectSize_; }

    ~RectTransform() override;
    static void describe(TypeBuilder<RectTransform>& t);

private:
    friend class UiSystem;
    UiRect screenRect_;
    Vec2 rectSize_{0};
};

} // namespace engine
