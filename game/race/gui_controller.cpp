/*
 * Applies each request straight to the scene objects it references and keeps little between calls:
 * the control type and whether the lives read-out has appeared. References are checked before use,
 * so a canvas without some panel or label skips just that part of the change. Callers pass
 * finished strings, except for the lives count, which is formatted here. The tilt hint is the one
 * thing worked out anew each frame, from the type last given to InputType. Floating messages are
 * created from a template on each call, and the variant placed at a world point builds on the same
 * helper.
 */
#include "game/race/gui_controller.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

void setShown(const GUIController::Panel& panel, bool shown) {
    if (engine::GameObject* o = panel.get()) o->setActive(shown);
}

// Writes the string alone and leaves the active state as it is, so a label can be filled while its
// panel is hidden.
void setText(const GUIController::Label& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

} // namespace

// The type is the index into controlsGuiType: with two panels, type 1 hides panel 0 and shows
// panel 1.
void GUIController::InputType(int type) {
    // A type without a panel of its own hides them all.
    for (size_t i = 0; i < controlsGuiType.size(); ++i) setShown(controlsGuiType[i], int(i) == type);
    // Kept for update(). It starts at -1, so the tilt hint stays hidden until a type has been set.
    inputType_ = type;
}

void GUIController::update() {
    // The hint names a control the player has: tilt steering on a device that tilts. With keys,
    // a gamepad or no sensor the tilt is emulated from the keys, and the hint would mislead.
    if (engine::GameObject* hint = tiltHint.get()) {
        const bool show = inputType_ == 0 && world().input().hasAccelerometer;
        // Runs every frame, so the object is touched only when its state has to change.
        if (hint->activeSelf() != show) hint->setActive(show);
    }
}

void GUIController::CrashFlash() {
    if (engine::GameObject* flash = crashFlash.get()) {
        flash->setActive(false);   // a second impact starts the flash again
        flash->setActive(true);
    }
}

// The first count above 1 latches livesShown_, and from then on every count is written. A car
// starting with three lives shows 3, 2, 1, 0; one starting with a single life never brings the
// read-out up.
void GUIController::ShowLives(int count) {
    if (!livesShown_ && count <= 1) return;
    livesShown_ = true;
    setShown(lives, true);
    setText(livesCount, std::to_string(std::max(count, 0)));
}

void GUIController::ShowSpeed(const std::string& text) { setText(speedometr, text); }

void GUIController::ShowDistance(const std::string& text) { setText(distancemetr, text); }

// Caption and value are separate objects that switch together. When hiding, the old text is left
// alone, so the text argument has no effect then.
void GUIController::ShowHighSpeed(bool show, const std::string& text) {
    setShown(highSpeedLabel, show);
    if (engine::Text* t = highSpeed.get()) {
        t->gameObject().setActive(show);
        if (show) t->text = text;
    }
}

void GUIController::ShowOpposingLane(bool show, const std::string& text) {
    setShown(opposingLaneLabel, show);
    if (engine::Text* t = opposingLane.get()) {
        t->gameObject().setActive(show);
        if (show) t->text = text;
    }
}

void GUIController::Crashed() { setShown(playerLoseGUI, true); }

// The text goes in before the panel is activated, so it does not come up with the previous
// message. A panel without a label is still shown.
void GUIController::ShowMessage(const std::string& text) {
    engine::GameObject* panel = msg.get();
    if (!panel) return;
    if (auto* label = panel->getComponentInChildren<engine::Text>(true)) label->text = text;
    panel->setActive(true);
}

// Swaps panels and nothing more; time and sound are not touched here.
void GUIController::Pause(bool pause) {
    setShown(pauseGUI, pause);
    setShown(gameGUI, !pause);
    setShown(controlsGUI, !pause);
}

// The colour is replaced on each call, so a highlight lasts until a later call passes another
// colour.
void GUIController::ShowScore(const std::string& text, const engine::Color& color) {
    if (engine::Text* t = scoreCounter.get()) {
        t->text = text;
        t->color = color;
    }
}

void GUIController::ShowFloatingMessage(const std::string& text) { floatingMessage(text); }

// Returns the new message so that the caller can place it, or null when there is no canvas, no
// template name or nothing was instantiated.
engine::GameObject* GUIController::floatingMessage(const std::string& text) {
    engine::GameObject* root = canvas.get();
    if (!root || floatingMessages.empty()) return nullptr;
    engine::GameObject* message =
        world().instantiate(floatingMessages, engine::Vec3(0), engine::Quat(1, 0, 0, 0), nullptr);
    if (!message) return nullptr;
    // With false the template's local placement is kept under the canvas, instead of its placement
    // in the world.
    message->transform().setParent(&root->transform(), false);
    if (auto* label = message->getComponentInChildren<engine::Text>(true)) label->text = text;
    return message;
}

