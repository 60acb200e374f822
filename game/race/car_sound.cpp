/*
 * Synthesises the player's engine, road roar and wind, and the motors of nearby traffic, as live
 * voices whose settings are rewritten every update. start() collects the car, the volume source
 * and the traffic pool, then opens the voices. update() turns speed and throttle into pitch and
 * loudness and hands over to followTraffic(), which shares a few voices among the nearest cars and
 * plays a whoosh for close passes. Crashing or freezing the game only sets the gains to zero; the
 * voices are closed when the component is disabled or destroyed.
 */
#include "game/race/car_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/race/player_car.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kSpeedOfSound = 343.0f;  // m/s
constexpr float kFrozen = 0.01f;         // a time scale below this is the game standing still
constexpr float kHearTraffic = 70.0f;    // metres: no farther than the fog
// How long the engine tone is lowered after a shift up.
constexpr float kShiftDipSeconds = 0.12f;
constexpr float kLetGoSeconds = 0.12f;    // a doppler voice fades this long before its next car
constexpr float kThrottleEase = 6.0f;     // per second: the throttle's loudness eases in and out

// For the road and wind voices, whose updates set only the noise level and its band.
engine::LiveTimbre noiseTimbre() {
    engine::LiveTimbre t;
    t.harmonics.fill(0.0f);
    t.harmonics[0] = 1.0f;
    t.glideSeconds = 0.08f;
    return t;
}

} // namespace

// Turns a share of top speed into a gear and revs. With 5 gears and shiftFall 0.6, a share of
// 0.378 coming from gear 0 lands in gear 1, which spans 0.276 to 0.480; that is half way, so the
// revs are 0.6 + 0.4 * 0.5 = 0.8.
CarSound::Revs CarSound::revsAt(float speedShare, int currentGear) const {
    const int n = std::max(gears, 1);
    const float s = std::clamp(std::isfinite(speedShare) ? speedShare : 0.0f, 0.0f, 1.1f);
    // The gears get longer upwards: gear g tops out at ((g + 1) / n)^0.8 of the top speed.
    auto top = [n](int g) { return std::pow(float(g + 1) / float(n), 0.8f); };
    auto bottom = [&](int g) { return g == 0 ? 0.0f : top(g - 1); };
    // The search starts from the current gear. It shifts up at a gear's top but down only 0.03
    // below its bottom, so a speed hovering at the boundary does not flip between two gears.
    int g = std::clamp(currentGear, 0, n - 1);
    while (g < n - 1 && s > top(g)) ++g;
    while (g > 0 && s < bottom(g) - 0.03f) --g;
    // Zero in the strip just below the bottom where the gear is still held; above 1 only in the
    // last gear, when the car exceeds its top speed.
    const float within = std::clamp((s - bottom(g)) / std::max(top(g) - bottom(g), 1e-4f), 0.0f, 1.1f);
    const float from = g == 0 ? 0.0f : std::clamp(shiftFall, 0.0f, 0.95f);
    return {g, from + (1.0f - from) * within};
}

void CarSound::start() {
    car_.reset(gameObject().getComponent<PlayerCar>());
    source_.reset(gameObject().getComponent<engine::AudioSource>());
    traffic_.clear();
    if (TrafficCars* pool = world().findObjectOfType<TrafficCars>())
        for (const auto& o : pool->trafficCars)
            if (engine::GameObject* g = o.get())
                if (TrafficCar* t = g->getComponent<TrafficCar>()) traffic_.emplace_back(t);
    // Runs parallel to traffic_, index by index; 0 means that the car's side is not known yet.
    lastAhead_.assign(traffic_.size(), 0.0f);
    startVoices();
}

// Brings back the voices that onDisable() stopped. started_ keeps this from running ahead of
// start(), and the engine_ test from opening a second set over a live one.
void CarSound::onEnable() {
    if (started_ && engine_ == 0) startVoices();
}

