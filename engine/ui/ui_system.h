#pragma once
// The UI of every world (headless ones too, so tests can press buttons):
//   afterLateUpdate  lays out every active canvas (rectangles in window pixels; the window is
//                    the platform's drawable size or 1280×720 without one), then hands this
//                    frame's pointer events to what is on top under the pointer (hitTest): the
//                    topmost button, slider or pointer-taking image decides. A button or slider
//                    (or an image inside one) takes the press when it is interactable; a
//                    non-interactable one or a plain panel swallows it, so nothing beneath a
//                    dialog can be pressed. Where no UI is under the pointer the press goes to
//                    the 3D scene: a ray from the main camera picks a solid collider, whose
//                    object's components get onMouseDown, onMouseDrag on each later frame while
//                    held, and onMouseUp on release.
//   draw             the UI items in draw order, font sizes scaled to the window.
// Pointer events come from InputState::events; a frame with no event for the mouse (id 0)
// turns a change of InputState::pointerDown into a press or release at InputState::pointer.
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <map>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Slider;

class UiSystem final : public WorldSystem {
public:
    void afterLateUpdate(World& world) override;
    void draw(World& world, FrameData& frame) override;

    void add(Canvas& c);
    static UiSystem* of(World& world);
    // Adds the system to every world; each widget's file calls it so that using any widget
    // links the whole UI in.
    static bool registerOnce();

    // Lays out every active canvas now (the frame does it after the late updates).
    void layout(World& world);

    // What a press at a window pixel reaches, by the last layout: `top` is the topmost UI
    // object that takes the pointer there (null: no UI), `widget` the button or slider that
    // gets the press (null when `top` swallows it), `sceneObject` the object hit by the camera
    // ray when no UI is in the way.
    struct Hit {
        GameObject* top = nullptr;
        Component* widget = nullptr;
        GameObject* sceneObject = nullptr;
    };
    Hit hitTest(World& world, const Vec2& pos) const;
    // The window rectangle of an object laid out by the last layout; null when it was not.
    const UiRect* rectOf(const GameObject& go) const;
    // The active canvas drawn last (null: none).
    Canvas* topCanvas() const;

private:
    struct Node {
        GameObject* object;
        UiRect rect;     // window pixels
        float scale;     // window pixels per canvas unit
    };
    struct Hold {
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<GameObject> sceneObject;
        bool justPressed = false;
    };
    std::vector<Canvas*> roots() const;   // active canvases not inside another, in draw order
    void layoutChildren(GameObject& parent, const Vec2& min, const Vec2& size, float scale, float windowHeight);
    void press(World& world, int id, const Vec2& pos);
    void drag(int id, const Vec2& pos);
    void release(int id, const Vec2& pos);
    void slideTo(Slider& s, const Vec2& pos);
    void dropLostHolds();

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;            // draw order
    std::map<int, Hold> holds_;          // by pointer id
    bool mouseWasDown_ = false;
};

} // namespace engine
