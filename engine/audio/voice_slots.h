#pragma once
// Channels handed out as voice ids. Each channel carries a generation that moves on whenever the
// channel is given to a new voice, so an old id (a sound that ended, its channel since reused)
// never reaches the voice that now plays there.
#include "engine/audio/audio_device.h"

#include <vector>

namespace engine {

class VoiceSlots {
public:
    static constexpr int kMaxChannels = 64;

    explicit VoiceSlots(int channels);
    int channels() const { return static_cast<int>(generations_.size()); }
    // Gives `channel` to a new voice and returns that voice's id.
    VoiceId claim(int channel);
    // The channel a voice still owns, or -1 for 0, a stale or a malformed id.
    int channelOf(VoiceId voice) const;

private:
    std::vector<int> generations_;
};

} // namespace engine
