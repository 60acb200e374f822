// Shapes built on the CPU: every face must point outwards (the renderer culls back faces and
// lights by these normals) and fill the bounds the visibility test uses.
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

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

TEST(MeshBuilder, RowsAreCopiesAStepApartWithinTheirBounds) {
    struct Case { const char* name; MeshDesc desc; int count; Vec3 step; };
    const Case cases[] = {
        {"boxes along z", shape(Primitive::Box, {0.1f, 0.01f, 3}), 10, {0, 0, 9.4f}},
        {"cylinders back along x", shape(Primitive::Cylinder, {1, 3, 2}, 2), 3, {-2.5f, 0, 0}},
        {"bands up a facade", shape(Primitive::Box, {0.06f, 1.3f, 12}), 4, {0, 3.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData one = buildMesh(c.desc, false);
        MeshDesc rowDesc = c.desc;
        rowDesc.count = c.count;
        rowDesc.step = c.step;
        const MeshData row = buildMesh(rowDesc, false);
        ASSERT_EQ(row.vertices.size(), one.vertices.size() * size_t(c.count));
        Vec3 lo, hi, got(1e9f), gotHi(-1e9f);
        rowDesc.bounds(lo, hi);
        for (size_t i = 0; i < row.vertices.size(); ++i) {
            const MeshVertex& v = row.vertices[i];
            const MeshVertex& u = one.vertices[i % one.vertices.size()];
            const float copy = float(i / one.vertices.size());
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.position[k], u.position[k] + c.step[k] * copy, 1e-4f);
            EXPECT_EQ(v.normal, u.normal);
            EXPECT_EQ(v.uv, u.uv);
            got = glm::min(got, v.position);
            gotHi = glm::max(gotHi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], lo[k], 1e-4f) << "axis " << k;
            EXPECT_NEAR(gotHi[k], hi[k], 1e-4f) << "axis " << k;
        }
    }
}

// A strip's triangles as the GL draws them: an odd one with its first two corners swapped, the
// ones with no area dropped; each with the normal of the corner that closes it (its flat inputs').
struct Drawn { Vec3 a, b, c, normal; };
std::vector<Drawn> drawnTriangles(const MeshData& strip) {
    std::vector<Drawn> out;
    for (size_t i = 0; i + 2 < strip.vertices.size(); ++i) {
        const Vec3& a = strip.vertices[i % 2 ? i + 1 : i].position;
        const Vec3& b = strip.vertices[i % 2 ? i : i + 1].position;
        const MeshVertex& last = strip.vertices[i + 2];
        if (a != b && b != last.position && a != last.position) out.push_back({a, b, last.position, last.normal});
    }
    return out;
}

