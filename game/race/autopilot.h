#pragma once
// A demo driver for tests, benchmarks and the soak run. It only looks at the scene the way a
// player looks at the screen (where the player's car and the traffic are) and only touches the
// input devices: held Up/Down/Left/Right keys, or the tilt when tilt steering is on.
#include "engine/core/math.h"

#include <unordered_map>
#include <vector>

namespace engine {
class World;
class GameObject;
}

namespace game {

class Autopilot {
public:
    // Writes this frame's input; call before the frame, after the devices were read.
    void drive(engine::World& world);

    // The lane it is heading for and whether it brakes (for tests and debugging).
    float targetX() const { return targetX_; }
    bool braking() const { return braking_; }

private:
    struct Seen {
        engine::Vec3 position{0};
        long long frame = -1;
        float vz = 0;   // estimated speed along the road
    };
    float laneCost(float x, float px, float speed, const engine::Vec3& self) const;
    // Seconds until the car ahead at that x is reached (infinite when none closes in), with
    // the gap to it and the closing speed.
    float nearestAhead(float x, const engine::Vec3& self, float& gap, float& closing) const;

    struct Other { engine::Vec3 position; float vz; float halfWidth; float halfLength; };
    std::vector<Other> others_;
    std::unordered_map<const engine::GameObject*, Seen> seen_;
    engine::Vec3 lastSelf_{0};
    long long lastFrame_ = -1;
    float speed_ = 0;
    float targetX_ = 0;
    bool braking_ = false;
    float halfWidth_ = 3;       // how far across the road the car can go
    float selfHalfWidth_ = 0.9f;
    float selfHalfLength_ = 2.2f;
};

} // namespace game
