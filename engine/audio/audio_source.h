#pragma once
// A sound on an object: one clip played (looped or not) plus any number of one-shots, over the
// world's audio device. Disabling or destroying the source stops all of its voices.
//
// Data: { "type": "AudioSource", "clip": "Sounds/engine", "volume": 0.6, "loop": true,
//         "playOnAwake": true, "mute": false }
// playOnAwake starts the clip whenever the source becomes enabled on an active object.
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace engine {

// A field check for clip names: "" when the name is empty (no clip) or a clip the game has,
// else the load error, so a misspelt clip is caught when the data loads, not heard missing.
std::string checkClipName(const std::string& clip);

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    // (Re)starts the clip from the beginning.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // Plays a clip once over whatever is playing, at volume × volumeScale.
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
    // True while the clip or any one-shot of this source is sounding.
    bool isPlaying() const;
    void setVolume(float v);
    void setMute(bool m);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    float effective(float scale) const;
    AudioDevice* device() const;
    VoiceId voice_ = 0;
    struct Shot { VoiceId voice; float scale; };
    std::vector<Shot> shots_;
};

// The global audio pause (the pause menu, a finished run): every voice of the world's device
// stands still until resumed. Sources keep their state and can still be started.
struct AudioListener {
    static void setPause(bool paused);
    static bool pause();
};

} // namespace engine
