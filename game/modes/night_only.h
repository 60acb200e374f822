#pragma once
// On a scene object that belongs to the dark (a street lamp's pool of light on the road): its
// `nightObject` is shown in the Night mode from the first frame and stays hidden in every other
// mode, so by day it costs nothing to draw.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class NightOnly : public engine::Component {
public:
    engine::Ref<engine::GameObject> nightObject;   // a child, hidden in the template

    void start() override;

    static void describe(engine::TypeBuilder<NightOnly>& t);
};

} // namespace game