// The strip is drawn instead of the list wherever every input but the place is flat (taken from
// a triangle's last corner), so it must make the same faces, wound outward, each closed by a
// corner with the face's own normal, from the list's own corners.
TEST(MeshBuilder, ABoxStripMakesTheListsFacesFromItsCorners) {
    struct Case { const char* name; MeshDesc desc; int count; Vec3 step; };
    const Case cases[] = {
        {"one box", shape(Primitive::Box, {2, 1, 4}), 1, {}},
        {"dashes along z", shape(Primitive::Box, {0.1f, 0.01f, 3}), 10, {0, 0, 9.4f}},
        {"bands up a facade", shape(Primitive::Box, {0.06f, 1.3f, 12}), 4, {0, 3.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshDesc desc = c.desc;
        desc.count = c.count;
        desc.step = c.step;
        const MeshData list = buildMesh(desc, false), strip = buildBoxStrip(desc, false);
        EXPECT_EQ(strip.vertices.size(), size_t(c.count) * 16 - 2);
        struct Face { Vec3 normal; double area = 0; };
        std::vector<Face> listFaces, stripFaces;
        auto addTo = [](std::vector<Face>& faces, const Vec3& normal, double area) {
            auto f = std::find_if(faces.begin(), faces.end(), [&](const Face& g) { return g.normal == normal; });
            if (f == faces.end()) f = faces.insert(faces.end(), {normal, 0.0});
            f->area += area;
        };
        for (size_t i = 0; i < list.vertices.size(); i += 3) {
            const Vec3 n = glm::cross(list.vertices[i + 1].position - list.vertices[i].position,
                                      list.vertices[i + 2].position - list.vertices[i].position);
            addTo(listFaces, list.vertices[i].normal, glm::length(n) * 0.5);
        }
        std::vector<std::vector<Vec3>> seen;
        const std::vector<Drawn> drawn = drawnTriangles(strip);
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            const Vec3 n = glm::cross(d.b - d.a, d.c - d.a);
            EXPECT_GT(glm::dot(glm::normalize(n), d.normal), 0.9999f) << "triangle " << i << " wound inward or lit by another face";
            std::vector<Vec3> corners{d.a, d.b, d.c};
            for (const Vec3& p : corners)
                EXPECT_TRUE(std::any_of(list.vertices.begin(), list.vertices.end(), [&](const MeshVertex& v) { return v.position == p; }))
                    << "triangle " << i << ": a corner the list does not have";
            std::sort(corners.begin(), corners.end(), [](const Vec3& p, const Vec3& q) {
                return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
            });
            EXPECT_EQ(std::count(seen.begin(), seen.end(), corners), 0) << "triangle " << i << " drawn twice";
            seen.push_back(corners);
            addTo(stripFaces, d.normal, glm::length(n) * 0.5);
        }
        EXPECT_EQ(drawn.size(), list.vertices.size() / 3);
        ASSERT_EQ(stripFaces.size(), listFaces.size());
        for (const Face& f : listFaces) {
            auto g = std::find_if(stripFaces.begin(), stripFaces.end(), [&](const Face& h) { return h.normal == f.normal; });
            ASSERT_NE(g, stripFaces.end());
            EXPECT_NEAR(g->area, f.area, 1e-4 * f.area);
        }
    }
    // Only a box with room on every axis has a strip.
    MeshDesc flat = shape(Primitive::Box, {2, 0, 4}), mirrored = shape(Primitive::Box, {2, -1, 4});
    for (const MeshDesc& d : {shape(Primitive::Cylinder, {1, 3, 2}), shape(Primitive::Wedge, {2, 1, 3}), flat, mirrored})
        EXPECT_TRUE(buildBoxStrip(d, false).empty());
}

// Other flat shapes' strips draw exactly the list's triangles: the same corners in the same turn,
// each lit by its own normal, none twice, none left out, from fewer corners.
TEST(MeshBuilder, AStripOfFlatFacesDrawsTheListsOwnTriangles) {
    MeshDesc piece = shape(Primitive::Box, {2, 1, 30});
    const ShapeCase cases[] = {
        {"cylinder y", shape(Primitive::Cylinder, {1, 3, 2})},
        {"cylinder x (mirrored by its axes)", shape(Primitive::Cylinder, {0.7f, 0.3f, 0.7f}, 0)},
        {"wedge", shape(Primitive::Wedge, {2, 1, 3})},
        {"plane", shape(Primitive::Plane, {3, 0, 5})},
        {"a piece of a long box", piece},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData list = buildMesh(c.desc, false);
        if (c.desc.primitive == Primitive::Box) list = sliceMesh(list, 2, 3.0f, 6.0f, true, true);
        const MeshData strip = stripOfFaces(list);
        ASSERT_FALSE(strip.empty());
        EXPECT_LT(strip.vertices.size(), list.vertices.size());
        // A triangle by its corners turned to start at the least one, and its normal.
        using Key = std::tuple<float, float, float, float, float, float, float, float, float, float, float, float>;
        auto key = [](Vec3 a, Vec3 b, Vec3 c, const Vec3& n) {
            auto less = [](const Vec3& p, const Vec3& q) { return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z); };
            while (less(b, a) || less(c, a)) std::tie(a, b, c) = std::make_tuple(b, c, a);
            return Key{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, n.x, n.y, n.z};
        };
        std::vector<Key> want, got;
        for (size_t i = 0; i < list.vertices.size(); i += 3)
            want.push_back(key(list.vertices[i].position, list.vertices[i + 1].position, list.vertices[i + 2].position, list.vertices[i].normal));
        for (const Drawn& d : drawnTriangles(strip)) got.push_back(key(d.a, d.b, d.c, d.normal));
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(got == want) << got.size() << " triangles drawn for the list's " << want.size();
    }
    // Smooth normals vary over a triangle: no strip.
    EXPECT_TRUE(stripOfFaces(buildMesh(shape(Primitive::Sphere, {2, 1, 3}), true)).empty());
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

// Slices of a shape drawn side by side must be the shape: the same area facing the same ways,
// each slice within its planes, and the points where two slices meet the same bit for bit
// (a crack between them would let the background through). Texture coordinates and normals
// are the whole triangle's at the cut.
TEST(MeshBuilder, SlicesMakeUpTheWholeShape) {
    auto area = [](const MeshData& m, Vec3 n) {   // triangle area facing along n
        float a = 0;
        for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
            const Vec3 c = glm::cross(m.vertices[i + 1].position - m.vertices[i].position, m.vertices[i + 2].position - m.vertices[i].position);
            a += std::max(0.0f, glm::dot(c, n)) * 0.5f;
        }
        return a;
    };
    struct Case { const char* name; MeshDesc desc; int axis; int count; };
    for (const Case& c : {Case{"box along z", shape(Primitive::Box, {2, 1, 9}), 2, 5}, Case{"box along x", shape(Primitive::Box, {7, 1, 2}), 0, 3},
                          Case{"wedge along z", shape(Primitive::Wedge, {2, 1, 6}), 2, 4},
                          Case{"cylinder along its axis", shape(Primitive::Cylinder, {1, 5, 1}), 1, 3}}) {
        SCOPED_TRACE(c.name);
        const MeshData whole = buildMesh(c.desc, false);
        Vec3 lo, hi;
        c.desc.bounds(lo, hi);
        auto cut = [&](int i) { return lo[c.axis] + (hi[c.axis] - lo[c.axis]) * (float(i) / float(c.count)); };
        std::vector<MeshData> slices;
        for (int i = 0; i < c.count; ++i) {
            slices.push_back(sliceMesh(whole, c.axis, cut(i), cut(i + 1), i > 0, i + 1 < c.count));
            for (const MeshVertex& v : slices.back().vertices) {
                EXPECT_GE(v.position[c.axis], cut(i) - 1e-5f);
                EXPECT_LE(v.position[c.axis], cut(i + 1) + 1e-5f);
            }
        }
        for (Vec3 n : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1), glm::normalize(Vec3(0, 1, 1))}) {
            float sum = 0;
            for (const MeshData& m : slices) sum += area(m, n);
            EXPECT_NEAR(sum, area(whole, n), 1e-3f * (1 + area(whole, n)));
        }
        for (int i = 1; i < c.count; ++i) {
            auto onCut = [&](const MeshData& m) {
                std::vector<std::tuple<float, float, float>> pts;
                for (const MeshVertex& v : m.vertices)
                    if (std::abs(v.position[c.axis] - cut(i)) < 1e-4f) pts.emplace_back(v.position.x, v.position.y, v.position.z);
                std::sort(pts.begin(), pts.end());
                pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
                return pts;
            };
            EXPECT_FALSE(onCut(slices[size_t(i)]).empty());
            EXPECT_EQ(onCut(slices[size_t(i - 1)]), onCut(slices[size_t(i)]));
        }
    }

    // A plane cut a quarter of the way along takes a quarter of the texture there.
    const MeshData plane = buildMesh(shape(Primitive::Plane, {4, 1, 8}), false);
    const MeshData first = sliceMesh(plane, 2, -1e9f, 3 - 4 + 2, false, true);   // offset z 3, z from −1 to 7
    ASSERT_FALSE(first.empty());
    for (const MeshVertex& v : first.vertices) {
        EXPECT_NEAR(v.uv.y, (v.position.z - (3 - 4)) / 8, 1e-5f);
        EXPECT_LE(v.uv.y, 0.25f + 1e-5f);
    }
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
