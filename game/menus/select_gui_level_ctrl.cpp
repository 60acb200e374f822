/*
 * Leads through the selection one panel at a time: mode, level, direction, then loading. Those
 * four go through showOnly, and the panels' active state is the only record of the current step.
 * ShowLoading stands apart and puts loadingGui2 on top of whatever is up. The strip moves in fixed
 * steps from wherever it is now.
 */
#include "game/menus/select_gui_level_ctrl.h"

#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/menus/panel.h"

namespace game {
namespace {
constexpr float kStripStep = 160;    // one press moves the strip by this much
// Tested before the step, so the strip can come to rest outside it. From 0 one press gives 160,
// which is still inside, and the next gives 320, where further presses that way do nothing.
constexpr float kStripLimit = 191;   // ... while its x is inside ±this
} // namespace

// The selection opens on the mode panel, whichever panels were active before.
void SelectGuiLevelCtrl::start() { ShowSelectModeGui(); }

void SelectGuiLevelCtrl::DisableAllGui() {
    // Pointers avoid copying the references. loadingGui2 and btnBack are not in the list, so they
    // keep their state when the step changes.
    for (const Panel* p : {&selectModeGui, &selectLevelGui, &selectDirectionGui, &loadingGui})
        menus::setShown(*p, false);
}

// Hiding has to come first: p is itself one of the four, and the other order would close it again.
void SelectGuiLevelCtrl::showOnly(const Panel& p) {
    DisableAllGui();
    menus::setShown(p, true);
}

void SelectGuiLevelCtrl::ShowSelectModeGui() { showOnly(selectModeGui); }
void SelectGuiLevelCtrl::ShowSelectLevelGui() { showOnly(selectLevelGui); }
void SelectGuiLevelCtrl::ShowSelectDirectionGui() { showOnly(selectDirectionGui); }

void SelectGuiLevelCtrl::ShowLoadingGui() {
    showOnly(loadingGui);
    // No method here shows the back button again, so loading is a step without return.
    menus::setShown(btnBack, false);
}

void SelectGuiLevelCtrl::ShowLoading() { menus::setShown(loadingGui2, true); }

void SelectGuiLevelCtrl::PanelToLeft() {
    engine::GameObject* strip = sliderPanel.get();
    if (!strip) return;
    engine::Vec3 p = strip->transform().localPosition();
    // Moving left adds to x. Only x changes; y and z are written back as read.
    if (p.x < kStripLimit) strip->transform().setLocalPosition({p.x + kStripStep, p.y, p.z});
}

void SelectGuiLevelCtrl::PanelToRight() {
    engine::GameObject* strip = sliderPanel.get();
    if (!strip) return;
    engine::Vec3 p = strip->transform().localPosition();
    // The mirror of the test above: from 160, presses give 0, -160 and -320, and there it stops. A
    // strip resting at 320 can still come back, since each side tests only its own limit.
    if (p.x > -kStripLimit) strip->transform().setLocalPosition({p.x - kStripStep, p.y, p.z});
}

void SelectGuiLevelCtrl::describe(engine::TypeBuilder<SelectGuiLevelCtrl>& t) {
    t.field("selectModeGui", &SelectGuiLevelCtrl::selectModeGui)
     .field("selectLevelGui", &SelectGuiLevelCtrl::selectLevelGui)
     .field("selectDirectionGui", &SelectGuiLevelCtrl::selectDirectionGui)
     .field("loadingGui", &SelectGuiLevelCtrl::loadingGui)
     .field("loadingGui2", &SelectGuiLevelCtrl::loadingGui2)
     .field("btnBack", &SelectGuiLevelCtrl::btnBack)
     .field("lockFreeRideMode", &SelectGuiLevelCtrl::lockFreeRideMode)
     .field("lockNightMode", &SelectGuiLevelCtrl::lockNightMode)
     .field("lockRainMode", &SelectGuiLevelCtrl::lockRainMode)
     .field("lockArcadeMode", &SelectGuiLevelCtrl::lockArcadeMode)
     .field("lockTankMode", &SelectGuiLevelCtrl::lockTankMode)
     .field("lockRetroMode", &SelectGuiLevelCtrl::lockRetroMode)
     .field("sliderPanel", &SelectGuiLevelCtrl::sliderPanel)
     .field("scoreMode", &SelectGuiLevelCtrl::scoreMode)
     .field("scoreLevel", &SelectGuiLevelCtrl::scoreLevel)
     .field("scoreLane", &SelectGuiLevelCtrl::scoreLane)
     .field("countdown", &SelectGuiLevelCtrl::countdown)
     .method("DisableAllGui", &SelectGuiLevelCtrl::DisableAllGui)
     .method("ShowSelectModeGui", &SelectGuiLevelCtrl::ShowSelectModeGui)
     .method("ShowSelectLevelGui", &SelectGuiLevelCtrl::ShowSelectLevelGui)
     .method("ShowSelectDirectionGui", &SelectGuiLevelCtrl::ShowSelectDirectionGui)
     .method("ShowLoadingGui", &SelectGuiLevelCtrl::ShowLoadingGui)
     .method("ShowLoading", &SelectGuiLevelCtrl::ShowLoading)
     .method("PanelToLeft", &SelectGuiLevelCtrl::PanelToLeft)
     .method("PanelToRight", &SelectGuiLevelCtrl::PanelToRight);
}

ENGINE_COMPONENT(SelectGuiLevelCtrl)

} // namespace game
