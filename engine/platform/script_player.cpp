/*
 * Plays a script by writing its taps, drags and keys into the world's InputState and by checking
 * the world's state against what the script expects. beforeFrame hands the current step to
 * advance: Next moves on to the following step at once, Frame lets the game run a frame first,
 * Fail ends the run. phase_ and elapsed_ carry a step from frame to frame and are reset between
 * steps. afterFrame adds the frame's time, notes a scene that has run and saves a requested
 * screenshot, so the two calls must take turns around each frame.
 */
#include "engine/platform/script_player.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

using Kind = ScriptStep::Kind;

// Script points live on the 1280×720 reference canvas, top-left origin, mapped into the window
// as the UI's top canvas maps it (the reference rectangle in the middle, at the canvas's scale;
// at 16:9 simply stretched). A world without a canvas stretches them over the window.
Vec2 toWindow(World& world, float x, float y) {
    // Without a canvas the two axes scale on their own: in a 1920×1080 window the point 640, 360
    // becomes 960, 540.
    const Vec2 size = Camera::screenSize(&world);
    const UiSystem* ui = UiSystem::of(world);
    if (const Canvas* canvas = ui ? ui->topCanvas() : nullptr) return canvas->referenceToWindow(Vec2(x, y), size);
    return Vec2(x * size.x / 1280.0f, y * size.y / 720.0f);
}

// The inverse of toWindow, so that messages name a point in the same canvas units a script's tap
// step takes. Whole points are enough for reading, hence the rounding.
std::string pointText(World& world, const Vec2& p) {
    const Vec2 size = Camera::screenSize(&world);
    const UiSystem* ui = UiSystem::of(world);
    const Canvas* canvas = ui ? ui->topCanvas() : nullptr;
    const Vec2 at = canvas ? canvas->windowToReference(p, size) : Vec2(p.x * 1280.0f / size.x, p.y * 720.0f / size.y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", double(at.x), double(at.y));
    return buf;
}

// Keeps the event queue and the polled pointer state in step. The id 0 is the one the SDL backend
// gives the mouse, while fingers there start at 1.
void pointer(InputState& in, PointerEvent::Type type, const Vec2& p) {
    in.addEvent(type, p, 0);
    in.pointer = p;
    in.pointerDown = type != PointerEvent::Type::Release;
}

// Numbers compare by value across int and float, so a script's 2 matches a button bound with 2.0.
// A double holds both types exactly, so no tolerance is needed. Anything else must agree in type
// as well as in value.
bool sameArgument(const Value& a, const Value& b) {
    auto number = [](const Value& v, double& out) {
        if (auto* i = std::get_if<int>(&v)) { out = *i; return true; }
        if (auto* f = std::get_if<float>(&v)) { out = *f; return true; }
        return false;
    };
    double x = 0, y = 0;
    if (number(a, x) && number(b, y)) return x == y;
    return a == b;
}

// Names the button as a press step would write it, for the list of alternatives in findButton's
// message. The down method stands in only when there is no ordinary one, the same preference as in
// boundTo.
std::string buttonName(const Button& b) {
    std::string name = b.method.empty() ? b.downMethod : b.method;
    const Value& arg = b.method.empty() ? b.downArgument : b.argument;
    return hasValue(arg) ? name + " " + describe(arg) : name;
}

bool boundTo(const Button& b, const ScriptStep& step) {
    // A step without an ARG accepts whatever argument the button carries. If that leaves several
    // pressable buttons, findButton reports them instead of picking one.
    if (b.method == step.name) return !hasValue(step.argument) || sameArgument(b.argument, step.argument);
    if (b.method.empty() && b.downMethod == step.name)
        return !hasValue(step.argument) || sameArgument(b.downArgument, step.argument);
    return false;
}

// Where a press on the button would land, if anywhere: the centre of its rectangle, when the
// hit test there gives the button itself. Else false with what is in the way.
bool pressPoint(World& world, UiSystem& ui, Button& b, Vec2& at, std::string& why) {
    const UiRect* r = ui.rectOf(b.gameObject());
    const Vec2 size = Camera::screenSize(&world);
    // The negated comparisons turn away a NaN size as well as zero and negative ones.
    if (!r || !(r->w > 0) || !(r->h > 0)) { why = "has no size on screen"; return false; }
    at = Vec2(r->x + r->w * 0.5f, r->y + r->h * 0.5f);
    // The right and bottom edges are already outside: in a window 1280 wide the last valid x lies
    // just below 1280.
    if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) { why = "is outside the window"; return false; }
    const UiSystem::Hit hit = ui.hitTest(world, at);
    // The identity of the widget decides, so a press is never sent to a point where another widget
    // would receive it.
    if (hit.widget == &b) return true;
    if (!b.interactable) why = "is not interactable";
    else why = "is covered by " + (hit.top ? hit.top->path() : std::string("nothing")) + " at " + pointText(world, at);
    return false;
}

