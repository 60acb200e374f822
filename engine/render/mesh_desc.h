#pragma once
// What a mesh is made of, as data: a primitive with its size and offset, or an OBJ file.
#include "engine/core/math.h"

#include <string>

namespace engine {

enum class Primitive { Box, Cylinder, Wedge, Plane, Sphere, Quad, Obj };

struct MeshDesc {
    Primitive primitive = Primitive::Box;
    Vec3 size{1, 1, 1};      // full extents along x, y, z (cylinder: diameter x/z, height y)
    Vec3 offset{0, 0, 0};    // centre of the shape in the object's local space
    int segments = 12;       // round shapes
    int axis = 1;            // cylinder axis: 0 = x, 1 = y, 2 = z
    std::string objPath;     // Primitive::Obj: resource path of the .obj file
    bool operator==(const MeshDesc&) const = default;
    // Local-space bounds (min, max) of the shape; used by the visibility test.
    void bounds(Vec3& outMin, Vec3& outMax) const;
};

} // namespace engine
