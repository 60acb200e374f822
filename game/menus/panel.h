#pragma once
// Showing and hiding the panels of a screen, each held as a reference that may be unset.
#include "engine/scene/game_object.h"

namespace game::menus {

using Panel = engine::Ref<engine::GameObject>;

inline bool shown(const Panel& p) {
    engine::GameObject* o = p.get();
    return o && o->activeSelf();
}

inline void setShown(const Panel& p, bool show) {
    if (engine::GameObject* o = p.get()) o->setActive(show);
}

} // namespace game::menus
