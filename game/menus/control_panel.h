#pragma once
// The control-type chooser of the options panel: tilt (0) or on-screen steering buttons (1).
// The chosen type's frame is green, the others white; the race reads the stored choice.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

class ControlPanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> frames;   // frame i marks control type i
    int controlType = 0;

    void start() override;
    void OnBtnControl(int type);

    static void describe(engine::TypeBuilder<ControlPanel>& t);

private:
    void highlight();
};

} // namespace game
