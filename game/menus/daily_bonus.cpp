/*
 * Offers the daily bonus on entering the scene. The two controllers are looked up in awake,
 * because start already needs both. It passes the stored time, the local time and the player's
 * money to decideDailyBonus, then carries out the answer: write a new time, open the panel, or
 * both.
 */
#include "game/menus/daily_bonus.h"

#include "engine/core/log.h"
#include "engine/core/local_time.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/garage/garage_controller2.h"
#include "game/menus/gui_menu_controller.h"
#include "game/menus/panel.h"
#include "game/progress/pref_keys.h"

namespace game {

void DailyBonus::awake() {
    engine::World& w = world();
    if (engine::GameObject* main1 = w.find("MAIN1")) guiMenuCtrl.reset(main1->getComponent<GUIMenuController>());
    if (engine::GameObject* main2 = w.find("MAIN2")) garageCtrl.reset(main2->getComponent<GarageController2>());
}

void DailyBonus::start() {
    GUIMenuController* gui = guiMenuCtrl.get();
    // Hidden before anything can return early, so the panel stays closed on every path that makes
    // no offer.
    if (gui) menus::setShown(gui->dailyBonus, false);
    GarageController2* garage = garageCtrl.get();
    if (!garage) {
        engine::log::warning("BONUS", "no garage on \"MAIN2\"; no daily bonus");
        return;
    }
    // Stays empty when the key is missing, which keeps "never stored" apart from a stored text.
    std::optional<std::string> stored;
    if (engine::Prefs::hasKey(prefkeys::LastPlayTime)) stored = engine::Prefs::getString(prefkeys::LastPlayTime);
    const BonusDecision d = decideDailyBonus(stored, engine::local_time::now(), garage->GetPlayerMoney());
    if (d.store) engine::Prefs::setString(prefkeys::LastPlayTime, *d.store);
    if (d.offer) ShowDailyBonus();
}

void DailyBonus::ShowDailyBonus() {
    GUIMenuController* gui = guiMenuCtrl.get();
    if (!gui) {
        engine::log::warning("BONUS", "no bonus panel on \"MAIN1\"");
        return;
    }
    menus::setShown(gui->dailyBonus, true);
    GarageController2* garage = garageCtrl.get();
    // Without a garage this is false and the money-only variant shows. The two calls below take
    // opposite values, so exactly one variant is switched on.
    const bool gift = garage && garage->GiftCar();
    menus::setShown(gui->dailyBonusPanelMoneyCar, gift);
    menus::setShown(gui->dailyBonusPanelOnlyMoney, !gift);
}

void DailyBonus::describe(engine::TypeBuilder<DailyBonus>& t) {
    t.field("guiMenuCtrl", &DailyBonus::guiMenuCtrl)
     .field("garageCtrl", &DailyBonus::garageCtrl)
     .method("ShowDailyBonus", &DailyBonus::ShowDailyBonus);
}

ENGINE_COMPONENT(DailyBonus)

} // namespace game
