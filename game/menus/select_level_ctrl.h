#pragma once
// The selection scene: mode, then road, then direction, each button showing the best score it
// leads to; the car decides which modes are open. The three choices are stored for the race,
// which loads 3 s after the last one. Back steps back one screen, and from the mode screen
// returns to the menu-and-garage scene.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace engine {
class AudioSource;
}

namespace game {

class ScoresXmlComponent;
class SelectGuiLevelCtrl;

class SelectLevelCtrl : public engine::Component {
public:
    enum class Window { mode = 0, level = 1, lane = 2, loading = 3 };

    engine::Ref<ScoresXmlComponent> scoresXml;
    Window curWindow = Window::mode;
    int curLevel = 0;
    int curMode = 0;
    int levelsCount = 0;
    int modesCount = 0;
    std::string gameSceneName = "universal4";
    std::string prevScene = "garage2";
    float loadDelay = 3;   // seconds from the last choice to the race
    engine::Ref<SelectGuiLevelCtrl> selectGuiLevelCtrl;
    engine::Ref<engine::AudioSource> soundPlayer;

    void awake() override;
    void start() override;
    void update() override;

    void OnBtnMode(int mode);
    void OnBtnLevel(int lvl);
    void OnBtnDirection(int dir);
    void OnBtnBack();
    void OnBtnLeft();
    void OnBtnRight();

    static void describe(engine::TypeBuilder<SelectLevelCtrl>& t);

private:
    engine::Task LoadSceneWithDelay();
    void applyModeLocks();
    float best(int level, int mode) const;   // over the four directions
    float score(int level, int mode, int dir) const;
};

} // namespace game
