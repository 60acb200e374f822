#pragma once
// A performance bar: a value drawn as a share of the bar's width (100 fills it). The current
// fill, the next-level fill and the maximum marker are images set in the scene.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

namespace game {

class ConfigBar : public engine::Component {
public:
    int maxValue = 0;
    int curValue = 0;
    int nxtValue = 0;
    engine::Ref<engine::RectTransform> maxValueImg;
    engine::Ref<engine::RectTransform> curValueImg;
    engine::Ref<engine::RectTransform> nxtValueImg;
    float width = 0;   // the bar's full width in canvas units, taken before the first frame

    void start() override;
    void SetMaxValue(int value);
    void SetCurValue(int value);
    void SetNxtValue(int value);

    static void describe(engine::TypeBuilder<ConfigBar>& t);

private:
    void TakeWidth();
};

} // namespace game