// An object by name (the one object of that name, active or not) or by a path from the root.
GameObject* findObject(const World& world, std::string path, std::string& error) {
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    const bool byPath = path.find('/') != std::string::npos;
    std::vector<GameObject*> found;
    for (auto& o : world.objects()) {
        // Objects that are no longer alive may still be listed; counting them would make a unique
        // name look ambiguous.
        if (!o->alive()) continue;
        if (byPath ? o->path() == path : o->name() == path) found.push_back(o.get());
    }
    // Zero matches and several matches both give null, with different messages. Guessing among
    // several could let a script pass on the wrong object.
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        error = "no object " + path;
    } else {
        error = std::to_string(found.size()) + " objects named " + path + " (give a path):";
        for (GameObject* g : found) error += " " + g->path();
    }
    return nullptr;
}

// The %g format drops trailing zeros, so a limit of 10 reads "10" and 2.5 reads "2.5".
std::string secondsText(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(s));
    return buf;
}

const char* const kTag = "SCRIPT";

} // namespace

ScriptPlayer::ScriptPlayer(Script script, Hooks hooks) : script_(std::move(script)), hooks_(std::move(hooks)) {}

void ScriptPlayer::stop(const std::string& why) {
    // A script that has finished or failed keeps its outcome. The test also protects fail, which
    // reads steps[index_] and so needs an index inside the list.
    if (!running()) return;
    fail(why);
}

ScriptPlayer::Result ScriptPlayer::fail(const std::string& what) {
    const ScriptStep& step = script_.steps[index_];
    error_ = "script: " + script_.file + ":" + std::to_string(step.line) + ": " + step.source + ": " + what;
    failed_ = true;
    return Result::Fail;
}

void ScriptPlayer::beforeFrame(World& world) {
    // Taken before any step runs, so afterFrame can tell whether a scene was loaded during this
    // frame.
    loadsBefore_ = world.sceneLoadCount();
    while (running()) {
        const ScriptStep& step = script_.steps[index_];
        // if-active: decided as the step comes up (a press may hide its own guard).
        auto shown = [&](const std::string& path) {
            std::string missing;
            const GameObject* go = findObject(world, path, missing);
            return go && go->activeInHierarchy();
        };
        // Once a step has moved past phase 0 its guard is no longer asked, so a press that hides
        // the guarded panel still gets its release. A guard object that is missing or ambiguous
        // counts as not active and the step is skipped.
        const bool skip = phase_ == 0 && !step.onlyIfActive.empty() && !shown(step.onlyIfActive);
        const Result r = skip ? Result::Next : advance(world, step);
        // Frame and Fail both leave the step in place. After Frame the next call resumes it with
        // phase_ and elapsed_ intact.
        if (r != Result::Next) return;
        ++index_;
        phase_ = 0;
        // Time beyond a step's end is not carried over: each step counts from zero.
        elapsed_ = 0;
        sceneReached_ = false;
    }
}

void ScriptPlayer::afterFrame(World& world) {
    if (!running()) return;
    // Unscaled time keeps waits and holds running while the game has its time scale at zero.
    elapsed_ += world.time().unscaledDeltaTime;
    const ScriptStep& step = script_.steps[index_];
    if (step.kind == Kind::WaitScene && world.activeSceneName() == step.name &&
        world.sceneLoadCount() == loadsBefore_ && !world.sceneLoadPending())
        sceneReached_ = true;   // loaded before this frame, and this frame ran it
    // Phase 1 was set by advance before this frame, so the picture saved shows the frame just run.
    // Phase 2 lets advance go on to the next step.
    if (step.kind == Kind::Screenshot && phase_ == 1) {
        Platform* p = world.platform();
        if (!p || !p->saveScreenshot(step.name)) fail("could not write " + step.name);
        else phase_ = 2;
    }
}

