#include "engine/render/mesh_desc.h"

#include <algorithm>

namespace engine {

void MeshDesc::bounds(Vec3& outMin, Vec3& outMax) const {
    Vec3 half = size * 0.5f;
    if (primitive == Primitive::Cylinder) {
        // size.y is the length along the axis; x/z the diameter across it.
        Vec3 h = half;
        if (axis == 0) h = Vec3(half.y, half.x, half.z);
        else if (axis == 2) h = Vec3(half.x, half.z, half.y);
        half = h;
    }
    if (primitive == Primitive::Plane || primitive == Primitive::Quad) half.y = 0.001f;
    const Vec3 row = step * float(std::max(count, 1) - 1);
    outMin = offset - half + glm::min(row, Vec3(0));
    outMax = offset + half + glm::max(row, Vec3(0));
}

} // namespace engine
