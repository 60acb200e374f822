#pragma once
// The UI of every world (headless ones too, so tests can press buttons):
//   afterLateUpdate  lays out every active canvas (rectangles in window pixels; the window is
//                    the platform's drawable size or 1280×720 without one), then hands this
//                    frame's pointer events to the topmost interactable button or slider under
//                    the pointer. Events no widget takes go to the 3D scene: a ray from the main
//                    camera through the pointer picks a solid collider, whose object's
//                    components get onMouseDown, onMouseDrag on each later frame while held,
//                    and onMouseUp on release.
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
    void layoutChildren(GameObject& parent, const Vec2& min, const Vec2& size, float scale, float windowHeight);
    void press(World& world, int id, const Vec2& pos);
    void drag(int id, const Vec2& pos);
    void release(int id, const Vec2& pos);
    Component* widgetAt(const Vec2& pos) const;
    const UiRect* rectOf(const GameObject& go) const;
    void slideTo(Slider& s, const Vec2& pos);
    void dropLostHolds();

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;            // draw order
    std::map<int, Hold> holds_;          // by pointer id
    bool mouseWasDown_ = false;
};

} // namespace engine
