/*
 * Lays out the canvases into a flat list of rectangles, routes pointer input to widgets and turns
 * the same list into draw items. layout() fills nodes_ with parents before children; draw() reads
 * it forwards and hitTest() backwards, so what is drawn last is hit first. A press on a widget or
 * scene object stores a Hold under the pointer's id, and later drags and the release go to that
 * hold wherever the pointer is. Each frame runs layout, lost holds, pointer events and scene drags
 * in that order.
 */
#include "engine/ui/ui_system.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

namespace {
// The right and bottom edges are outside: with x 0 and width 10, 0 is in and 10 is not. Two
// widgets side by side do not share a pixel, and an empty rectangle contains none.
bool contains(const UiRect& r, const Vec2& p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

enum class MouseHook { Down, Drag, Up };

// Every enabled component of the object, on a snapshot (a handler may add or remove some).
void callMouse(GameObject& go, MouseHook hook) {
    std::vector<Ref<Component>> targets;
    for (auto& c : go.components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.get();
        // Checked just before each call, because an earlier handler in this loop may have
        // destroyed or disabled the component.
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (hook) {
        case MouseHook::Down: c->onMouseDown(); break;
        case MouseHook::Drag: c->onMouseDrag(); break;
        case MouseHook::Up: c->onMouseUp(); break;
        }
    }
}

// The solid collider under a window pixel, seen from the main camera.
GameObject* pickSceneObject(World& world, const Vec2& pos) {
    Camera* cam = Camera::main(world);
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    if (!cam || !physics) return nullptr;
    const Camera::Ray ray = cam->screenPointToRay(pos);
    RaycastHit hit;
    if (!physics->raycast(ray.origin, ray.direction, std::max(cam->farClipPlane, 0.0f), hit, false) || !hit.collider) return nullptr;
    return &hit.collider->gameObject();
}
} // namespace

// Each UI component's source file calls this from a static initialiser. The function-local static
// lets the first caller register and the others do nothing, whatever order the initialisers run
// in.
bool UiSystem::registerOnce() {
    static const bool done = [] {
        registerEnumNames<TextAlign>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
        World::registerDefaultSystem([] { return std::make_unique<UiSystem>(); });
        return true;
    }();
    return done;
}

UiSystem* UiSystem::of(World& world) { return world.system<UiSystem>(); }

// Held by Ref: a destroyed canvas reads as null, is skipped by roots() and is removed at the next
// layout.
void UiSystem::add(Canvas& c) { canvases_.emplace_back(&c); }

std::vector<Canvas*> UiSystem::roots() const {
    std::vector<Canvas*> roots;
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A canvas inside another one is laid out as part of the outer tree.
        bool nested = false;
        // Only an enabled outer canvas counts; when it is disabled, the inner one becomes a root
        // of its own.
        for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
            if (Canvas* outer = p->gameObject().getComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
        if (!nested) roots.push_back(c);
    }
    // A stable sort keeps canvases of equal sortOrder in the order they were added, so their
    // drawing order does not change between frames.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return roots;
}

Canvas* UiSystem::topCanvas() const {
    const std::vector<Canvas*> r = roots();
    return r.empty() ? nullptr : r.back();
}

// ---------------------------------------------------------------- layout

void UiSystem::layout(World& world) {
    nodes_.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    const Vec2 win = Camera::screenSize(&world);

    for (Canvas* c : roots()) {
        const float scale = c->scaleFor(win.x, win.y);
        c->scale_ = scale;
        GameObject& go = c->gameObject();
        // The size in canvas units: a 1920×1080 window at scale 1.5 gives 1280×720.
        const Vec2 size = win / scale;
        // A RectTransform on the root itself has its anchors and size ignored; it receives the
        // whole window.
        if (RectTransform* rt = go.getComponent<RectTransform>()) {
            rt->rectSize_ = size;
            rt->screenRect_ = {0, 0, win.x, win.y};
        }
        nodes_.push_back({&go, {0, 0, win.x, win.y}, scale});
        layoutChildren(go, Vec2(0), size, scale, win.y);
    }
    // Done on each layout because code may assign `sprite` without any call; this is where the
    // hold catches up.
    for (const Node& n : nodes_)
        for (Image* img : n.object->getComponents<Image>())
            if (img->isActiveAndEnabled()) img->holdSprite();
}

// Works in canvas units with y up; only the stored rectangle is in window pixels. In a 1280×720
// parent at scale 1, a 100×100 widget with centred anchors and pivot and anchoredPosition (0, 100)
// has its pivot at (640, 460) and its min at (590, 410), so its window y is 720 - (410 + 100) =
// 210.
void UiSystem::layoutChildren(GameObject& parent, const Vec2& pmin, const Vec2& psize, float scale, float windowHeight) {
    for (Transform* child : parent.transform().children()) {
        GameObject& g = child->gameObject();
        // Leaves out the whole subtree, which therefore is neither drawn nor hit.
        if (!g.activeInHierarchy()) continue;
        const Vec2 offset(child->localPosition());
        Vec2 min, size;
        RectTransform* rt = g.getComponent<RectTransform>();
        if (rt) {
            const Vec2 a0 = pmin + psize * rt->anchorMin;
            const Vec2 a1 = pmin + psize * rt->anchorMax;
            // With anchors 0 and 1 the widget stretches: a parent width of 1280 and sizeDelta.x of
            // -40 give 1240. With equal anchors sizeDelta is the size itself.
            size = (rt->anchorMax - rt->anchorMin) * psize + rt->sizeDelta;
            const Vec2 pivotPoint = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition + offset;
            min = pivotPoint - size * rt->pivot;
        } else {
            min = pmin + offset;
            size = psize;
        }
        // Canvas y up → window y down.
        UiRect r{min.x * scale, windowHeight - (min.y + size.y) * scale, std::max(size.x, 0.0f) * scale, std::max(size.y, 0.0f) * scale};
        if (rt) {
            // Keeps the size as computed, which can be negative; only the pixel rectangle is cut
            // off at 0.
            rt->rectSize_ = size;
            rt->screenRect_ = r;
        }
        // Added before its children, which is what puts children over parents and later siblings
        // over earlier ones.
        nodes_.push_back({&g, r, scale});
        layoutChildren(g, min, size, scale, windowHeight);
    }
}

// ---------------------------------------------------------------- pointer

namespace {
// The button or slider a press on this object belongs to: its own or the nearest ancestor's.
Component* widgetOf(GameObject& go) {
    // Climbs from the object pressed, so an image inside a button presses that button. On one
    // object an enabled button goes before a slider.
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (Button* b = g.getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (Slider* s = g.getComponent<Slider>(); s && s->isActiveAndEnabled()) return s;
        // Tested after the canvas object's own widgets. A press inside a nested canvas does not
        // reach a button that surrounds it.
        if (g.getComponent<Canvas>()) break;
    }
    return nullptr;
}

// A text label alone does not take the pointer, so a press on it goes to whatever lies beneath.
bool takesPointer(const GameObject& go) {
    if (const Button* b = go.getComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    if (const Slider* s = go.getComponent<Slider>(); s && s->isActiveAndEnabled()) return true;
    for (const Image* img : go.getComponents<Image>())
        if (img->isActiveAndEnabled() && img->raycastTarget) return true;
    return false;
}
} // namespace

UiSystem::Hit UiSystem::hitTest(World& world, const Vec2& pos) const {
    Hit hit;
    // The first object from the top that takes the pointer ends the search, even if it belongs to
    // no widget. That is how a plain panel blocks the widgets and the scene behind it.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        // Activity is asked again here, since a handler may have hidden the object after the
        // layout.
        if (!it->object->activeInHierarchy() || !contains(it->rect, pos) || !takesPointer(*it->object)) continue;
        hit.top = it->object;
        Component* w = widgetOf(*it->object);
        // A widget that is not interactable stays out of hit.widget, but the press is still used
        // up.
        if (auto* b = dynamic_cast<Button*>(w); b && b->interactable) hit.widget = b;
        if (auto* s = dynamic_cast<Slider*>(w); s && s->interactable) hit.widget = s;
        return hit;
    }
    hit.sceneObject = pickSceneObject(world, pos);
    return hit;
}

// Null for an object the last layout did not reach, such as a hidden one or one outside a canvas.
const UiRect* UiSystem::rectOf(const GameObject& go) const {
    for (const Node& n : nodes_) if (n.object == &go) return &n.rect;
    return nullptr;
}

void UiSystem::slideTo(Slider& s, const Vec2& pos) {
    const UiRect* r = rectOf(s.gameObject());
    if (!r || !(r->w > 0)) return;
    // Clamped, so a pointer dragged beyond either end gives that end's value. With x 100, width
    // 200 and the pointer at 250, k is 0.75, which is 7.5 on a range of 0 to 10.
    const float k = math::clamp01((pos.x - r->x) / r->w);
    s.setValue(s.minValue + (s.maxValue - s.minValue) * k);
}

// A press that lands on a bare panel or on nothing stores no hold, so its later drag and release
// are ignored.
void UiSystem::press(World& world, int id, const Vec2& pos) {
    if (holds_.count(id)) release(id, pos);   // a press without its release: end the old one
    Hold hold;
    const Hit hit = hitTest(world, pos);
    Component* w = hit.widget;
    if (auto* b = dynamic_cast<Button*>(w)) {
        hold.button.reset(b);
        // Stored before the handler runs, so if the handler disables the button, dropLostHolds()
        // finds the hold and removes it.
        holds_[id] = hold;
        b->press();
    } else if (auto* s = dynamic_cast<Slider*>(w)) {
        hold.slider.reset(s);
        holds_[id] = hold;
        slideTo(*s, pos);
    } else if (GameObject* go = hit.sceneObject) {
        hold.sceneObject.reset(go);
        hold.justPressed = true;
        holds_[id] = hold;
        callMouse(*go, MouseHook::Down);
    }
}

void UiSystem::drag(int id, const Vec2& pos) {
    auto it = holds_.find(id);
    if (it == holds_.end()) return;
    // Only sliders follow pointer moves here, also outside their rectangle; held scene objects get
    // their drag calls once per frame in afterLateUpdate().
    if (Slider* s = it->second.slider.get(); s && s->isActiveAndEnabled() && s->interactable) slideTo(*s, pos);
}

void UiSystem::release(int id, const Vec2& pos) {
    auto it = holds_.find(id);
    if (it == holds_.end()) return;
    // Copied and erased before the calls below, so the pointer's id is already free when the
    // handlers run.
    Hold hold = it->second;
    holds_.erase(it);
    if (Button* b = hold.button.get()) {
        const UiRect* r = rectOf(b->gameObject());
        // A button missing from the last layout has no rectangle and counts as not under the
        // pointer: it gets its up message but no click.
        b->release(r && contains(*r, pos));
    }
    if (GameObject* go = hold.sceneObject.get(); go && go->activeInHierarchy()) callMouse(*go, MouseHook::Up);
}

void UiSystem::dropLostHolds() {
    for (auto it = holds_.begin(); it != holds_.end();) {
        Hold& h = it->second;
        bool lost = false;
        // A destroyed button or slider reads as empty and falls through to the last branch, where
        // sceneObject is empty too, so its hold is dropped.
        if (h.button) {
            // Each hold gives back one count. If two pointers hold a button that stops being
            // interactable, both holds are released in this loop and the second one sends the up
            // message.
            Button* b = h.button.get();
            if (!b->isActiveAndEnabled()) lost = true;   // its onDisable already let go
            else if (!b->interactable) { b->release(false); lost = true; }
        } else if (h.slider) {
            // A slider that is merely not interactable keeps its hold; drag() ignores it meanwhile
            // and follows the pointer again once it is interactable.
            lost = !h.slider->isActiveAndEnabled();
        } else {
            lost = !h.sceneObject || !h.sceneObject->activeInHierarchy();
        }
        it = lost ? holds_.erase(it) : std::next(it);
    }
}

void UiSystem::afterLateUpdate(World& world) {
    // Layout goes first so that events are tested against this frame's rectangles. Lost holds go
    // before the events, so the release of a pointer whose button was hidden finds nothing to
    // click.
    layout(world);
    dropLostHolds();
    InputState& in = world.input();
    bool mouseEvent = false;
    // Bounded by the array's size, so a larger count cannot index past its end.
    const int count = std::min(in.eventCount, int(in.events.size()));
    for (int i = 0; i < count; ++i) {
        const PointerEvent e = in.events[size_t(i)];
        if (e.id == 0) mouseEvent = true;
        switch (e.type) {
        case PointerEvent::Type::Press: press(world, e.id, e.position); break;
        case PointerEvent::Type::Drag: drag(e.id, e.position); break;
        case PointerEvent::Type::Release: release(e.id, e.position); break;
        }
    }
    // Pointer 0 is the mouse. When it has no event in this frame, a change of pointerDown since
    // the last frame stands in for one; with an event the check is skipped, so a press is not
    // handled twice.
    if (!mouseEvent && in.pointerDown != mouseWasDown_) {
        if (in.pointerDown) press(world, 0, in.pointer);
        else release(0, in.pointer);
    }
    mouseWasDown_ = in.pointerDown;

    // Held on a scene object: a drag call each frame after the one it went down in.
    std::vector<Ref<GameObject>> dragged;
    // Collected first and called after the loop, so no drag handler runs while holds_ is being
    // walked.
    for (auto& [id, h] : holds_) {
        if (h.sceneObject && !h.justPressed) dragged.push_back(h.sceneObject);
        // Cleared after the test above, so the first drag call comes one frame after the press.
        h.justPressed = false;
    }
    for (auto& ref : dragged)
        if (GameObject* go = ref.get(); go && go->activeInHierarchy()) callMouse(*go, MouseHook::Drag);
}

// ---------------------------------------------------------------- drawing

void UiSystem::draw(World& world, FrameData& frame) {
    layout(world);   // handlers since the last layout may have changed texts or shown panels
    for (const Node& n : nodes_) {
        const GameObject& go = *n.object;
        // Looked up on the same object: the tint colours the button's own images, not those of its
        // children.
        const Button* button = go.getComponent<Button>();
        // Items follow component order, so a text added after an image on the same object comes
        // later in the frame's list.
        for (auto& c : go.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* img = dynamic_cast<const Image*>(c.get())) {
                UiItem item;
                item.kind = UiItem::Kind::Image;
                item.rect = n.rect;
                // A white image on a pressed button with the default colours comes out at 0.78
                // grey; a disabled button component leaves the image's colour as it is.
                item.color = button && button->isActiveAndEnabled() ? times(img->color, button->tint()) : img->color;
                item.sprite = img->sprite;
                frame.ui.push_back(std::move(item));
            } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
                if (txt->text.empty()) continue;
                UiItem item;
                item.kind = UiItem::Kind::Text;
                item.rect = n.rect;
                item.color = txt->color;
                item.text = txt->text;
                // Canvas units to pixels: size 28 at scale 1.5 is drawn at 42.
                item.fontSize = txt->fontSize * n.scale;
                item.align = txt->alignment;
                item.bold = txt->bold;
                frame.ui.push_back(std::move(item));
            }
        }
    }
}

} // namespace engine
