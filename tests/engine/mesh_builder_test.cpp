// Shapes built on the CPU: every face must point outwards (the renderer culls back faces and
// lights by these normals) and fill the bounds the visibility test uses.
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

struct ShapeCase {
    const char* name;
    MeshDesc desc;
};

MeshDesc shape(Primitive p, Vec3 size, int axis = 1) {
    MeshDesc d;
    d.primitive = p;
    d.size = size;
    d.axis = axis;
    d.offset = {1, -2, 3};
    return d;
}

TEST(MeshBuilder, FacesPointOutwardAndFillTheBounds) {
    const ShapeCase cases[] = {
        {"box", shape(Primitive::Box, {2, 1, 4})},
        {"wedge", shape(Primitive::Wedge, {2, 1, 3})},
        {"cylinder y", shape(Primitive::Cylinder, {1, 3, 2})},
        {"cylinder x", shape(Primitive::Cylinder, {1, 3, 2}, 0)},
        {"cylinder z", shape(Primitive::Cylinder, {1, 3, 2}, 2)},
        {"sphere", shape(Primitive::Sphere, {2, 1, 3})},
    };
    for (const auto& c : cases) {
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (smooth ? " smooth" : " flat"));
            MeshData m = buildMesh(c.desc, smooth);
            ASSERT_FALSE(m.empty());
            ASSERT_EQ(m.vertices.size() % 3, 0u);
            Vec3 lo(1e9f), hi(-1e9f);
            // The shapes are convex, so each face's normal points away from the middle of
            // its bounds (for the wedge, the middle of the tall end's half).
            Vec3 want, wantHi;
            c.desc.bounds(want, wantHi);
            Vec3 middle = (want + wantHi) * 0.5f;
            if (c.desc.primitive == Primitive::Wedge) middle += Vec3(0, -0.25f, -0.5f);
            int inward = 0;
            for (size_t i = 0; i < m.vertices.size(); i += 3) {
                const Vec3 &a = m.vertices[i].position, &b = m.vertices[i + 1].position, &d = m.vertices[i + 2].position;
                Vec3 n = glm::cross(b - a, d - a);
                Vec3 centroid = (a + b + d) / 3.0f;
                inward += glm::dot(n, centroid - middle) <= 0;
                inward += glm::dot(m.vertices[i].normal, n) <= 0;
                for (const Vec3& p : {a, b, d}) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
            }
            EXPECT_EQ(inward, 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(lo[k], want[k], 1e-4f) << "axis " << k;
                EXPECT_NEAR(hi[k], wantHi[k], 1e-4f) << "axis " << k;
            }
        }
    }
}

TEST(MeshBuilder, FlatShapesFaceTheirDocumentedSide) {
    MeshData plane = buildMesh(shape(Primitive::Plane, {2, 1, 2}), false);
    MeshData quad = buildMesh(shape(Primitive::Quad, {2, 2, 1}), false);
    ASSERT_EQ(plane.vertices.size(), 6u);
    ASSERT_EQ(quad.vertices.size(), 6u);
    for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    for (const auto& v : quad.vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

TEST(MeshBuilder, RoundShapesAreFacetedUnlessSmooth) {
    MeshData flat = buildMesh(shape(Primitive::Sphere, {1, 1, 1}), false);
    MeshData smooth = buildMesh(shape(Primitive::Sphere, {1, 1, 1}), true);
    auto sameNormalsPerTriangle = [](const MeshData& m) {
        for (size_t i = 0; i < m.vertices.size(); i += 3)
            if (m.vertices[i].normal != m.vertices[i + 1].normal) return false;
        return true;
    };
    EXPECT_TRUE(sameNormalsPerTriangle(flat));
    EXPECT_FALSE(sameNormalsPerTriangle(smooth));
}

TEST(ObjParser, FansPolygonsAndResolvesRelativeIndices) {
    const char* obj =
        "# a unit square and a triangle\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "vn 0 0 -1\n"
        "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
        "f -4 -3 -2\n";
    MeshData m = parseObj(obj, "test", true);
    ASSERT_EQ(m.vertices.size(), 9u);  // quad → 2 triangles, plus 1
    EXPECT_EQ(m.vertices[4].position, Vec3(1, 1, 0));
    EXPECT_EQ(m.vertices[4].uv, Vec2(1, 1));
    EXPECT_EQ(m.vertices[0].normal, Vec3(0, 0, -1));             // from the file
    EXPECT_NEAR(std::fabs(m.vertices[8].normal.z), 1.0f, 1e-5f);  // averaged
    EXPECT_EQ(m.vertices[6].position, Vec3(0, 0, 0));
}

TEST(ObjParser, SkipsAndReportsBrokenLines) {
    log::Capture capture;
    MeshData m = parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 x\nf 1 2 3\nf 1 2 9\nf 1 2\nf 0 1 2\n", "broken", false);
    EXPECT_EQ(m.vertices.size(), 3u);
    EXPECT_TRUE(capture.contains("broken"));
    EXPECT_TRUE(capture.contains("4 malformed"));
}

TEST(MeshBuilder, MissingObjFileIsLoggedAndEmpty) {
    log::Capture capture;
    MeshDesc d;
    d.primitive = Primitive::Obj;
    d.objPath = "Meshes/no_such_mesh";
    EXPECT_TRUE(buildMesh(d, false).empty());
    EXPECT_TRUE(capture.contains("no_such_mesh"));
}

} // namespace
} // namespace engine::render
