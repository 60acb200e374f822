#pragma once
// The panels of the main menu on "MAIN1": the menu, the options (toggled from the menu), the
// garage view and the daily-bonus panel with its two variants.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class AudioSource;
}

namespace game {

class GUIMenuController : public engine::Component {
public:
    using Panel = engine::Ref<engine::GameObject>;

    Panel mainMenuGui;
    Panel garageGui;
    Panel optionsGui;
    Panel dailyBonus;                  // the daily-bonus panel (Part of the menu, modal)
    Panel dailyBonusPanelOnlyMoney;    // its money-only variant
    Panel dailyBonusPanelMoneyCar;     // its money-and-gift-car variant
    engine::Ref<engine::AudioSource> soundPlayer;

    void awake() override;
    // The menu panel alone: options and garage hidden.
    void ShowMenuGui();
    // Toggles between the options panel and the menu panel.
    void ShowOptionsGui();

    static void describe(engine::TypeBuilder<GUIMenuController>& t);
};

} // namespace game
