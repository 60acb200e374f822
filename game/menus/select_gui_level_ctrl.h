#pragma once
// The screens of the selection scene: mode, level (road), direction, and the loading screens;
// the mode buttons sit on a strip that scrolls sideways.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace engine {
class Text;
}

namespace game {

class SelectGuiLevelCtrl : public engine::Component {
public:
    using Panel = engine::Ref<engine::GameObject>;
    using Label = engine::Ref<engine::Text>;

    Panel selectModeGui;
    Panel selectLevelGui;
    Panel selectDirectionGui;
    Panel loadingGui;     // shown while the race scene is awaited
    Panel loadingGui2;    // over everything while the garage scene loads
    Panel btnBack;
    Panel lockFreeRideMode, lockNightMode, lockRainMode, lockArcadeMode, lockTankMode, lockRetroMode;
    Panel sliderPanel;    // the strip of mode buttons
    std::vector<Label> scoreMode;    // label i: mode i + 1
    std::vector<Label> scoreLevel;   // label i: level i
    std::vector<Label> scoreLane;    // label i: direction i
    Label countdown;      // on the loading screen: seconds until the race (optional)

    void start() override;

    void DisableAllGui();
    void ShowSelectModeGui();
    void ShowSelectLevelGui();
    void ShowSelectDirectionGui();
    void ShowLoadingGui();
    void ShowLoading();
    void PanelToLeft();
    void PanelToRight();

    static void describe(engine::TypeBuilder<SelectGuiLevelCtrl>& t);

private:
    void showOnly(const Panel& p);
};

} // namespace game