void CarSound::startVoices() {
    started_ = true;
    engine::AudioDevice& audio = world().audio();
    engine::LiveTimbre timbre;
    for (size_t k = 0; k < timbre.harmonics.size(); ++k) timbre.harmonics[k] = k < harmonics.size() ? harmonics[k] : 0.0f;
    timbre.pulseRatio = pulseRatio;
    timbre.glideSeconds = 0.035f;
    engine::LiveSound idle;
    idle.pitchHz = idleHz;
    engine_ = audio.startLive(timbre, idle);
    road_ = audio.startLive(noiseTimbre(), engine::LiveSound{});
    wind_ = audio.startLive(noiseTimbre(), engine::LiveSound{});

    // The traffic's motors: a plainer, softer tone than the player's own.
    engine::LiveTimbre motor;
    motor.harmonics = {1.0f, 0.5f, 0.3f, 0.18f, 0.1f, 0.05f, 0.0f, 0.0f};
    motor.glideSeconds = 0.05f;
    // The limit of 6 must match the size of `nearest` in followTraffic(), which is indexed up to
    // this count.
    passing_.assign(size_t(std::clamp(trafficVoices, 0, 6)), Passing{});
    for (size_t i = 0; i < passing_.size(); ++i) {
        passing_[i].voice = audio.startLive(motor, engine::LiveSound{});
        // 70, 84, 98 Hz and so on, so that two cars at the same speed and distance still differ in
        // pitch.
        passing_[i].baseHz = 70.0f + 14.0f * float(i);
    }
}

// The AudioSource on the same object acts as volume knob and mute switch for the live voices;
// without one they play at full volume.
float CarSound::soundVolume() const {
    const engine::AudioSource* s = source_.get();
    if (!s) return 1.0f;
    return s->mute ? 0.0f : std::clamp(std::isfinite(s->volume) ? s->volume : 0.0f, 0.0f, 1.0f);
}

void CarSound::update() {
    PlayerCar* car = car_.get();
    if (!car || engine_ == 0) return;
    engine::World& w = world();
    engine::AudioDevice& audio = w.audio();
    const float dt = w.time().unscaledDeltaTime;  // the sound eases in real time, also when frozen
    const bool running = !car->crashed && w.timeScale() >= kFrozen;
    const float volume = soundVolume();

    const float top = std::max(car->maxSpeed, 1.0f);
    const Revs revs = revsAt(car->carSpeed / top, gear_);
    // Only shifts up dip the tone; shifting down passes without one.
    if (revs.gear > gear_) shiftDip_ = kShiftDipSeconds;
    gear_ = revs.gear;
    shiftDip_ = std::max(0.0f, shiftDip_ - dt);

    const float throttle = std::clamp(car->inputVer, 0.0f, 1.0f);
    // Covers a tenth of the gap per frame at 60 frames a second. The cap at 1 stops a long frame
    // from overshooting the throttle.
    load_ += (throttle - load_) * std::min(1.0f, kThrottleEase * dt);

    engine::LiveSound e;
    e.pitchHz = pitchFor(revs.rev);
    e.brightness = std::clamp(brightness + 0.3f * load_ + 0.25f * revs.rev, 0.0f, 1.0f);
    e.pulse = pulse;
    const float dip = shiftDip_ > 0.0f ? 0.6f : 1.0f;
    // Ranges from 0.45 * 0.8 = 0.36 with the throttle closed at zero revs to 1 at full throttle
    // and full revs, before the dip.
    const float loud = (0.45f + 0.55f * load_) * (0.8f + 0.2f * revs.rev) * dip;
    e.toneGain = running ? engineVolume * volume * loud : 0.0f;
    e.noiseGain = running ? intakeNoise * volume * load_ * (0.3f + 0.7f * revs.rev) : 0.0f;
    e.noiseLowHz = 300.0f;
    e.noiseHighHz = 1500.0f + 2500.0f * revs.rev;
    audio.setLive(engine_, e);

    // Tyres on the road: a low roar that rises in level and pitch with speed. Wind: higher,
    // and growing with the square of the speed, as drag does.
    const float v = std::max(car->carSpeed, 0.0f);
    engine::LiveSound road;
    road.noiseGain = running ? roadVolume * volume * std::min(v / 40.0f, 1.2f) : 0.0f;
    road.noiseLowHz = 50.0f + 1.5f * v;
    road.noiseHighHz = 250.0f + 18.0f * v;
    audio.setLive(road_, road);
    engine::LiveSound wind;
    // A speed of 30 gives a share of 0.5 and so a quarter of windVolume; from 78 upwards it grows
    // no more.
    const float windShare = std::min(v / 60.0f, 1.3f);
    wind.noiseGain = running ? windVolume * volume * windShare * windShare : 0.0f;
    wind.noiseLowHz = 500.0f + 10.0f * v;
    wind.noiseHighHz = 2500.0f + 40.0f * v;
    audio.setLive(wind_, wind);

    followTraffic(volume, running);
}

