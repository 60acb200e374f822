#pragma once
// What a mesh is made of, as data: a primitive with its size and offset, or an OBJ file.
//   Box       size = extents along x, y, z.
//   Cylinder  size.y = length along the axis, size.x / size.z = diameters across it (before the
//             axis turn: axis 0 lays it along x, 2 along z).
//   Wedge     a box whose top slopes: full height at the −z end, zero height at the +z end.
//   Plane     in the xz plane, facing +y (size.x × size.z).
//   Quad      in the xy plane, facing −z (size.x × size.y): sprites and blob shadows.
//   Sphere    an ellipsoid with diameters size.
//   Obj       assets/<objPath>.obj, its coordinates multiplied by size.
// Any of them may be a row of `count` equal copies, each `step` on from the one before (the
// dashes of a lane line, a facade's floors of windows): one mesh, drawn as one.
#include "engine/core/math.h"

#include <string>

namespace engine {

enum class Primitive { Box, Cylinder, Wedge, Plane, Sphere, Quad, Obj };

inline constexpr int kMaxRowCopies = 256;

struct MeshDesc {
    Primitive primitive = Primitive::Box;
    Vec3 size{1, 1, 1};      // full extents along x, y, z (cylinder: diameter x/z, height y)
    Vec3 offset{0, 0, 0};    // centre of the shape in the object's local space
    int segments = 12;       // round shapes
    int axis = 1;            // cylinder axis: 0 = x, 1 = y, 2 = z
    std::string objPath;     // Primitive::Obj: resource path of the .obj file
    int count = 1;           // copies in the row
    Vec3 step{0, 0, 0};      // from one copy's place to the next one's, in local space
    bool operator==(const MeshDesc&) const = default;
    // Local-space bounds (min, max) of the shape, every copy of a row included; used by the
    // visibility test.
    void bounds(Vec3& outMin, Vec3& outMax) const;
};

} // namespace engine
