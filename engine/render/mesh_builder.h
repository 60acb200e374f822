#pragma once
// CPU geometry for a MeshDesc: a plain triangle list (no index buffer) with normals and UVs.
// No GL here, so the shapes can be checked in GL-free tests.
//
// Winding: each triangle (a, b, c) has cross(b − a, c − a) pointing out of the shape. In our
// left-handed frame such a triangle appears clockwise on screen, so the renderer culls with
// glFrontFace(GL_CW).
#include "engine/render/mesh_desc.h"

#include <vector>

namespace engine::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;   // three per triangle
    bool empty() const { return vertices.empty(); }
};

// Builds the shape. Flat shading gives every triangle its own face normal (the low-poly look);
// smooth keeps the shape's vertex normals (round shapes, OBJ normals). An OBJ that cannot be
// read is logged and gives an empty mesh.
MeshData buildMesh(const MeshDesc& desc, bool smooth);

// A box (every copy of a row) as one triangle strip: 14 corners a copy instead of 36, the copies
// joined by two repeated corners (triangles with no area). The strip's triangles are the box's
// faces, wound outward as the list's are (an odd triangle's first two corners swap places, as
// the GL draws a strip), and each corner carries the normal of the triangle it closes: drawn
// with flat inputs taken from a triangle's last corner, every face gets its own normal. Corners
// are placed bit for bit where the list's are. Empty for other shapes, a smooth box, and a box
// with a size that is not positive on every axis.
MeshData buildBoxStrip(const MeshDesc& desc, bool smooth);

// Whether the three corners of every triangle share one normal.
bool flatFaces(const MeshData& mesh);

// Any shape of flat faces (every triangle's corners share one normal) as one strip
// with the same rules: the list's own triangles, each wound as the list winds it and closed by
// a corner with its normal, chained where they share an edge, round a fan's middle by repeating
// it, and joined by two repeated corners elsewhere. Empty for other shapes, for more than 128
// triangles, and where the strip would be no shorter than the list.
MeshData stripOfFaces(const MeshData& list);

// The part of the surface between the planes p[axis] = from and p[axis] = to, with the
// triangles the planes cross cut along them (no caps: pieces of one surface, drawn side by
// side, make up the whole). A plane is only cut at when its flag says so, so a first or last
// piece keeps the far side whole. Two pieces cut at the same plane share its points bit for
// bit; positions, normals and texture coordinates are those of the whole triangle there.
MeshData sliceMesh(const MeshData& mesh, int axis, float from, float to, bool cutFrom, bool cutTo);

// Parses OBJ text (v, vn, vt, f; polygons are fanned into triangles, negative indices count
// from the end). `name` only labels log lines.
MeshData parseObj(const std::string& text, const std::string& name, bool smooth);

} // namespace engine::render
