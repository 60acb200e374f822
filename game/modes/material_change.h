#pragma once
// On a scene object with a renderer (a lamp head, a row of windows): in the Night mode it wears
// its night material from the first frame; in every other mode it keeps its own.
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace game {

class GameController2;

class MaterialChange : public engine::Component {
public:
    std::string dayMaterial;             // "Materials/..." (kept for the editor; never applied)
    std::string nightMaterial;           // "Materials/..."
    engine::Ref<GameController2> gameCtrl;

    void awake() override;
    void start() override;

    static void describe(engine::TypeBuilder<MaterialChange>& t);
};

} // namespace game
