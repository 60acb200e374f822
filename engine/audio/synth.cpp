/*
 * Ties clip names to their generators through one fixed table and keeps the finished clips in a
 * map. Name and length queries read only the table, while fetching samples goes through the single
 * bank, whose first use runs every generator. The bank does not change after construction, so
 * pointers into it stay good while it lives.
 */
#include "engine/audio/synth.h"

#include "engine/audio/synth_dsp.h"
#include "engine/core/log.h"

#include <chrono>

namespace engine {
namespace {

// The frame count must match what the generator returns, since lengths are reported from it
// without rendering.
struct Recipe {
    const char* name;
    int frames;
    SynthClip (*make)();
};

using namespace synth_detail;
const Recipe kRecipes[] = {
    {"Sounds/engine", kEngineFrames, makeEngineClip},
    {"Sounds/brake", kBrakeFrames, makeBrakeClip},
    {"Sounds/crash", kCrashFrames, makeCrashClip},
    {"Sounds/click", kClickFrames, makeClickClip},
    {"Sounds/explosion", kExplosionFrames, makeExplosionClip},
    {"Sounds/pickup", kPickupFrames, makePickupClip},
    {"Sounds/horn", kHornFrames, makeHornClip},
    {"Sounds/siren", kSirenFrames, makeSirenClip},
    {"Sounds/fire", kFireFrames, makeFireClip},
    {"Sounds/glass", kGlassFrames, makeGlassClip},
    {"Sounds/whoosh", kWhooshFrames, makeWhooshClip},
    {"Sounds/music", kMusicFrames, makeMusicClip},
};

const Recipe* recipeFor(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

} // namespace

ClipBank::ClipBank() {
    auto start = std::chrono::steady_clock::now();
    // Names must be unique: a repeated one would replace the clip here, while recipeFor would
    // still give the first row's length.
    for (const Recipe& r : kRecipes) clips_[r.name] = r.make();
    buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    log::info("AUDIO", "synthesised " + std::to_string(clips_.size()) + " clips in " +
                           std::to_string(static_cast<int>(buildSeconds_ * 1000.0 + 0.5)) + " ms");
}

const ClipBank& ClipBank::instance() {
    // Callers that arrive during construction wait for it to finish, so none sees a half-filled
    // map.
    static const ClipBank bank;
    return bank;
}

const SynthClip* ClipBank::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> ClipBank::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

bool ClipBank::known(const std::string& name) { return recipeFor(name) != nullptr; }

float ClipBank::seconds(const std::string& name) {
    const Recipe* r = recipeFor(name);
    // 26460 frames give 26460 / 44100 = 0.6 s; the cast comes first to avoid integer division.
    return r != nullptr ? static_cast<float>(r->frames) / kRate : 0.0f;
}

namespace synth {
const std::vector<int16_t>& samples(const std::string& name) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<int16_t> none;
    const SynthClip* clip = ClipBank::instance().find(name);
    return clip != nullptr ? clip->samples : none;
}
} // namespace synth

} // namespace engine
