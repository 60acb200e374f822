#pragma once
// The sound bed of a run, on the player's car beside PlayerCar: the engine (pitch and colour
// from the speed through a simple gearbox, loudness from the throttle), road and wind noise
// that rise with speed, a whoosh to the side of a car passed close, and a faint doppler of the
// nearest traffic going by. The engine is cut while the car is crashed and whenever the game
// stands still (pause, run over, the tutorial's freezes); the global audio pause silences all
// of it. Everything plays at the car's sound volume (its AudioSource's, which the race
// controller sets from "SoundVolume"). The one-shot throttle and brake clips stay PlayerCar's.
//
// Data (per car class, written by tools/gen_cars.py):
//   { "type": "CarSound", "idleHz": 45, "topHz": 210, "gears": 5, "shiftFall": 0.55,
//     "harmonics": [1, 0.6, ...], "pulseRatio": 0.5, "pulse": 0.3, "brightness": 0.4,
//     "engineVolume": 0.5, "intakeNoise": 0.1, "roadVolume": 0.25, "windVolume": 0.2,
//     "passVolume": 0.2, "whooshVolume": 0.6 }
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <array>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class PlayerCar;
class TrafficCar;

class CarSound : public engine::Component {
public:
    float idleHz = 45;        // engine tone at standstill
    float topHz = 210;        // at the top of each gear, just before a shift
    int gears = 5;            // the top speed is reached in the last one
    float shiftFall = 0.55f;  // after a shift the revs start again from this share of the range
    std::vector<float> harmonics{1.0f, 0.6f, 0.45f, 0.3f, 0.22f, 0.15f, 0.1f, 0.07f};
    float pulseRatio = 0.5f;  // firing pulse at this fraction of the tone
    float pulse = 0.3f;       // its depth
    float brightness = 0.4f;  // colour at idle; throttle and revs open it further
    float engineVolume = 0.5f;
    float intakeNoise = 0.1f;  // breath of the intake over the tone, with the throttle
    float roadVolume = 0.25f;
    float windVolume = 0.2f;
    float passVolume = 0.2f;   // a traffic car at its closest
    float whooshVolume = 0.6f;
    float closePass = 3.2f;    // metres across within which a car going by whooshes
    int trafficVoices = 3;     // the nearest cars heard at once

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The gearbox: the gear and the share of the rev range (0 idle .. 1 shift) at a speed, as
    // a share of the car's top speed. Upshifts at the top of a gear, downshifts a little under
    // its bottom so the gear does not hunt.
    struct Revs {
        int gear = 0;
        float rev = 0;
    };
    Revs revsAt(float speedShare, int currentGear) const;
    // The engine's pitch for a share of the rev range.
    float pitchFor(float rev) const { return idleHz + (topHz - idleHz) * rev; }
    int gear() const { return gear_; }

    static void describe(engine::TypeBuilder<CarSound>& t);

private:
    struct Passing {
        engine::Ref<TrafficCar> car;
        engine::VoiceId voice = 0;
        float baseHz = 80;
        float fade = 0;  // seconds left of a voice letting go of its car
    };

    void startVoices();
    void stopAll();
    float soundVolume() const;
    void followTraffic(float volume, bool running);

    engine::Ref<PlayerCar> car_;
    engine::Ref<engine::AudioSource> source_;
    std::vector<engine::Ref<TrafficCar>> traffic_;
    std::vector<float> lastAhead_;  // each traffic car's last distance ahead (z), for the whoosh
    std::vector<Passing> passing_;
    engine::VoiceId engine_ = 0, road_ = 0, wind_ = 0;
    int gear_ = 0;
    bool started_ = false;
    float load_ = 0;      // the throttle, eased
    float shiftDip_ = 0;  // seconds left of the dip in loudness at a shift
};

} // namespace game
