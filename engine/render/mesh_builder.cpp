#include "engine/render/mesh_builder.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace engine::render {
namespace {

struct Builder {
    MeshData mesh;

    // Adds a triangle whose face points along `outward`; the winding is fixed up to match.
    void tri(MeshVertex a, MeshVertex b, MeshVertex c, const Vec3& outward) {
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(n, n) < 1e-14f) return;  // degenerate (sphere poles)
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        mesh.vertices.push_back(a);
        mesh.vertices.push_back(b);
        mesh.vertices.push_back(c);
    }

    // A rectangle centred at c spanning ±r and ±u; uv (0,0) at −r−u. Seen from outside, r is
    // screen-right and u screen-up, so textures read the right way round.
    void quad(const Vec3& c, const Vec3& n, const Vec3& r, const Vec3& u) {
        MeshVertex v00{c - r - u, n, {0, 0}}, v10{c + r - u, n, {1, 0}};
        MeshVertex v11{c + r + u, n, {1, 1}}, v01{c - r + u, n, {0, 1}};
        tri(v00, v10, v11, n);
        tri(v00, v11, v01, n);
    }
};

void buildBox(Builder& b, const Vec3& h) {
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Right vector = cross(n, up) in our left-handed frame.
    b.quad(-Z * h.z, -Z, X * h.x, Y * h.y);    // front (faces the camera looking along +z)
    b.quad(Z * h.z, Z, -X * h.x, Y * h.y);     // back
    b.quad(X * h.x, X, Z * h.z, Y * h.y);      // right
    b.quad(-X * h.x, -X, -Z * h.z, Y * h.y);   // left
    b.quad(Y * h.y, Y, X * h.x, Z * h.z);      // top
    b.quad(-Y * h.y, -Y, X * h.x, -Z * h.z);   // bottom
}

// Full height at the −z end, sloping down to zero height at the +z end (a ramp, a windscreen).
void buildWedge(Builder& b, const Vec3& h) {
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    b.quad(-Z * h.z, -Z, X * h.x, Y * h.y);    // the tall end
    b.quad(-Y * h.y, -Y, X * h.x, -Z * h.z);   // bottom
    Vec3 slopeN = glm::normalize(Vec3(0, h.z, h.y));
    Vec3 slopeUp = glm::normalize(Vec3(0, h.y, -h.z)) * std::sqrt(h.y * h.y + h.z * h.z);
    b.quad(Vec3(0), slopeN, -X * h.x, slopeUp);
    for (float s : {-1.0f, 1.0f}) {
        Vec3 n = X * s;
        MeshVertex p0{{s * h.x, -h.y, -h.z}, n, {0, 0}};
        MeshVertex p1{{s * h.x, h.y, -h.z}, n, {0, 1}};
        MeshVertex p2{{s * h.x, -h.y, h.z}, n, {1, 0}};
        b.tri(p0, p1, p2, n);
    }
}

