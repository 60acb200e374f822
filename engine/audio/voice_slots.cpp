/*
 * Packs a channel and its generation into one positive integer and unpacks it again, so a lookup
 * succeeds only while the generation stored for that channel still matches.
 */
#include "engine/audio/voice_slots.h"

#include <algorithm>
#include <climits>

namespace engine {
namespace {
// Keeps generation * kMaxChannels + channel + 1 inside an int.
constexpr int kMaxGeneration = (INT_MAX - VoiceSlots::kMaxChannels) / VoiceSlots::kMaxChannels;
} // namespace

VoiceSlots::VoiceSlots(int channels) : generations_(static_cast<size_t>(std::clamp(channels, 1, kMaxChannels)), 0) {}

VoiceId VoiceSlots::claim(int channel) {
    if (channel < 0 || channel >= channels()) return 0;
    int& generation = generations_[static_cast<size_t>(channel)];
    generation = generation >= kMaxGeneration ? 1 : generation + 1;
    // Channel 3 in generation 2 gives 2 * 64 + 3 + 1 = 132, which channelOf() splits back into 3
    // and 2.
    return generation * kMaxChannels + channel + 1;
}

int VoiceSlots::channelOf(VoiceId voice) const {
    if (voice <= 0) return -1;
    const int channel = (voice - 1) % kMaxChannels;
    const int generation = (voice - 1) / kMaxChannels;
    if (channel >= channels() || generation != generations_[static_cast<size_t>(channel)]) return -1;
    return channel;
}

} // namespace engine