void CarSound::followTraffic(float volume, bool running) {
    PlayerCar& car = *car_.get();
    engine::AudioDevice& audio = world().audio();
    const float dt = world().time().unscaledDeltaTime;
    const engine::Vec3 me = car.position;
    // Signed along z like a traffic car's direction * speed, so the difference of the two holds
    // for oncoming cars and for those going the same way.
    const float myVelocity = car.carSpeed * car.speedRate;

    // The nearest cars on the road, and a whoosh for each that went by close since last frame.
    struct Near {
        TrafficCar* car;
        float distance;
    };
    std::array<Near, 6> nearest{};
    size_t found = 0;
    const size_t wanted = passing_.size();
    for (size_t i = 0; i < traffic_.size(); ++i) {
        TrafficCar* t = traffic_[i].get();
        if (!t || !t->enabled() || !t->gameObject().activeInHierarchy()) {
            // Forgetting the side keeps a car that comes back elsewhere on the road from counting
            // as having gone by.
            lastAhead_[i] = 0.0f;
            continue;
        }
        const engine::Vec3 p = t->transform().position();
        const float ahead = p.z - me.z, across = p.x - me.x;
        const float closing = std::fabs(t->direction * t->speed - myVelocity);
        // A change of sign since last frame, say from 0.4 to -0.2. Landing exactly on 0 counts
        // too, and the stored 0 then prevents a second whoosh.
        const bool wentBy = (lastAhead_[i] > 0.0f && ahead <= 0.0f) || (lastAhead_[i] < 0.0f && ahead >= 0.0f);
        if (running && wentBy && std::fabs(across) < closePass && closing > 4.0f && whooshVolume > 0.0f) {
            // Closing at 20 gives half the level; anything under 12 is held at 0.3.
            const float level = whooshVolume * volume * std::clamp(closing / 40.0f, 0.3f, 1.0f);
            if (engine::VoiceId v = audio.play("Sounds/whoosh", level, false))
                audio.setPan(v, across < 0.0f ? -0.75f : 0.75f);
        }
        lastAhead_[i] = ahead;

        const float d = std::sqrt(ahead * ahead + across * across);
        // Comes after the side is recorded, so whooshes still work with no traffic voices at all.
        if (d > kHearTraffic || wanted == 0) continue;
        // Keep the `wanted` nearest, nearest first.
        size_t at = std::min(found, wanted);
        // Farther entries move one place down, and the last drops off when the list is full. With
        // room for 2 and cars at 10 and 30 m, one at 20 m replaces the one at 30.
        while (at > 0 && nearest[at - 1].distance > d) {
            if (at < wanted) nearest[at] = nearest[at - 1];
            --at;
        }
        if (at < wanted) {
            nearest[at] = {t, d};
            found = std::min(found + 1, wanted);
        }
    }

    auto chosen = [&](const TrafficCar* t) {
        for (size_t k = 0; k < found; ++k)
            if (nearest[k].car == t) return true;
        return false;
    };
    // A voice whose car is no longer among the nearest lets go, fading, before it takes another.
    for (Passing& p : passing_) {
        // The test on `fade` keeps a fade under way from starting over each frame.
        if (p.car && !chosen(p.car.get()) && p.fade <= 0.0f) p.fade = kLetGoSeconds;
        if (p.fade > 0.0f) {
            p.fade -= dt;
            if (p.fade <= 0.0f) {
                p.fade = 0.0f;
                p.car.reset(nullptr);
            }
        }
    }
    for (size_t k = 0; k < found; ++k) {
        TrafficCar* t = nearest[k].car;
        bool has = false;
        // A car whose voice is still fading counts as having one, so it never gets a second voice
        // meanwhile.
        for (const Passing& p : passing_) has = has || p.car.get() == t;
        if (has) continue;
        // Served nearest first; a car that finds no free voice tries again next frame.
        for (Passing& p : passing_)
            if (!p.car && p.fade <= 0.0f) {
                p.car.reset(t);
                break;
            }
    }

    for (Passing& p : passing_) {
        engine::LiveSound s;
        TrafficCar* t = p.car.get();
        if (t && p.fade <= 0.0f && running) {
            const engine::Vec3 pos = t->transform().position();
            const float ahead = pos.z - me.z, across = pos.x - me.x;
            // The lower bound keeps the division below finite when the car is right alongside.
            const float d = std::max(std::sqrt(ahead * ahead + across * across), 0.5f);
            // Speed along the line from us to it: positive while it draws away.
            const float relative = t->direction * t->speed - myVelocity;
            // The share of the relative speed that lies along the line between the cars. An
            // oncoming car closing at 60 straight ahead gives -60 and raises 70 Hz to about 85;
            // once behind it gives +60 and about 60 Hz.
            const float away = relative * ahead / d;
            s.pitchHz = p.baseHz * kSpeedOfSound / std::max(kSpeedOfSound + away, 100.0f);
            // Squared below: a quarter of passVolume at 8 m, a sixteenth at 24 m.
            const float near = 8.0f / (d + 8.0f);
            s.toneGain = passVolume * volume * near * near;
            s.noiseGain = s.toneGain * 0.5f;
            s.noiseLowHz = 200.0f;
            s.noiseHighHz = 1800.0f;
            s.brightness = 0.3f;
            s.pulse = 0.2f;
            s.pan = std::clamp(across / 6.0f, -0.9f, 0.9f);
        }
        audio.setLive(p.voice, s);
    }
}