void buildCylinder(Builder& b, const Vec3& size, int segments, int axis) {
    const int n = std::clamp(segments, 3, 256);
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    auto ring = [&](int i) {
        float a = 2 * math::kPi * float(i % n) / float(n);
        return Vec2(std::cos(a), std::sin(a));
    };
    auto sideNormal = [&](Vec2 cs) {
        return glm::normalize(Vec3(cs.x / std::max(rx, 1e-6f), 0, cs.y / std::max(rz, 1e-6f)));
    };
    for (int i = 0; i < n; ++i) {
        Vec2 c0 = ring(i), c1 = ring(i + 1);
        Vec3 n0 = sideNormal(c0), n1 = sideNormal(c1);
        float u0 = float(i) / float(n), u1 = float(i + 1) / float(n);
        MeshVertex a{{rx * c0.x, -hy, rz * c0.y}, n0, {u0, 0}};
        MeshVertex bb{{rx * c1.x, -hy, rz * c1.y}, n1, {u1, 0}};
        MeshVertex c{{rx * c1.x, hy, rz * c1.y}, n1, {u1, 1}};
        MeshVertex d{{rx * c0.x, hy, rz * c0.y}, n0, {u0, 1}};
        Vec3 out = glm::normalize(n0 + n1);
        b.tri(a, bb, c, out);
        b.tri(a, c, d, out);
        for (float s : {-1.0f, 1.0f}) {
            Vec3 cn(0, s, 0);
            MeshVertex m{{0, s * hy, 0}, cn, {0.5f, 0.5f}};
            MeshVertex e0{{rx * c0.x, s * hy, rz * c0.y}, cn, {0.5f + 0.5f * c0.x, 0.5f + 0.5f * c0.y}};
            MeshVertex e1{{rx * c1.x, s * hy, rz * c1.y}, cn, {0.5f + 0.5f * c1.x, 0.5f + 0.5f * c1.y}};
            b.tri(m, e0, e1, cn);
        }
    }
    if (axis == 0 || axis == 2) {
        // Swapping two axes mirrors the shape, so every triangle's winding flips back.
        auto swapAxes = [axis](Vec3 v) { return axis == 0 ? Vec3(v.y, v.x, v.z) : Vec3(v.x, v.z, v.y); };
        auto& vs = b.mesh.vertices;
        for (auto& v : vs) { v.position = swapAxes(v.position); v.normal = swapAxes(v.normal); }
        for (size_t i = 0; i + 2 < vs.size(); i += 3) std::swap(vs[i + 1], vs[i + 2]);
    }
}

void buildSphere(Builder& b, const Vec3& size, int segments) {
    const int lon = std::clamp(segments, 3, 256);
    const int lat = std::max(2, lon / 2);
    const Vec3 r = size * 0.5f;
    auto vertex = [&](int i, int j) {
        float theta = -math::kPi / 2 + math::kPi * float(j) / float(lat);
        float phi = 2 * math::kPi * float(i % lon) / float(lon);
        Vec3 unit(std::cos(theta) * std::cos(phi), std::sin(theta), std::cos(theta) * std::sin(phi));
        Vec3 p = unit * r;
        Vec3 n = glm::normalize(unit / glm::max(r, Vec3(1e-6f)));
        return MeshVertex{p, n, {float(i) / float(lon), float(j) / float(lat)}};
    };
    for (int j = 0; j < lat; ++j) {
        for (int i = 0; i < lon; ++i) {
            MeshVertex a = vertex(i, j), bb = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            b.tri(a, bb, c, (a.position + bb.position + c.position));
            b.tri(a, c, d, (a.position + c.position + d.position));
        }
    }
}

void flatten(MeshData& m) {
    auto& vs = m.vertices;
    for (size_t i = 0; i + 2 < vs.size(); i += 3) {
        Vec3 n = glm::cross(vs[i + 1].position - vs[i].position, vs[i + 2].position - vs[i].position);
        float len = glm::length(n);
        if (len < 1e-12f) continue;
        n /= len;
        vs[i].normal = vs[i + 1].normal = vs[i + 2].normal = n;
    }
}

// OBJ index (1-based, or negative from the end) to a 0-based one; −1 when out of range.
int objIndex(long v, size_t count) {
    long i = v > 0 ? v - 1 : long(count) + v;
    return (v != 0 && i >= 0 && i < long(count)) ? int(i) : -1;
}

} // namespace

