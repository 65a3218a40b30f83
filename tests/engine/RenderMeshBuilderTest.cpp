// The art's basic shapes: closed, outward-facing, flat-shaded, with the documented size.
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;
const Vec4f kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Signed volume by the divergence theorem: positive when every face points outward.
double signedVolume(const Mesh& m) {
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin. On a
    // closed mesh the parts outside cancel, so the sum does not depend on where the mesh stands.
    // Doubles keep that cancelling exact enough for the narrow ranges tested below.
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::dvec3 a(m.positions[m.indices[t]]), b(m.positions[m.indices[t + 1]]), c(m.positions[m.indices[t + 2]]);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Number of directed edges (by position) with no opposite twin: zero for a closed, consistently wound mesh.
int unmatchedEdges(const Mesh& m) {
    // Flat-shaded meshes store a corner once per face, so edges are matched by position, not by
    // index. Rounding to 1e-4 lets corners computed along different paths still meet.
    auto key = [](const Vec3f& p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    using Key = decltype(key(Vec3f(0.0f)));
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Key a = key(m.positions[m.indices[t + k]]), b = key(m.positions[m.indices[t + (k + 1) % 3]]);
            edges[{a, b}] += 1;
        }
    int unmatched = 0;
    // An edge used n times one way must be used n times the other way. A lone triangle has three
    // edges without a twin and gives 3; two neighbours wound the same way each walk the shared
    // edge in opposite directions and cancel.
    for (const auto& [e, n] : edges) {
        auto twin = edges.find({e.second, e.first});
        if (twin == edges.end() || twin->second != n) unmatched += n;
    }
    return unmatched;
}

// Every stored normal is unit length and agrees with its triangle's winding.
void expectFlatNormalsMatchWinding(const Mesh& m) {
    // These asserts leave only this helper, not the calling test. They come first because the loop
    // reads normals through position indices.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3f a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // A triangle without area has no direction: normalizing its zero cross product gives NaN,
        // the comparison below is then false, and the check fails.
        const Vec3f g = glm::normalize(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k) {
            const Vec3f n = m.normals[m.indices[t + k]];
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            EXPECT_GT(glm::dot(n, g), 0.999f) << m.name << " triangle " << t / 3;
        }
    }
}

// One row of the shape table. The mesh is built on demand, inside the test's trace, so a failure
// while building carries the label.
struct ClosedShape {
    std::string label;
    std::function<Mesh()> build;
    size_t triangles; // 0: only a range is known
    double volumeMin, volumeMax;
    Vec3f boundsMin, boundsMax;
};

// Area of a regular polygon with n corners at radius r, as n triangles with apex angle 2 pi / n.
// For n = 12 and r = 1 it is 0.5 * 12 * sin(30 degrees) = 3, so the 2 high cylinder below must
// hold 6.
double ngonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2.0 * kPi / n); }

