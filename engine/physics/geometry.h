#pragma once
// Box geometry for the physics step and for ray queries: world-aligned bounds, oriented boxes,
// the separating-axis overlap test and the slab ray test.
#include "engine/core/math.h"

namespace engine {

// A world-aligned box, as centre and half-size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(const Vec3& p) const;
    bool intersects(const Bounds& o) const;
};

// A box turned with its object: centre, three orthonormal axes and the half-size along each.
struct OrientedBox {
    Vec3 center{0};
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    Vec3 half{0};

    // The world-aligned box that holds it.
    Bounds bounds() const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 closestPoint(const Vec3& p) const;
};

namespace geometry {
// True when the boxes overlap or touch (separating-axis test over the 15 candidate axes).
bool overlaps(const OrientedBox& a, const OrientedBox& b);
// Distance along a unit direction at which the ray enters the box. False when it misses, when
// the box lies behind the origin, or when the origin is already inside (the ray never enters).
bool rayEnters(const OrientedBox& box, const Vec3& origin, const Vec3& unitDir, float& distance);
} // namespace geometry

} // namespace engine
