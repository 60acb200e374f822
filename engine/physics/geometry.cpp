/*
 * Tests boxes against points, other boxes and rays by projecting onto box axes and comparing
 * distances with half-sizes. The dot products serve directly as lengths, so the axes must be
 * orthonormal and the half-sizes non-negative.
 */
#include "engine/physics/geometry.h"

#include <cmath>
#include <utility>

namespace engine {

bool Bounds::contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds OrientedBox::bounds() const {
    // Each axis adds its reach to every world direction: a cube of half-size 1 turned 45 degrees
    // about y reaches about 0.707 + 0.707 = 1.414 along x.
    Vec3 e = glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
    return {center, e};
}

Vec3 OrientedBox::closestPoint(const Vec3& p) const {
    Vec3 d = p - center;
    Vec3 q = center;
    // Clamping each local coordinate leaves an inside point where it is and pulls an outside one
    // to the surface.
    for (int i = 0; i < 3; ++i) q += axis[i] * math::clamp(glm::dot(d, axis[i]), -half[i], half[i]);
    return q;
}

namespace geometry {

bool overlaps(const OrientedBox& a, const OrientedBox& b) {
    // In a's frame: R[i][j] = a.axis[i]·b.axis[j]. The epsilon keeps the edge-edge axes sound
    // when two edges are parallel and their cross product is near zero.
    constexpr float kEps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;

    for (int i = 0; i < 3; ++i) {  // a's face normals
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        // Strictly greater, so boxes that just touch are not separated by this axis.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {  // b's face normals
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {  // edge × edge
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            // Centre distance along a.axis[i] × b.axis[j], written in a's frame. That axis is not
            // normalised, but ra and rb carry the same scale, so the comparison holds.
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

bool rayEnters(const OrientedBox& box, const Vec3& origin, const Vec3& dir, float& distance) {
    const Vec3 rel = origin - box.center;
    float tNear = -INFINITY, tFar = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, box.axis[i]);
        const float v = glm::dot(dir, box.axis[i]);
        const float h = box.half[i];
        // Dividing by a zero v could give NaN, so a parallel ray is settled by its offset alone.
        if (std::fabs(v) < 1e-9f) {
            if (std::fabs(o) > h) return false;  // parallel to this slab and outside it
            continue;
        }
        // From z = -5 along +z, a box of half-size 1 at the origin gives 4 and 6.
        float t1 = (-h - o) / v, t2 = (h - o) / v;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) tNear = t1;
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return false;
    }
    // An origin exactly on the face it enters through gives 0 and still counts.
    if (tNear < 0) return false;  // behind, or the origin is inside
    distance = tNear;
    return true;
}

} // namespace geometry
} // namespace engine
