#pragma once
// The more-games strip: a row of app buttons that drifts left and right between two limits,
// each button opening another game's store page.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class MoreGamesGui : public engine::Component {
public:
    bool moveSlider = true;
    engine::Ref<engine::Transform> slider;          // the strip
    float sliderSpeed = 1;                          // canvas units per second
    float leftSliderLimit = 0;                      // the strip turns back left once its x is here or beyond
    float rightSliderLimit = 0;                     // ... and back right once it is here or below
    std::vector<engine::Ref<engine::GameObject>> buttons;
    std::vector<std::string> appBundleIdentifier;   // one store identifier per button
    std::string storeAppPage;                       // store page address, the identifier follows
    bool moveToRight = false;

    void update() override;
    void OnBtnApp(int index);

    static void describe(engine::TypeBuilder<MoreGamesGui>& t);
};

} // namespace game
