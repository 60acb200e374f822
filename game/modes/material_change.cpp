/*
 * Swaps a renderer's material for the night one, once, in start(), if the race controller reports
 * the Night mode.
 */
#include "game/modes/material_change.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/modes/mode_look.h"
#include "game/race/game_controller2.h"

namespace game {

void MaterialChange::awake() { gameCtrl.reset(FindGameController(world())); }

void MaterialChange::start() {
    // Looks again only if awake() found no controller.
    if (!gameCtrl) gameCtrl.reset(FindGameController(world()));
    if (!gameCtrl || gameCtrl->curGameMode != Constants::NIGHT_MODE || nightMaterial.empty()) return;
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // Copies the night material's contents into the renderer's material; if it does not load, the
    // object keeps its present look.
    if (auto night = engine::loadSharedMaterial(nightMaterial)) renderer->material() = *night;
}

void MaterialChange::describe(engine::TypeBuilder<MaterialChange>& t) {
    t.field("dayMaterial", &MaterialChange::dayMaterial).field("nightMaterial", &MaterialChange::nightMaterial);
}

ENGINE_COMPONENT(MaterialChange)

} // namespace game
