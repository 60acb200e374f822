/*
 * Runs the version swap from the component's start hook.
 */
#include "game/progress/patches_component.h"

#include "engine/scene/registry.h"

namespace game {

void PatchesComponent::start() { Start(); }

void PatchesComponent::describe(engine::TypeBuilder<PatchesComponent>& t) {
    // The address has type int Patches::*, so it is cast to a member pointer of the component
    // itself.
    t.field("newVersionCode", static_cast<int PatchesComponent::*>(&Patches::newVersionCode))
     .field("oldVersionCode", static_cast<int PatchesComponent::*>(&Patches::oldVersionCode));
}

ENGINE_COMPONENT_NAMED(PatchesComponent, "Patches")

} // namespace game
