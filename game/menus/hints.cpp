/*
 * Collects the object's children as tips, hiding each one, and then switches a random one back on.
 */
#include "game/menus/hints.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/registry.h"

namespace game {

void Hints::start() {
    hints.clear();
    for (engine::Transform* child : transform().children()) {
        child->gameObject().setActive(false);
        hints.emplace_back(&child->gameObject());
    }
    if (hints.empty()) {
        engine::log::info("MENU", "no tips under " + gameObject().name());
        return;
    }
    // The empty list has returned above, so there is at least one index to pick from.
    const int pick = engine::Random::range(0, int(hints.size()));
    if (engine::GameObject* tip = hints[size_t(pick)].get()) tip->setActive(true);
}

void Hints::describe(engine::TypeBuilder<Hints>& t) { t.field("hints", &Hints::hints); }

ENGINE_COMPONENT(Hints)

} // namespace game
