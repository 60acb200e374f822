#pragma once
// The daily bonus, decided on every entry into the menu-and-garage scene: once on the very
// first launch when the wallet is empty, and afterwards whenever more than a day has passed
// since the last bonus. "LastPlayTime" keeps the local date and time of the last offer in one
// fixed form ("2026-12-24 09:30:05"). The panel comes with a gift car while the garage has one
// left to give (opened as soon as the panel shows) or with money only; the money is paid by the
// menu's take button.
#include "game/menus/bonus_rule.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class GUIMenuController;
class GarageController2;

class DailyBonus : public engine::Component {
public:
    engine::Ref<GUIMenuController> guiMenuCtrl;   // of "MAIN1"
    engine::Ref<GarageController2> garageCtrl;    // of "MAIN2"

    void awake() override;
    void start() override;
    void ShowDailyBonus();

    static void describe(engine::TypeBuilder<DailyBonus>& t);
};

} // namespace game
