#pragma once
// Device tilt in the phone convention the game reads: x from −1 (tilted left) to 1 (tilted
// right), in units of g, the screen facing the player. Pure functions, so they are tested
// without a device.
#include "engine/core/math.h"

namespace engine::tilt {

// How the screen is turned relative to the device's natural (portrait) orientation.
enum class Orientation { Portrait, PortraitFlipped, Landscape, LandscapeFlipped };

// An accelerometer reading (m/s², SDL's axes: +x right, +y up, +z towards the player in the
// natural orientation, reading +g upwards at rest) turned into screen axes and the phone
// convention (gravity's direction in g, so a phone lying flat reads z = −1).
Vec3 fromAccelerometer(const float reading[3], Orientation orientation);

// Emulated tilt for machines without a sensor: the value eases towards `target` (−1..1) at
// kEmulatedRate per second, like a phone turned in two hands rather than snapped.
constexpr float kEmulatedRate = 3.0f;
float stepEmulated(float current, float target, float dt);
// The full vector for an emulated x: held at 45° facing the player, length 1.
Vec3 emulatedVector(float x);

} // namespace engine::tilt
