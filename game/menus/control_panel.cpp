/*
 * Keeps the stored control type, the buttons and the frame colours in step. On start the stored
 * choice is loaded, a press stores a new one, and both then repaint every frame from controlType,
 * which has been brought to 0 or 1 by that point.
 */
#include "game/menus/control_panel.h"

#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "engine/ui/image.h"
#include "game/menus/click.h"
#include "game/progress/pref_keys.h"

namespace game {
namespace {
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGreen{0.247f, 0.749f, 0.353f, 1};   // the house green, #3fbf5a
} // namespace

void ControlPanel::start() {
    controlType = engine::Prefs::hasKey(prefkeys::ControlType) ? engine::Prefs::getInt(prefkeys::ControlType) : 0;
    // Only 0 and 1 exist; anything else stored reads as tilt, as the race does.
    if (controlType != 1) controlType = 0;
    highlight();
}

void ControlPanel::OnBtnControl(int type) {
    menus::playClick();
    controlType = type == 1 ? 1 : 0;
    engine::Prefs::setInt(prefkeys::ControlType, controlType);
    highlight();
}

void ControlPanel::highlight() {
    // Whitening all frames first clears the earlier choice without having to remember it.
    for (auto& f : frames)
        if (engine::Image* img = f.get()) img->color = kWhite;
    // With type 1 and only one frame in the list, no frame turns green and nothing is read past
    // the end.
    if (controlType < int(frames.size()))
        if (engine::Image* img = frames[size_t(controlType)].get()) img->color = kGreen;
}

void ControlPanel::describe(engine::TypeBuilder<ControlPanel>& t) {
    t.field("frames", &ControlPanel::frames)
     .field("controlType", &ControlPanel::controlType)
     .method("OnBtnControl", &ControlPanel::OnBtnControl);
}

ENGINE_COMPONENT(ControlPanel)

} // namespace game
