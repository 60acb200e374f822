#pragma once
// One localised pair: the English and the Russian member of a piece of the interface (a label,
// a caption, a picture with words), of which it shows the one of the current language.
//   loadImmediatly  apply once, before the first frame, and never again on activation
//   loadOnce        apply on the first activation only
//   neither         on every activation: hide both, wait one frame, then show the right one
// A pair with a missing member shows the one it has (the path is logged once).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/localisation/localizator.h"

namespace game {

class Localization : public engine::Component {
public:
    bool loadImmediatly = false;
    bool loadOnce = false;
    engine::Ref<engine::GameObject> en;
    engine::Ref<engine::GameObject> ru;
    Lang curLang = Lang::En;   // the language last applied
    bool init = false;         // applied once, with loadOnce

    void start() override;
    void onEnable() override;
    void LoadLang();

    static void describe(engine::TypeBuilder<Localization>& t);

private:
    engine::Task ApplyNextFrame();
    bool missingLogged_ = false;
};

} // namespace game