std::vector<ClosedShape> closedShapes() {
    const float w = 2.0f, h = 3.0f, t = 0.5f, d = 0.8f; // arch
    // The straight legs end where the half circle begins: 3 - 2 / 2 = 2 above the ground.
    const double spring = h - w / 2;
    // Two legs of 2 * 0.5 plus half of a 24-sided ring between radii 1 and 1.5, which gives 12
    // steps, the number passed to arch. That is about 2 + 1.94 = 3.94, or a volume near 3.15 at
    // depth 0.8, checked within 5 percent.
    const double archArea = 2.0 * spring * t + 0.5 * (ngonArea(24, w / 2 + t) - ngonArea(24, w / 2));
    // Round shapes get a range, since flat facets inside a curve hold less than the true solid.
    // The bevelled box's lower bound takes a prism of area 0.2 * 0.2 / 2 = 0.02 off all twelve
    // edges at full length: 24 - 0.72 = 23.28. Prisms overlap at the corners, so the real loss is
    // smaller. The sphere's count is 2 * 16 * 7 because its two pole rows have one triangle per
    // segment instead of two.
    return {
        {"box", [] { return MeshBuilder::box({2, 3, 4}, kRed); }, 12, 23.999, 24.001, {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {"bevelledBox", [] { return MeshBuilder::bevelledBox({2, 3, 4}, 0.2f, kRed); }, 44,
         24.0 - 4 * 0.02 * (2 + 3 + 4), 23.9, {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {"cylinder", [] { return MeshBuilder::cylinder(1.0f, 2.0f, 12, kRed); }, 48, ngonArea(12, 1) * 2 - 1e-3,
         ngonArea(12, 1) * 2 + 1e-3, {-1, 0, -1}, {1, 2, 1}},
        {"cone", [] { return MeshBuilder::cone(1.0f, 3.0f, 10, kRed); }, 20, ngonArea(10, 1) - 1e-3,
         ngonArea(10, 1) + 1e-3, {-1, 0, -1}, {1, 3, 1}},
        {"sphere", [] { return MeshBuilder::sphere(2.0f, 16, 8, kRed); }, 2 * 16 * 7, 0.85 * 4.0 / 3 * kPi * 8,
         4.0 / 3 * kPi * 8, {-2, -2, -2}, {2, 2, 2}},
        {"onionDome", [] { return MeshBuilder::onionDome(0.8f, 1.0f, 2.5f, 12, kRed); }, 0, 0.3 * kPi * 2.5,
         kPi * 2.5, {-1, 0, -1}, {1, 2.5f, 1}},
        {"arch", [=] { return MeshBuilder::arch(w, h, t, d, 12, kRed); }, 0, 0.95 * archArea * d, 1.05 * archArea * d,
         {-(w / 2 + t), 0, -d / 2}, {w / 2 + t, h + t, d / 2}},
        {"torus", [] { return MeshBuilder::torus(2.0f, 0.5f, 16, 8, kRed); }, 2 * 16 * 8,
         0.85 * 2 * kPi * kPi * 2 * 0.25, 2 * kPi * kPi * 2 * 0.25, {-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
    };
}

} // namespace

TEST(RenderMeshBuilder, ClosedShapesAreWatertightOutwardAndSized) {
    for (const ClosedShape& s : closedShapes()) {
        SCOPED_TRACE(s.label);
        const Mesh m = s.build();
        ASSERT_EQ(m.indices.size() % 3, 0u);
        if (s.triangles) {
            EXPECT_EQ(m.triangleCount(), s.triangles);
        }
        EXPECT_GT(m.triangleCount(), 8u);
        EXPECT_LT(m.triangleCount(), 2000u);
        // A shape turned wholly inside out would pass this too. The volume check below catches it,
        // as every lower bound is positive and an inverted shape gives a negative sum.
        EXPECT_EQ(unmatchedEdges(m), 0);
        const double v = signedVolume(m);
        EXPECT_GE(v, s.volumeMin);
        EXPECT_LE(v, s.volumeMax);
        expectFlatNormalsMatchWinding(m);
        Vec3f lo, hi;
        m.bounds(lo, hi);
        for (int k = 0; k < 3; ++k) {
            // The bounds may not be exceeded on any axis; only y must also be reached.
            EXPECT_GE(lo[k], s.boundsMin[k] - 1e-4f) << "axis " << k;
            EXPECT_LE(hi[k], s.boundsMax[k] + 1e-4f) << "axis " << k;
        }
        // The shapes reach their documented extent along y (x and z may fall short on a polygon).
        EXPECT_NEAR(lo.y, s.boundsMin.y, 1e-3f);
        EXPECT_NEAR(hi.y, s.boundsMax.y, 0.05f);
        for (const Vec4f& c : m.colors) EXPECT_EQ(c, kRed);
    }
}

TEST(RenderMeshBuilder, OpenShapesFaceTheirSide) {
    const Mesh plane = MeshBuilder::plane(4.0f, 6.0f, kRed, Vec2f(2.0f, 3.0f));
    EXPECT_EQ(plane.triangleCount(), 2u);
    expectFlatNormalsMatchWinding(plane);
    for (const Vec3f& n : plane.normals) EXPECT_GT(n.y, 0.999f);
    Vec3f lo, hi;
    plane.bounds(lo, hi);
    // The size is spread evenly about the origin: 4 by 6 gives -2 to 2 in x and -3 to 3 in z.
    EXPECT_EQ(lo, Vec3f(-2, 0, -3));
    EXPECT_EQ(hi, Vec3f(2, 0, 3));
    Vec2f uvMax(0.0f);
    for (const Vec2f& uv : plane.uvs) uvMax = glm::max(uvMax, uv);
    // The last argument is the texture repeat: the largest coordinates equal it instead of
    // stopping at 1.
    EXPECT_EQ(uvMax, Vec2f(2.0f, 3.0f));

    // A sagging garland across a street, facing sideways toward -z.
    const std::vector<Vec3f> path = {{-4, 5, 0}, {-2, 4.2f, 0}, {0, 4, 0}, {2, 4.2f, 0}, {4, 5, 0}};
    const Mesh r = MeshBuilder::ribbon(path, 0.5f, Vec3f(0, 0, -1), kRed);
    // Five path points make four stretches of two triangles each, so 8.
    EXPECT_EQ(r.triangleCount(), 2 * (path.size() - 1));
    expectFlatNormalsMatchWinding(r);
    for (const Vec3f& n : r.normals) EXPECT_LT(n.z, -0.999f);
    r.bounds(lo, hi);
    // The path slopes at its ends, so a strip set square to it may reach a little past or short of
    // x = 4. The leeway of 0.3 is more than half the width of 0.5.
    EXPECT_NEAR(lo.x, -4.0f, 0.3f);
    EXPECT_NEAR(hi.x, 4.0f, 0.3f);
    EXPECT_NEAR(lo.z, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.z, 0.0f, 1e-5f);
    // A single point has no stretch to span, so the result is an empty mesh and not an error.
    EXPECT_TRUE(MeshBuilder::ribbon({{0, 0, 0}}, 1.0f, Vec3f(0, 1, 0), kRed).indices.empty());
}

TEST(RenderMesh, AppendTransformsAndKeepsFacesOutwardUnderMirroring) {
    const Mesh box = MeshBuilder::box({1, 1, 1}, kRed);
    Mesh merged;
    merged.append(box, glm::translate(glm::mat4(1.0f), Vec3f(10, 0, 0)));
    // Mirrored and stretched copy: still a closed outward box of volume 2.
    merged.append(box, glm::scale(glm::mat4(1.0f), Vec3f(-2, 1, 1)));
    EXPECT_EQ(merged.triangleCount(), 24u);
    // The moved box adds 1 and the stretched one 2. A negative scale reverses the winding, so
    // without turning the triangles back the second box would count as -2 and the sum would be -1.
    EXPECT_NEAR(signedVolume(merged), 3.0, 1e-4);
    EXPECT_EQ(unmatchedEdges(merged), 0);
    expectFlatNormalsMatchWinding(merged);
    Vec3f lo, hi;
    merged.bounds(lo, hi);
    EXPECT_EQ(lo, Vec3f(-1, -0.5f, -0.5f));
    EXPECT_EQ(hi, Vec3f(10.5f, 0.5f, 0.5f));

    // A mesh without colours gets white for its own vertices when a coloured one joins.
    Mesh plain;
    plain.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    plain.indices = {0, 1, 2};
    // Appending must raise the version, so whoever remembers the older number can tell that the
    // mesh changed.
    const uint64_t before = plain.version;
    plain.append(box);
    EXPECT_GT(plain.version, before);
    // Colours must stay one per vertex: the three old vertices are filled in first, then the box's
    // colours follow, so the first is white and the last red.
    ASSERT_EQ(plain.colors.size(), plain.positions.size());
    EXPECT_EQ(plain.colors[0], Vec4f(1.0f));
    EXPECT_EQ(plain.colors.back(), kRed);
}

TEST(RenderMesh, FlatShadingSplitsSharedVerticesAndSetColorPaintsAll) {
    // A shared-vertex tetrahedron, faces outward.
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    const double volume = signedVolume(m);
    EXPECT_NEAR(volume, 1.0 / 6.0, 1e-6);
    m.makeFlatShaded();
    // Each of the four faces gets its own three corners, since a shared corner could hold only one
    // normal. The shape itself must not change, hence the same volume.
    EXPECT_EQ(m.positions.size(), 12u);
    EXPECT_EQ(m.triangleCount(), 4u);
    EXPECT_NEAR(signedVolume(m), volume, 1e-6);
    // Painting comes before the normal check, because that helper asserts one colour per position.
    m.setColor(kRed);
    expectFlatNormalsMatchWinding(m);
    // The slanted face's normal points away from the origin.
    EXPECT_NEAR(m.normals[9].x, 1.0f / std::sqrt(3.0f), 1e-5f);
}
