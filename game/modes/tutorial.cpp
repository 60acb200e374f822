#include "game/modes/tutorial.h"

#include "engine/scene/registry.h"

namespace game {

void Tutorial::describe(engine::TypeBuilder<Tutorial>& t) {
    t.field("finishedShown", &Tutorial::finishedShown)
     .method("AccelPressed", &Tutorial::AccelPressed)
     .method("BrakePressed", &Tutorial::BrakePressed)
     .method("SteerRotate", &Tutorial::SteerRotate)
     .method("ShowFinished", &Tutorial::ShowFinished);
}

ENGINE_COMPONENT(Tutorial)

} // namespace game