ScriptPlayer::Result ScriptPlayer::advance(World& world, const ScriptStep& step) {
    InputState& in = world.input();
    // A wait is over once its time has passed; the small slack keeps 60 frames of 1/60 s at 1 s.
    const bool timeUp = elapsed_ + 1e-6 >= double(step.seconds);
    switch (step.kind) {
    case Kind::Wait:
        return timeUp ? Result::Next : Result::Frame;
    case Kind::WaitScene:
        if (sceneReached_) return Result::Next;
        // The phase test grants at least one frame before the step can fail, even with a limit of
        // 0 seconds.
        if (phase_ > 0 && timeUp)
            return fail("scene " + step.name + " not reached within " + secondsText(step.seconds) +
                        " s; the scene is " + world.activeSceneName());
        phase_ = 1;
        return Result::Frame;
    case Kind::WaitActive: {
        // The object may not be there yet (a panel made by a later scene or an instance).
        std::string missing;
        GameObject* go = findObject(world, step.name, missing);
        // Success is tested before the time limit, so an object that appears in the very last
        // frame still counts.
        if (go && go->activeInHierarchy()) return Result::Next;
        if (phase_ > 0 && timeUp)
            return fail((go ? go->path() + " is still inactive" : missing) + " after " + secondsText(step.seconds) + " s");
        phase_ = 1;
        return Result::Frame;
    }
    case Kind::Press:
    case Kind::Tap:
        // A tap takes two frames: the press is seen in the first and the release in the second.
        // The step after it begins only once the game has run the frame with the release.
        if (phase_ == 0) {
            if (step.kind == Kind::Tap) {
                from_ = toWindow(world, step.x, step.y);
            } else {
                std::string why;
                if (!findButton(world, step, from_, why)) return fail(why);
            }
            pointer(in, PointerEvent::Type::Press, from_);
            phase_ = 1;
            return Result::Frame;
        }
        if (phase_ == 1) {
            // The release uses the point found at the press, even if the button has moved or gone
            // since.
            pointer(in, PointerEvent::Type::Release, from_);
            phase_ = 2;
            return Result::Frame;
        }
        return Result::Next;
    case Kind::Drag:
        return drag(world, step);
    case Kind::Key:
    case Kind::Hold: {
        const size_t k = size_t(step.key);
        if (phase_ == 0) {
            // The press edge is written once, in the first frame, while held is what a longer hold
            // goes on with.
            in.pressed[k] = in.held[k] = true;
            phase_ = 1;
            return Result::Frame;
        }
        if (step.kind == Kind::Hold && !timeUp) {
            // The SDL backend's pumpEvents sets held from the real keyboard every frame, so a
            // scripted hold has to be written again each time. At 60 frames a second, a hold of
            // 0.5 s is down for 30 frames.
            in.held[k] = true;
            return Result::Frame;
        }
        in.held[k] = false;
        return Result::Next;
    }
    case Kind::Screenshot:
        if (phase_ == 0) {
            // A run without pictures goes on past the step, so the same script can serve headless
            // and windowed runs.
            if (!world.platform() || world.platform()->headless()) {
                log::info(kTag, "a headless run draws nothing; skipped screenshot " + step.name);
                return Result::Next;
            }
            phase_ = 1;
            return Result::Frame;
        }
        return Result::Next;
    case Kind::Autopilot: {
        // This text stands when no hook is installed; a hook that refuses may put its own reason
        // in its place.
        std::string why = "this game has no autopilot";
        if (!hooks_.autopilot || !hooks_.autopilot(world, step.on, why)) return fail(why);
        return Result::Next;
    }
    default:
        return expect(world, step);
    }
}

