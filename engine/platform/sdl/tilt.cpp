#include "engine/platform/sdl/tilt.h"

#include <algorithm>
#include <cmath>

namespace engine::tilt {

Vec3 fromAccelerometer(const float reading[3], Orientation orientation) {
    constexpr float kG = 9.80665f;
    float x = reading[0], y = reading[1];
    float sx = x, sy = y;  // reading along the screen's right and up
    switch (orientation) {
    case Orientation::Portrait: break;
    case Orientation::PortraitFlipped: sx = -x; sy = -y; break;
    case Orientation::Landscape: sx = -y; sy = x; break;         // device's right side is up
    case Orientation::LandscapeFlipped: sx = y; sy = -x; break;  // device's left side is up
    }
    // The sensor reads the push against gravity; the game wants gravity's own direction.
    return Vec3(-sx, -sy, -reading[2]) / kG;
}

float stepEmulated(float current, float target, float dt) {
    target = std::clamp(target, -1.0f, 1.0f);
    return math::moveTowards(current, target, kEmulatedRate * std::max(dt, 0.0f));
}

Vec3 emulatedVector(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    float rest = std::sqrt(std::max(0.0f, 1 - x * x)) * 0.70710678f;
    return Vec3(x, -rest, -rest);
}

} // namespace engine::tilt
