/*
 * Paints a car and fills the paint screen from the same palette. SetColor picks an entry and goes
 * one of two ways: colour mode tints the listed parts and then messages the player's tuning parts,
 * while texture mode swaps a single texture. PaintModePanel looks the palette up when it is
 * enabled and shows, hides and tints its buttons to match.
 */
#include "game/garage/color_setting.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace game {

bool ColorSetting::SetColor(int num) {
    if (num < 0 || num >= int(carColors.size())) return false;
    // Stored before painting, because PaintCar() takes its colour from this field and not from an
    // argument.
    carColor = carColors[size_t(num)];
    if (isColorableTextures) PaintCar(num);
    else PaintCar();
    return true;
}

void ColorSetting::PaintCar(int _num) {
    // The texture goes on the first part alone. An index without a texture, such as 3 in a list of
    // three, leaves the material as it is.
    engine::Transform* first = colorableParts.empty() ? nullptr : colorableParts[0].get();
    auto* renderer = first ? first->gameObject().getComponent<engine::MeshRenderer>() : nullptr;
    if (renderer && _num >= 0 && _num < int(colorableTextures.size()))
        renderer->material().texture = colorableTextures[size_t(_num)];
}

void ColorSetting::PaintCar() {
    for (auto& part : colorableParts)
        if (engine::Transform* p = part.get())
            if (auto* renderer = p->gameObject().getComponent<engine::MeshRenderer>()) renderer->material().color = carColor;
    PaintDetail();
}

void ColorSetting::PaintDetail() {
    // Tuning parts are reached through the object tagged Player; without one, this step does
    // nothing and the body paint stands.
    engine::GameObject* player = world().findWithTag("Player");
    if (!player) return;
    for (engine::Transform* child : player->transform().children()) {
        if (!child->gameObject().compareTag("Tuning")) continue;
        // Every part of the active categories below the root (broadcast reaches active objects only).
        child->gameObject().broadcastMessage("PaintDetails", {}, engine::SendOptions::DontRequireReceiver);
    }
}

void ColorSetting::describe(engine::TypeBuilder<ColorSetting>& t) {
    t.field("carColor", &ColorSetting::carColor)
        .field("colorableParts", &ColorSetting::colorableParts)
        .field("carColors", &ColorSetting::carColors)
        .field("isColorableTextures", &ColorSetting::isColorableTextures)
        .field("colorableTextures", &ColorSetting::colorableTextures);
}

void PaintModePanel::onEnable() { ShowPalette(); }

void PaintModePanel::ShowPalette() {
    engine::GameObject* settings = world().find("ColorSettings");
    // Looked up again on each call instead of trusting the last reference. If nothing is found,
    // paint is null and the loop hides the buttons.
    colorSettings.reset(settings ? settings->getComponent<ColorSetting>() : nullptr);
    const ColorSetting* paint = colorSettings.get();
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::GameObject* b = buttons[i].get();
        if (!b) continue;
        // With three colours and five buttons, buttons 0 to 2 show and 3 and 4 hide; a colour
        // beyond the last button gets none.
        const bool inPalette = paint && i < paint->carColors.size();
        b->setActive(inPalette);
        if (!inPalette) continue;
        if (auto* img = b->getComponent<engine::Image>()) {
            const engine::Color& c = paint->carColors[i];
            img->color = {c.r, c.g, c.b, btnOpacity};
        }
    }
}

void PaintModePanel::describe(engine::TypeBuilder<PaintModePanel>& t) {
    t.field("buttons", &PaintModePanel::buttons).field("btnOpacity", &PaintModePanel::btnOpacity);
}

ENGINE_COMPONENT(ColorSetting)
ENGINE_COMPONENT(PaintModePanel)

} // namespace game
