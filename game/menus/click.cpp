/*
 * Plays the interface click from a given source or from the current world's "SoundPlayer" object.
 */
#include "game/menus/click.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace game::menus {

// Null without a world, that object or its audio source; playClick then stays silent.
engine::AudioSource* findClick() {
    engine::World* w = engine::World::current();
    engine::GameObject* player = w ? w->find("SoundPlayer") : nullptr;
    return player ? player->getComponent<engine::AudioSource>() : nullptr;
}

void playClick(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->play();
}

void playClick() { playClick(engine::Ref<engine::AudioSource>(findClick())); }

} // namespace game::menus
