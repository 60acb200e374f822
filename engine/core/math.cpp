/*
 * Scalar, colour and rotation helpers that take degrees and convert to radians only around the
 * trigonometric calls. The interpolations pass t through clamp01, so they stop at their ends
 * instead of extrapolating. euler and eulerAngles depend on one rotation order: changing the
 * product in the first invalidates the matrix elements read by the second.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine::math {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float wrapAngle(float d) {
    // fmod keeps the sign and leaves less than a full turn, so one correction suffices: 270
    // becomes -90, and -180 becomes 180.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) {
    float delta = wrapAngle(b - a);
    // Not wrapped again: from 350 to 10 the delta is 20, so halfway gives 360.
    return a + delta * clamp01(t);
}

float pingPong(float t, float length) {
    if (length <= 0) return 0;
    float period = length * 2;
    float m = std::fmod(t, period);
    if (m < 0) m += period;
    return m <= length ? m : period - m;
}

float moveTowards(float c, float t, float d) {
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat euler(const Vec3& d) {
    // Applied to a vector: z first, then x, then y  =>  q = qy * qx * qz.
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 eulerAngles(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Matrix of R = Ry * Rx * Rz; element m[col][row].
    glm::mat3 m = glm::mat3_cast(q);
    // R[1][2] (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push this just past 1, where asin returns NaN.
    sx = clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Angles within 0.0001 of a full turn become 0, so a tiny negative one does not read as nearly
    // 360.
    auto pos = [](float r) { float d = r * kRad2Deg; d = std::fmod(d, 360.0f); if (d < 0) d += 360.0f; if (d >= 359.9999f) d = 0; return d; };
    return {pos(x), pos(y), pos(z)};
}

} // namespace engine::math