MeshData parseObj(const std::string& text, const std::string& name, bool smooth) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    struct Corner { int p, t, n; };
    std::vector<Corner> corners;  // three per triangle
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, badLines = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            Vec3 v;
            if (!(ls >> v.x >> v.y >> v.z)) { ++badLines; continue; }
            (tag == "v" ? positions : normals).push_back(v);
        } else if (tag == "vt") {
            Vec2 t;
            if (!(ls >> t.x >> t.y)) { ++badLines; continue; }
            uvs.push_back(t);
        } else if (tag == "f") {
            std::vector<Corner> poly;
            std::string tok;
            bool ok = true;
            while (ls >> tok) {
                Corner c{-1, -1, -1};
                long vals[3] = {0, 0, 0};
                int field = 0;
                size_t start = 0;
                for (size_t k = 0; k <= tok.size() && field < 3; ++k) {
                    if (k == tok.size() || tok[k] == '/') {
                        if (k > start) {
                            try { vals[field] = std::stol(tok.substr(start, k - start)); } catch (...) { ok = false; }
                        }
                        ++field;
                        start = k + 1;
                    }
                }
                c.p = objIndex(vals[0], positions.size());
                c.t = vals[1] ? objIndex(vals[1], uvs.size()) : -1;
                c.n = vals[2] ? objIndex(vals[2], normals.size()) : -1;
                if (c.p < 0 || (vals[1] && c.t < 0) || (vals[2] && c.n < 0)) ok = false;
                poly.push_back(c);
            }
            if (!ok || poly.size() < 3) { ++badLines; continue; }
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                corners.push_back(poly[0]);
                corners.push_back(poly[k]);
                corners.push_back(poly[k + 1]);
            }
        }
        // o, g, s, usemtl, mtllib: grouping and materials come from our own data, not the file.
    }
    if (badLines > 0)
        log::warning("MESH", name + ": skipped " + std::to_string(badLines) + " malformed OBJ line(s)");

    MeshData mesh;
    mesh.vertices.reserve(corners.size());
    for (const Corner& c : corners) {
        MeshVertex v{positions[size_t(c.p)], Vec3(0), Vec2(0)};
        if (c.t >= 0) v.uv = uvs[size_t(c.t)];
        if (c.n >= 0) v.normal = normals[size_t(c.n)];
        mesh.vertices.push_back(v);
    }
    if (smooth) {
        // Corners without a file normal take the average of the faces around their position.
        std::vector<Vec3> accum(positions.size(), Vec3(0));
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            const auto& vs = mesh.vertices;
            Vec3 n = glm::cross(vs[i + 1].position - vs[i].position, vs[i + 2].position - vs[i].position);
            for (size_t k = 0; k < 3; ++k) accum[size_t(corners[i + k].p)] += n;
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            if (corners[i].n >= 0) continue;
            Vec3 n = accum[size_t(corners[i].p)];
            float len = glm::length(n);
            mesh.vertices[i].normal = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        }
    } else {
        flatten(mesh);
    }
    return mesh;
}

namespace {

// The point where the edge (a, b) meets the plane p[axis] = at. Worked out from the edge's
// ends in one fixed order, so the two triangles that share an edge get the same point.
MeshVertex cutEdge(MeshVertex a, MeshVertex b, int axis, float at) {
    auto before = [](const Vec3& p, const Vec3& q) { return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z; };
    if (before(b.position, a.position)) std::swap(a, b);
    const float t = (at - a.position[axis]) / (b.position[axis] - a.position[axis]);
    return {a.position + (b.position - a.position) * t, a.normal + (b.normal - a.normal) * t, a.uv + (b.uv - a.uv) * t};
}

} // namespace

MeshData sliceMesh(const MeshData& mesh, int axis, float from, float to, bool cutFrom, bool cutTo) {
    MeshData out;
    std::vector<MeshVertex> poly;
    auto above = [&](const MeshVertex& v) { return v.position[axis] >= from; };
    auto below = [&](const MeshVertex& v) { return v.position[axis] <= to; };
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        // Round the triangle's edges: the corners between the planes, and where an edge crosses
        // a plane, in the order it does. Every point is worked out from the triangle's own
        // corners (never from a point cut before), which is what makes cuts meet exactly.
        poly.clear();
        for (size_t k = 0; k < 3; ++k) {
            const MeshVertex& a = mesh.vertices[i + k];
            const MeshVertex& b = mesh.vertices[i + (k + 1) % 3];
            if ((!cutFrom || above(a)) && (!cutTo || below(a))) poly.push_back(a);
            const bool crossFrom = cutFrom && above(a) != above(b), crossTo = cutTo && below(a) != below(b);
            const bool upwards = a.position[axis] < b.position[axis];
            if (crossFrom && (upwards || !crossTo)) poly.push_back(cutEdge(a, b, axis, from));
            if (crossTo) poly.push_back(cutEdge(a, b, axis, to));
            if (crossFrom && !upwards && crossTo) poly.push_back(cutEdge(a, b, axis, from));
        }
        // A fan keeps the triangle's winding; slivers with no area are left out.
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            const Vec3 n = glm::cross(poly[k].position - poly[0].position, poly[k + 1].position - poly[0].position);
            if (glm::dot(n, n) < 1e-14f) continue;
            out.vertices.insert(out.vertices.end(), {poly[0], poly[k], poly[k + 1]});
        }
    }
    return out;
}

