#pragma once
// Maths of the game's frame: y up, the road along +z, +x on the right of the screen
// (left-handed). Angles in degrees; Euler (x, y, z) rotates about z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

float clamp(float v, float lo, float hi);
float clamp01(float v);
// a + (b − a)·t with t clamped to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Color lerp(const Color& a, const Color& b, float t);
// Interpolates between two angles (degrees) the shorter way round.
float lerpAngle(float a, float b, float t);
// Triangle wave: 0 → length → 0 as t grows.
float pingPong(float t, float length);
// Moves current towards target by at most maxDelta.
float moveTowards(float current, float target, float maxDelta);
// Angle wrapped into (−180, 180].
float wrapAngle(float degrees);

// Rotation from Euler angles in degrees (z, then x, then y).
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of euler().
Vec3 eulerAngles(const Quat& q);
// Rotation by `degrees` about a unit axis.
Quat angleAxis(float degrees, const Vec3& axis);

inline Vec3 forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 up(const Quat& q) { return q * Vec3(0, 1, 0); }
inline Vec3 right(const Quat& q) { return q * Vec3(1, 0, 0); }
} // namespace math

} // namespace engine
