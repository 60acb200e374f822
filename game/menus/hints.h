#pragma once
// A random tip: the object's children are the tips; one of them, picked at random, is shown.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class Hints : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> hints;   // the children, in order (filled on start)

    void start() override;

    static void describe(engine::TypeBuilder<Hints>& t);
};

} // namespace game