ScriptPlayer::Result ScriptPlayer::drag(World& world, const ScriptStep& step) {
    InputState& in = world.input();
    if (phase_ == 0) {
        std::string why;
        bool isButton = false;
        // Inactive buttons count here too. A hidden button then fails with findButton's message
        // about buttons, not with a misleading one about a missing collider.
        for (Button* b : world.findObjectsOfType<Button>()) isButton = isButton || boundTo(*b, step);
        if (isButton ? !findButton(world, step, from_, why) : !findCollider(world, step.name, from_, why)) return fail(why);
        // Subtracting the mapped origin removes the offset of the reference rectangle and leaves
        // only the scale. In a 2560×1440 window without a canvas, a DX of 100 becomes 200 pixels.
        const Vec2 end = toWindow(world, step.x, step.y), origin = toWindow(world, 0, 0);
        to_ = from_ + (end - origin);
        pointer(in, PointerEvent::Type::Press, from_);
        phase_ = 1;
        return Result::Frame;
    }
    if (phase_ == 1) {
        // The position follows elapsed time, not a count of frames: 0.25 s into a 0.5 s drag the
        // pointer is halfway. A duration of 0 jumps to the end and also avoids the division.
        const float t = step.seconds > 0 ? float(std::min(elapsed_ / double(step.seconds), 1.0)) : 1.0f;
        pointer(in, PointerEvent::Type::Drag, from_ + (to_ - from_) * t);
        if (t >= 1.0f - 1e-6f) {
            // The last move and the release go into the same frame, in this order, so the drag
            // reaches its target before it ends.
            pointer(in, PointerEvent::Type::Release, to_);
            phase_ = 2;
        }
        return Result::Frame;
    }
    return Result::Next;
}

bool ScriptPlayer::findButton(World& world, const ScriptStep& step, Vec2& at, std::string& error) {
    UiSystem* ui = UiSystem::of(world);
    if (!ui) { error = "this world has no UI"; return false; }
    ui->layout(world);   // handlers since the last frame may have shown or hidden widgets
    std::vector<Button*> pressable;
    std::vector<Vec2> points;
    std::string blocked;       // why the first bound, active button cannot be pressed
    std::vector<std::string> others;
    for (Button* b : world.findObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        Vec2 p;
        std::string why;
        // Buttons that do not match are tested as well, since those that could be pressed are
        // listed when nothing matches.
        const bool ok = pressPoint(world, *ui, *b, p, why);
        if (boundTo(*b, step)) {
            if (ok) { pressable.push_back(b); points.push_back(p); }
            else if (blocked.empty()) blocked = "the button " + b->gameObject().path() + " bound to " + step.name + " " + why;
        } else if (ok) {
            const std::string name = buttonName(*b);
            if (!name.empty() && std::find(others.begin(), others.end(), name) == others.end()) others.push_back(name);
        }
    }
    // One pressable button is enough: others with the same binding that are covered or off screen
    // do not make the step ambiguous.
    if (pressable.size() == 1) { at = points[0]; return true; }
    const std::string bound = step.name + (hasValue(step.argument) ? " " + describe(step.argument) : "");
    if (pressable.size() > 1) {
        error = std::to_string(pressable.size()) + " buttons bound to " + bound + " can be pressed:";
        for (Button* b : pressable) error += " " + b->gameObject().path();
        return false;
    }
    // A matching button that is blocked tells more than the list of other buttons, so its reason
    // comes first.
    if (!blocked.empty()) {
        error = blocked;
        return false;
    }
    error = "no active button bound to " + bound + "; active buttons: ";
    if (others.empty()) error += "none";
    for (size_t i = 0; i < others.size(); ++i) error += (i ? ", " : "") + others[i];
    return false;
}

