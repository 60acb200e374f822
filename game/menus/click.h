#pragma once
// The click of the scene's "SoundPlayer", which every button handler of the menus plays first.
#include "engine/scene/object.h"

namespace engine {
class AudioSource;
}

namespace game::menus {

// The audio source on the scene object "SoundPlayer", or null.
engine::AudioSource* findClick();
// Plays `source` from the start (nothing when it is gone); without an argument, the one found now.
void playClick(const engine::Ref<engine::AudioSource>& source);
void playClick();

} // namespace game::menus