MeshData buildBoxStrip(const MeshDesc& desc, bool smooth) {
    MeshData strip;
    const Vec3 h = desc.size * 0.5f;
    if (desc.primitive != Primitive::Box || smooth || !(h.x > 0 && h.y > 0 && h.z > 0)) return strip;
    // Corner k sits on the +x side when bit 0 is set, +y for bit 1, +z for bit 2. Five faces
    // are cut along the list's diagonal; no strip of 14 does all six, so the back (+z) one is
    // cut along the other: the same pixels, only a depth tie on it may round the other way.
    constexpr int kCorners[14] = {3, 2, 7, 6, 4, 2, 0, 3, 1, 7, 5, 4, 1, 0};
    auto corner = [&](int k) { return Vec3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z); };
    MeshVertex one[14];
    for (int i = 0; i < 14; ++i) one[i] = {corner(kCorners[i]) + desc.offset, Vec3(0), Vec2(0)};
    // The face a triangle lies on is the axis along which its three corners agree.
    for (int i = 2; i < 14; ++i) {
        const int a = kCorners[i - 2], b = kCorners[i - 1], c = kCorners[i];
        for (int axis = 0; axis < 3; ++axis) {
            const int bit = 1 << axis;
            if ((a & bit) == (b & bit) && (b & bit) == (c & bit)) one[i].normal[axis] = (a & bit) ? 1.0f : -1.0f;
        }
    }
    one[0].normal = one[1].normal = one[2].normal;
    const int copies = std::clamp(desc.count, 1, kMaxRowCopies);
    strip.vertices.reserve(size_t(copies) * 16);
    for (int c = 0; c < copies; ++c) {
        auto placed = [&](const MeshVertex& v) {
            MeshVertex moved = v;
            if (c > 0) moved.position += desc.step * float(c);
            return moved;
        };
        // Two repeated corners join a copy to the one before: the count stays even before each
        // copy, so every copy's triangles are wound as the first one's.
        if (c > 0) {
            strip.vertices.push_back(strip.vertices.back());
            strip.vertices.push_back(placed(one[0]));
        }
        for (const MeshVertex& v : one) strip.vertices.push_back(placed(v));
    }
    return strip;
}

bool flatFaces(const MeshData& mesh) {
    const std::vector<MeshVertex>& vs = mesh.vertices;
    for (size_t i = 0; i + 2 < vs.size(); i += 3)
        if (vs[i + 1].normal != vs[i].normal || vs[i + 2].normal != vs[i].normal) return false;
    return true;
}