// Called from both onDisable() and onDestroy(). Zeroing the ids and clearing passing_ leaves a
// second call nothing to stop, and engine_ at 0 also makes update() return early and lets
// onEnable() start again.
void CarSound::stopAll() {
    if (!gameObject().world()) return;
    engine::AudioDevice& audio = world().audio();
    for (engine::VoiceId* v : {&engine_, &road_, &wind_}) {
        if (*v) audio.stopLive(*v);
        *v = 0;
    }
    for (Passing& p : passing_)
        if (p.voice) audio.stopLive(p.voice);
    passing_.clear();
}

void CarSound::onDisable() { stopAll(); }
void CarSound::onDestroy() { stopAll(); }

void CarSound::describe(engine::TypeBuilder<CarSound>& t) {
    t.field("idleHz", &CarSound::idleHz)
        .field("topHz", &CarSound::topHz)
        .field("gears", &CarSound::gears)
        .field("shiftFall", &CarSound::shiftFall)
        .field("harmonics", &CarSound::harmonics)
        .field("pulseRatio", &CarSound::pulseRatio)
        .field("pulse", &CarSound::pulse)
        .field("brightness", &CarSound::brightness)
        .field("engineVolume", &CarSound::engineVolume)
        .field("intakeNoise", &CarSound::intakeNoise)
        .field("roadVolume", &CarSound::roadVolume)
        .field("windVolume", &CarSound::windVolume)
        .field("passVolume", &CarSound::passVolume)
        .field("whooshVolume", &CarSound::whooshVolume)
        .field("closePass", &CarSound::closePass)
        .field("trafficVoices", &CarSound::trafficVoices);
}

ENGINE_COMPONENT(CarSound)

} // namespace game
