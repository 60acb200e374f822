#pragma once
// The version record as a scene component, registered as "Patches": the logo scene, where
// every start of the game passes, carries one with this build's version code.
#include "engine/scene/component.h"
#include "game/progress/patches.h"

namespace game {

class PatchesComponent : public engine::Component, public Patches {
public:
    void start() override;

    static void describe(engine::TypeBuilder<PatchesComponent>& t);
};

} // namespace game
