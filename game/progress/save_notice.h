#pragma once
// The menu's small notice that this run's progress cannot be saved (a data folder that is
// read-only, on a full disk or out of reach): the game plays on, and the player knows that
// what they earn now will not be kept. Shows `notice` when saving fails, hides it otherwise;
// checked on every entry and while the menu is up, since a write can fail at any moment.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class SaveNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> notice;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<SaveNotice>& t);

private:
    void Refresh();
};

} // namespace game