// The message is created before the checks, so without a camera or a canvas component it still
// appears, at the template's own place.
void GUIController::ShowFloatingMessageAt(const std::string& text, const engine::Vec3& worldPoint) {
    engine::GameObject* message = floatingMessage(text);
    auto* rt = message ? message->getComponent<engine::RectTransform>() : nullptr;
    engine::Camera* cam = engine::Camera::main(world());
    auto* ui = canvas ? canvas->getComponent<engine::Canvas>() : nullptr;
    if (!rt || !cam || !ui) return;
    const engine::Vec2 win = engine::Camera::screenSize(&world());
    // Window pixels divided by this scale are canvas units: a 1920 x 1080 window at scale 1.5
    // gives a half canvas of 640 x 360.
    const float scale = ui->scaleFor(win.x, win.y);
    const engine::Vec2 half = win / (2 * scale);   // half the canvas, in canvas units
    const engine::Vec3 p = cam->worldToScreenPoint(worldPoint);
    engine::Vec2 at;
    if (p.z > 0.5f) {
        // Moves the origin from the screen's corner to the canvas centre and flips y. With half
        // 640 x 360 and scale 1.5, the pixel (1200, 240) becomes (160, 200).
        at = engine::Vec2(p.x / scale - half.x, half.y - p.y / scale);
    } else {
        // Beside or behind the camera: at the side of the screen the car is on.
        const float side = glm::dot(worldPoint - cam->transform().position(), cam->transform().right()) < 0 ? -1.0f : 1.0f;
        // For a half canvas of 640 x 360 this is 384 units to the side and 36 below the middle.
        at = engine::Vec2(side * half.x * 0.6f, -half.y * 0.1f);
    }
    // Kept clear of the screen's edges and of the read-outs along the top.
    at.x = std::clamp(at.x, -half.x + 220, half.x - 220);
    // With half 640 x 360 the limits are 420 across and 160 up or down, so (160, 200) ends at
    // (160, 160).
    at.y = std::clamp(at.y, -half.y + 200, half.y - 200);
    rt->anchoredPosition = at;
}

void GUIController::ShowLoading() { setShown(loading, true); }

// The strings are the names by which members are found at run time, so they must stay when a C++
// member is renamed. ShowScore, ShowHighSpeed, ShowOpposingLane and ShowFloatingMessageAt are not
// registered and are called from C++ only.
void GUIController::describe(engine::TypeBuilder<GUIController>& t) {
    t.field("canvas", &GUIController::canvas)
     .field("msg", &GUIController::msg)
     .field("pauseGUI", &GUIController::pauseGUI)
     .field("gameGUI", &GUIController::gameGUI)
     .field("controlsGUI", &GUIController::controlsGUI)
     .field("playerLoseGUI", &GUIController::playerLoseGUI)
     .field("loading", &GUIController::loading)
     .field("controlsGuiType", &GUIController::controlsGuiType)
     .field("highscoreLabel", &GUIController::highscoreLabel)
     .field("highSpeedLabel", &GUIController::highSpeedLabel)
     .field("opposingLaneLabel", &GUIController::opposingLaneLabel)
     .field("scoreCounter", &GUIController::scoreCounter)
     .field("speedometr", &GUIController::speedometr)
     .field("distancemetr", &GUIController::distancemetr)
     .field("highSpeed", &GUIController::highSpeed)
     .field("opposingLane", &GUIController::opposingLane)
     .field("yourScores", &GUIController::yourScores)
     .field("totalDistance", &GUIController::totalDistance)
     .field("totalHighSpeed", &GUIController::totalHighSpeed)
     .field("totalOpposingLane", &GUIController::totalOpposingLane)
     .field("totalOvertakes", &GUIController::totalOvertakes)
     .field("yourCash", &GUIController::yourCash)
     .field("cashDistance", &GUIController::cashDistance)
     .field("cashHighSpeed", &GUIController::cashHighSpeed)
     .field("cashOpposingLane", &GUIController::cashOpposingLane)
     .field("cashOvertakes", &GUIController::cashOvertakes)
     .field("brokenGlass", &GUIController::brokenGlass)
     .field("floatingMessages", &GUIController::floatingMessages)
     .field("tiltHint", &GUIController::tiltHint)
     .field("lives", &GUIController::lives)
     .field("crashFlash", &GUIController::crashFlash)
     .field("livesCount", &GUIController::livesCount)
     .method("InputType", &GUIController::InputType)
     .method("ShowSpeed", &GUIController::ShowSpeed)
     .method("ShowDistance", &GUIController::ShowDistance)
     .method("Crashed", &GUIController::Crashed)
     .method("ShowMessage", &GUIController::ShowMessage)
     .method("Pause", &GUIController::Pause)
     .method("ShowFloatingMessage", &GUIController::ShowFloatingMessage)
     .method("ShowLoading", &GUIController::ShowLoading)
     .method("ShowLives", &GUIController::ShowLives)
     .method("CrashFlash", &GUIController::CrashFlash);
}

ENGINE_COMPONENT(GUIController)

} // namespace game
