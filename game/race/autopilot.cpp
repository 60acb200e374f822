#include "game/race/autopilot.h"

#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "game/race/input_controller.h"
#include "game/race/player_car.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
constexpr float kMargin = 0.35f;       // room kept beside another car
constexpr float kHorizon = 4.0f;       // seconds ahead worth thinking about
constexpr float kLateralSpeed = 3.0f;  // how fast a car moves across, roughly
constexpr int kCandidates = 17;
constexpr float kSwitchMargin = 4.0f;  // a new lane must be this much better (no dithering)
constexpr float kBrakeMargin = 0.5f;     // seconds to spare before the car in front
constexpr float kLiftMargin = 1.5f;
constexpr float kAssumedBraking = 7.0f;  // units/s² a car sheds under the brake, about
constexpr float kBrakeCost = 60.0f;      // every lane this bad: slow down anyway
constexpr float kBrakeCostGap = 40.0f;   // ... when the car in front is this close
constexpr float kSightLimit = 120.0f;    // traffic further off is not in view yet
constexpr float kReactionTime = 2.2f;  // keep the visible road ahead at least this many seconds

void hold(engine::InputState& in, engine::Key key, bool down) {
    const size_t k = size_t(key);
    if (down && !in.held[k]) in.pressed[k] = true;
    in.held[k] = down;
}

// Half the footprint of an object's solid box, as it looks on the road.
bool footprint(const engine::GameObject& o, float& halfWidth, float& halfLength) {
    for (auto* box : o.getComponents<engine::BoxCollider>()) {
        if (box->isTrigger) continue;
        const engine::Vec3 s = box->size * o.transform().lossyScale();
        halfWidth = std::fabs(s.x) * 0.5f;
        halfLength = std::fabs(s.z) * 0.5f;
        return true;
    }
    return false;
}
} // namespace

float Autopilot::laneCost(float x, float px, float speed, const engine::Vec3& self) const {
    float cost = 0.3f * std::fabs(x - px) + 0.1f * std::fabs(x);
    for (const Other& o : others_) {
        const float reachX = o.halfWidth + selfHalfWidth_ + kMargin;
        const float reachZ = o.halfLength + selfHalfLength_ + 0.5f;
        const float dz = o.position.z - self.z;
        if (dz < -reachZ) continue;  // behind
        const bool inLane = std::fabs(o.position.x - x) < reachX;
        const bool inPath = o.position.x > std::min(x, px) - reachX && o.position.x < std::max(x, px) + reachX;
        if (dz < reachZ) {  // alongside: no room to move through it
            if (inLane || inPath) cost += 100;
            continue;
        }
        const float closing = std::max(speed - o.vz, 0.5f);
        const float ttc = (dz - reachZ) / closing;
        if (ttc > kHorizon) continue;
        if (inLane) cost += 50.0f / (ttc + 0.3f);
        else if (inPath && std::fabs(o.position.x - px) / kLateralSpeed > ttc) cost += 30.0f / (ttc + 0.3f);
    }
    return cost;
}

float Autopilot::nearestAhead(float x, const engine::Vec3& self, float& gap, float& closing) const {
    float best = std::numeric_limits<float>::infinity();
    gap = std::numeric_limits<float>::infinity();
    closing = 0;
    for (const Other& o : others_) {
        const float reachX = o.halfWidth + selfHalfWidth_ + kMargin * 0.5f;
        const float reachZ = o.halfLength + selfHalfLength_ + 0.5f;
        const float dz = o.position.z - self.z;
        // Braking only helps against what drives our way; oncoming cars are dodged.
        if (dz < 0 || o.vz < -1 || std::fabs(o.position.x - x) >= reachX) continue;
        const float c = speed_ - o.vz;
        if (c <= 0) continue;
        const float g = std::max(dz - reachZ, 0.0f);
        if (g / c < best) { best = g / c; gap = g; closing = c; }
    }
    return best;
}

void Autopilot::drive(engine::World& world) {
    engine::InputState& in = world.input();
    engine::GameObject* player = world.findWithTag("Player");
    if (!player) return;
    const long long frame = world.time().frameCount;
    const engine::Vec3 self = player->transform().position();
    const float dt = world.time().deltaTime;
    if (lastFrame_ >= 0 && dt > 1e-5f) speed_ = (self.z - lastSelf_.z) / dt;
    lastSelf_ = self;
    lastFrame_ = frame;
    if (dt <= 1e-5f) return;  // paused or over: keep whatever is held

    // What the road looks like from the driver's seat: the car's reach across it and its size.
    if (const PlayerCar* car = player->getComponent<PlayerCar>()) halfWidth_ = car->maxPos;
    footprint(*player, selfHalfWidth_, selfHalfLength_);

    // What is on the road, and how fast each thing moves along it.
    others_.clear();
    float seenAhead = 0, oncoming = 0;
    std::unordered_map<const engine::GameObject*, Seen> now;
    for (engine::GameObject* t : world.findGameObjectsWithTag("TrafficCar")) {
        Seen s;
        s.position = t->transform().position();
        s.frame = frame;
        auto it = seen_.find(t);
        if (it != seen_.end() && it->second.frame == frame - 1) s.vz = (s.position.z - it->second.position.z) / dt;
        now[t] = s;
        Other o{s.position, s.vz, 0.95f, 2.3f};
        footprint(*t, o.halfWidth, o.halfLength);
        others_.push_back(o);
        seenAhead = std::max(seenAhead, s.position.z - self.z);
        if (s.position.z > self.z) oncoming = std::max(oncoming, -s.vz);
    }
    seen_ = std::move(now);

    float best = targetX_, bestCost = laneCost(targetX_, self.x, speed_, self);
    for (int i = 0; i < kCandidates; ++i) {
        const float x = -halfWidth_ + 2 * halfWidth_ * float(i) / float(kCandidates - 1);
        const float c = laneCost(x, self.x, speed_, self);
        if (c + kSwitchMargin < bestCost) { best = x; bestCost = c; }
    }
    targetX_ = std::clamp(best, -halfWidth_, halfWidth_);
    const float err = targetX_ - self.x;

    // Brake when the car in front would be reached before the move out of its way is done and
    // the gap no longer covers the stopping distance; lift off a little earlier.
    float gap = 0, closing = 0;
    const float ahead = nearestAhead(self.x, self, gap, closing);
    const bool leaving = std::fabs(err) > 0.5f && std::fabs(err) / kLateralSpeed + kBrakeMargin < ahead;
    const float stopping = closing * closing / (2 * kAssumedBraking);
    braking_ = speed_ > 3 && ((!leaving && gap < stopping + closing * kBrakeMargin) || (bestCost > kBrakeCost && gap < kBrakeCostGap));
    // No faster than the visible road allows a reaction to, oncoming traffic closing in too.
    const float comfortable = std::max(12.0f, std::min(seenAhead, kSightLimit) / kReactionTime - oncoming);
    const bool throttle = !braking_ && speed_ < comfortable && (leaving || gap > stopping + closing * kLiftMargin);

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
        hold(in, engine::Key::Left, err < -0.15f);
        hold(in, engine::Key::Right, err > 0.15f);
    }
    hold(in, engine::Key::Up, throttle);
    hold(in, engine::Key::Down, braking_);
}

} // namespace game