bool ScriptPlayer::findCollider(World& world, const std::string& path, Vec2& at, std::string& error) {
    GameObject* go = findObject(world, path, error);
    if (!go) { error = "no button bound to " + path + " and " + error; return false; }
    if (!go->activeInHierarchy()) { error = path + " is inactive"; return false; }
    Collider* collider = nullptr;
    // Triggers are passed over, and with several solid colliders the last one listed supplies the
    // point.
    for (Collider* c : go->getComponents<Collider>()) if (c->isActiveAndEnabled() && !c->isTrigger) collider = c;
    if (!collider) { error = path + " has no enabled solid collider"; return false; }
    Camera* cam = Camera::main(world);
    if (!cam) { error = "no camera looks at " + path; return false; }
    const Vec3 screen = cam->worldToScreenPoint(collider->bounds().center);
    const Vec2 size = Camera::screenSize(&world);
    at = Vec2(screen.x, screen.y);
    // A depth of zero or less lies behind the camera, where the projected x and y could still fall
    // inside the window.
    if (screen.z <= 0 || at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) {
        error = path + " is not in the camera's view";
        return false;
    }
    UiSystem* ui = UiSystem::of(world);
    if (!ui) return true;
    ui->layout(world);
    const UiSystem::Hit hit = ui->hitTest(world, at);
    // A widget in front fails the step first; after that the ray must meet this very object, since
    // another one nearer the camera would take the press.
    if (hit.top) error = path + " is covered by " + hit.top->path() + " at " + pointText(world, at);
    else if (hit.sceneObject != go) error = "the ray at " + pointText(world, at) + " hits " + (hit.sceneObject ? hit.sceneObject->path() : std::string("nothing")) + ", not " + path;
    else return true;
    return false;
}

ScriptPlayer::Result ScriptPlayer::expect(World& world, const ScriptStep& step) {
    std::string error;
    switch (step.kind) {
    case Kind::ExpectScene:
        if (world.activeSceneName() == step.name) return Result::Next;
        return fail("the scene is " + world.activeSceneName());
    case Kind::ExpectActive:
    case Kind::ExpectInactive: {
        GameObject* go = findObject(world, step.name, error);
        // A missing object fails expect-inactive as well, so a misspelt path cannot pass for a
        // hidden panel.
        if (!go) return fail(error);
        const bool want = step.kind == Kind::ExpectActive;
        if (go->activeInHierarchy() == want) return Result::Next;
        return fail(go->path() + (want ? " is inactive" : " is active"));
    }
    case Kind::ExpectText: {
        GameObject* go = findObject(world, step.name, error);
        if (!go) return fail(error);
        Text* text = go->getComponent<Text>();
        if (!text) {
            // A localised pair holds its label twice, one child per language: the shown one.
            for (Transform* child : go->transform().children())
                if (Text* t = child->gameObject().getComponent<Text>(); t && child->gameObject().activeInHierarchy()) {
                    text = t;
                    break;
                }
        }
        if (!text) return fail(go->path() + " has no text label");
        // Tested only after the label is found, so that the message can quote the text of a hidden
        // object.
        if (!go->activeInHierarchy()) return fail(go->path() + " is not shown (its text is \"" + text->text + "\")");
        if (text->text == step.text) return Result::Next;
        return fail("the text is \"" + text->text + "\"");
    }
    case Kind::ExpectPref: {
        const auto v = Prefs::stored(step.name);
        // The stored value is quoted when the key should not be there, which shows what was
        // written.
        if (step.absent) return v ? fail("the key holds " + v->text) : Result::Next;
        if (!v) return fail("the key is absent");
        bool same = false;
        char* end = nullptr;
        switch (v->type) {
        case Prefs::Stored::Type::Int: {
            const long long want = std::strtoll(step.text.c_str(), &end, 10);
            // The number is written out again and compared as text, so 007 matches a stored 7. An
            // end pointer short of the terminator rejects "7x", and the test for empty text is
            // needed because parsing nothing also ends at the terminator.
            same = !step.text.empty() && *end == '\0' && std::to_string(want) == v->text;
            break;
        }
        case Prefs::Stored::Type::Float: {
            const float want = std::strtof(step.text.c_str(), &end);
            // Both sides are parsed to float, so 0.5 and 0.50 agree although their texts differ.
            same = !step.text.empty() && *end == '\0' && want == std::strtof(v->text.c_str(), nullptr);
            break;
        }
        case Prefs::Stored::Type::String:
            same = v->text == step.text;
            break;
        }
        if (same) return Result::Next;
        const char* type = v->type == Prefs::Stored::Type::Int ? "the int " : v->type == Prefs::Stored::Type::Float ? "the float " : "the string ";
        return fail("the key holds " + std::string(type) + (v->type == Prefs::Stored::Type::String ? "\"" + v->text + "\"" : v->text));
    }
    default:
        return fail("unknown step");
    }
}

} // namespace engine