MeshData stripOfFaces(const MeshData& list) {
    // The search looks at every triangle left for each corner: kept to small shapes (a faceted
    // cylinder of 12 sides is 48), so that a shape first met mid-race costs no hitch.
    constexpr size_t kMaxTriangles = 128;
    MeshData strip;
    const std::vector<MeshVertex>& vs = list.vertices;
    const size_t count = vs.size() / 3;
    if (count == 0 || count > kMaxTriangles || !flatFaces(list)) return strip;
    std::vector<MeshVertex>& out = strip.vertices;
    std::vector<bool> used(count);
    // Whether corner r pushed next makes triangle t as the list winds it: the triangle the GL
    // draws from the strip's last two corners and r (the two swapped when it is an odd one)
    // has t's corners in an order that t's own is a turn of.
    auto closes = [&](size_t t, const Vec3& r) {
        const size_t k = out.size() - 2;
        const Vec3& a = out[k + (k % 2)].position;
        const Vec3& b = out[k + 1 - (k % 2)].position;
        for (int i = 0; i < 3; ++i)
            if (vs[3 * t + size_t(i)].position == a && vs[3 * t + size_t(i + 1) % 3].position == b &&
                vs[3 * t + size_t(i + 2) % 3].position == r)
                return true;
        return false;
    };
    // The corner of some triangle left that closes it next, if any: it takes that triangle's
    // normal (pushed only when `push`).
    auto closeOne = [&](bool push) {
        for (size_t t = 0; t < count; ++t)
            for (int i = 0; i < 3 && !used[t]; ++i)
                if (closes(t, vs[3 * t + size_t(i)].position)) {
                    if (!push) return true;
                    out.push_back({vs[3 * t + size_t(i)].position, vs[3 * t].normal, Vec2(0)});
                    used[t] = true;
                    return true;
                }
        return false;
    };
    // Triangle t afresh, begun at its corner `turn`, after two repeated corners when the strip
    // has begun; its first two corners swap places when it falls on an odd place, so that it is
    // drawn as wound.
    auto start = [&](size_t t, int turn) {
        const size_t at = out.empty() ? 0 : out.size() + 2;
        MeshVertex a = vs[3 * t + size_t(turn)], b = vs[3 * t + size_t(turn + 1) % 3];
        const MeshVertex& c = vs[3 * t + size_t(turn + 2) % 3];
        if (at % 2) std::swap(a, b);
        if (!out.empty()) {
            out.push_back(out.back());
            out.push_back(a);
        }
        out.insert(out.end(), {a, b, c});
        used[t] = true;
    };
    for (size_t left = count; left > 0; --left) {
        if (out.size() >= 2) {
            if (closeOne(true)) continue;
            // The corner before last again (a triangle with no area) turns the last edge round:
            // the next triangle of a fan round that corner closes from there.
            out.push_back(out[out.size() - 2]);
            if (closeOne(true)) continue;
            out.pop_back();
        }
        // Begun at the corner that lets another triangle follow, where one does.
        const size_t t = size_t(std::find(used.begin(), used.end(), false) - used.begin());
        const size_t before = out.size();
        int turn = 0;
        for (; turn < 3; ++turn) {
            start(t, turn);
            const bool follows = closeOne(false);
            out.resize(before);
            used[t] = false;
            if (follows) break;
        }
        start(t, turn % 3);
    }
    if (out.size() >= vs.size()) out.clear();   // no shorter than the list: not worth a strip
    return strip;
}

MeshData buildMesh(const MeshDesc& desc, bool smooth) {
    Builder b;
    const Vec3 h = desc.size * 0.5f;
    switch (desc.primitive) {
    case Primitive::Box: buildBox(b, h); break;
    case Primitive::Wedge: buildWedge(b, h); break;
    case Primitive::Cylinder: buildCylinder(b, desc.size, desc.segments, desc.axis); break;
    case Primitive::Sphere: buildSphere(b, desc.size, desc.segments); break;
    case Primitive::Plane: b.quad(Vec3(0), Vec3(0, 1, 0), Vec3(h.x, 0, 0), Vec3(0, 0, h.z)); break;
    case Primitive::Quad: b.quad(Vec3(0), Vec3(0, 0, -1), Vec3(h.x, 0, 0), Vec3(0, h.y, 0)); break;
    case Primitive::Obj: {
        std::string file = resources::path(desc.objPath, ".obj");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            log::warning("MESH", "OBJ file not found: " + file);
            return {};
        }
        std::ostringstream s;
        s << in.rdbuf();
        b.mesh = parseObj(s.str(), desc.objPath, smooth);
        // Scale the file's units by size, like the primitives' extents.
        for (auto& v : b.mesh.vertices) {
            v.position *= desc.size;
            v.normal = glm::normalize(v.normal / glm::max(glm::abs(desc.size), Vec3(1e-6f)) * glm::sign(desc.size));
        }
        break;
    }
    }
    if (!smooth && desc.primitive != Primitive::Obj) flatten(b.mesh);
    for (auto& v : b.mesh.vertices) v.position += desc.offset;
    // The further copies of a row, each a step on from the one before.
    const size_t one = b.mesh.vertices.size();
    const int copies = std::clamp(desc.count, 1, kMaxRowCopies);
    b.mesh.vertices.reserve(one * size_t(copies));
    for (int i = 1; i < copies; ++i)
        for (size_t k = 0; k < one; ++k) {
            MeshVertex v = b.mesh.vertices[k];
            v.position += desc.step * float(i);
            b.mesh.vertices.push_back(v);
        }
    return std::move(b.mesh);
}

} // namespace engine::render
