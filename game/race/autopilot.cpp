#include "game/race/autopilot.h"

#include "engine/input/input_state.h"
#include "engine/scene/world.h"
#include "game/race/input_controller.h"
#include "game/race/player_car.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
constexpr float kCarWidth = 2.3f;      // two half-widths and a little room
constexpr float kCarLength = 5.0f;     // bumper to bumper, ours plus theirs, roughly
constexpr float kHorizon = 4.0f;       // seconds ahead worth thinking about
constexpr float kLateralSpeed = 3.0f;  // how fast a car of ours moves across, roughly
constexpr int kCandidates = 13;
constexpr float kSwitchMargin = 1.0f;  // a new lane must be this much better (no dithering)
constexpr float kBrakeCost = 25.0f;    // the best lane still this bad: slow down

void hold(engine::InputState& in, engine::Key key, bool down) {
    const size_t k = size_t(key);
    if (down && !in.held[k]) in.pressed[k] = true;
    in.held[k] = down;
}
} // namespace

float Autopilot::laneCost(float x, float px, float speed, const engine::Vec3& self) const {
    float cost = 0.3f * std::fabs(x - px) + 0.1f * std::fabs(x);
    const float lo = std::min(x, px) - kCarWidth, hi = std::max(x, px) + kCarWidth;
    for (const Other& o : others_) {
        const float dz = o.position.z - self.z;
        if (dz < -kCarLength) continue;  // behind
        const bool inLane = std::fabs(o.position.x - x) < kCarWidth;
        const bool inPath = o.position.x > lo && o.position.x < hi;
        if (dz < kCarLength) {  // alongside: no room to move through it
            if (inLane || inPath) cost += 100;
            continue;
        }
        const float closing = std::max(speed - o.vz, 0.5f);
        const float ttc = (dz - kCarLength) / closing;
        if (ttc > kHorizon) continue;
        if (inLane) cost += 50.0f / (ttc + 0.3f);
        else if (inPath && std::fabs(o.position.x - px) / kLateralSpeed > ttc) cost += 30.0f / (ttc + 0.3f);
    }
    return cost;
}

void Autopilot::drive(engine::World& world) {
    engine::InputState& in = world.input();
    engine::GameObject* player = world.findWithTag("Player");
    if (!player) return;
    const long long frame = world.time().frameCount;
    const engine::Vec3 self = player->transform().position();
    float dt = world.time().deltaTime;
    if (lastFrame_ >= 0 && dt > 1e-5f) speed_ = (self.z - lastSelf_.z) / dt;
    lastSelf_ = self;
    lastFrame_ = frame;
    if (dt <= 1e-5f) return;  // paused or over: keep whatever is held

    if (const PlayerCar* car = player->getComponent<PlayerCar>()) halfWidth_ = car->maxPos;

    // What is on the road, and how fast each thing moves along it.
    others_.clear();
    std::unordered_map<const engine::GameObject*, Seen> now;
    for (engine::GameObject* t : world.findGameObjectsWithTag("TrafficCar")) {
        Seen s;
        s.position = t->transform().position();
        s.frame = frame;
        auto it = seen_.find(t);
        if (it != seen_.end()) s.vz = (s.position.z - it->second.position.z) / dt;
        now[t] = s;
        others_.push_back({s.position, s.vz});
    }
    seen_ = std::move(now);

    float best = targetX_, bestCost = laneCost(targetX_, self.x, speed_, self);
    for (int i = 0; i < kCandidates; ++i) {
        const float x = -halfWidth_ + 2 * halfWidth_ * float(i) / float(kCandidates - 1);
        const float c = laneCost(x, self.x, speed_, self);
        if (c + kSwitchMargin < bestCost) { best = x; bestCost = c; }
    }
    targetX_ = std::clamp(best, -halfWidth_, halfWidth_);
    braking_ = bestCost > kBrakeCost && speed_ > 3;

    const float err = targetX_ - self.x;
    const float steer = std::clamp(err * 1.5f, -1.0f, 1.0f);
    bool tilt = false;
    if (engine::GameObject* main = world.findWithTag("MAIN"))
        if (const InputController* ic = main->getComponent<InputController>()) tilt = ic->inputType == 0;
    if (tilt) {
        // The same steering the phone would give when held at that angle.
        in.acceleration.x = steer * 0.5f;
        hold(in, engine::Key::Left, false);
        hold(in, engine::Key::Right, false);
    } else {
        hold(in, engine::Key::Left, err < -0.2f);
        hold(in, engine::Key::Right, err > 0.2f);
    }
    hold(in, engine::Key::Up, !braking_);
    hold(in, engine::Key::Down, braking_);
}

} // namespace game
