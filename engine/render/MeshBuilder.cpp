/*
 * Builds low-poly shapes by listing flat faces and handing them to addTri or addQuad, which give
 * each face its own vertices, one normal and one colour. A rough outward direction goes with each
 * face, and the helpers reorder corners to agree with it, so corners may run either way round.
 * cylinder, cone, sphere and onionDome only make a profile and let addRevolution sweep it. Faces
 * that collapse to a line or point are skipped, so a profile may touch the axis.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds one flat triangle. When `outward` is not zero the corners are ordered so that the
// face normal points along it.
void addTri(Mesh& m, Vec3f a, Vec3f b, Vec3f c, const Vec4f& color, const Vec3f& outward = Vec3f(0.0f),
            Vec2f ua = Vec2f(0.0f), Vec2f ub = Vec2f(0.0f), Vec2f uc = Vec2f(0.0f)) {
    // The length of this cross product is twice the triangle's area and its direction follows the
    // corner order, so it serves the degenerate test, the normal and the facing test.
    Vec3f n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len <= 1e-12f) return; // degenerate (a pole or a zero-width ring)
    n /= len;
    // The default zero outward gives a dot product of 0, so the given order stays. Otherwise
    // swapping two corners flips the face, and their uvs move with them to stay on the same
    // points.
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    const uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.colors.insert(m.colors.end(), {color, color, color});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Adds a flat quad a-b-c-d (corners in order around it) facing `outward`. A quad with two
// coincident corners becomes one triangle.
void addQuad(Mesh& m, Vec3f a, Vec3f b, Vec3f c, Vec3f d, const Vec4f& color, const Vec3f& outward,
             Vec2f ua = Vec2f(0, 0), Vec2f ub = Vec2f(1, 0), Vec2f uc = Vec2f(1, 1), Vec2f ud = Vec2f(0, 1)) {
    // Compared with squared distances, so corners closer than about 1e-6 count as the same.
    const float eps = 1e-12f;
    const bool abSame = glm::dot(b - a, b - a) < eps, bcSame = glm::dot(c - b, c - b) < eps;
    const bool cdSame = glm::dot(d - c, d - c) < eps, daSame = glm::dot(a - d, a - d) < eps;
    if (abSame || bcSame || cdSame || daSame) {
        // Drop one of the coincident corners.
        if (abSame) addTri(m, a, c, d, color, outward, ua, uc, ud);
        else if (bcSame) addTri(m, a, b, d, color, outward, ua, ub, ud);
        else if (cdSame) addTri(m, a, b, c, color, outward, ua, ub, uc);
        else addTri(m, a, b, c, color, outward, ua, ub, uc);
        return;
    }
    // Summing the normals of both triangles, each weighted by its area, gives one shared normal
    // even when the four corners are not quite in a plane.
    Vec3f n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    const float len = glm::length(n);
    if (len <= eps) return;
    n /= len;
    // Swapping b and d turns a-b-c-d into a-d-c-b: the opposite rotation, with the same a-c
    // diagonal.
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, d);
        std::swap(ub, ud);
        n = -n;
    }
    const uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.colors.insert(m.colors.end(), {color, color, color, color});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc, ud});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A point of a profile swept about the y axis: radius and height.
struct ProfilePoint {
    float r;
    float y;
};

// Sweeps a profile (bottom to top, radius >= 0) about the y axis in `segments` flat sides.
void addRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, const Vec4f& color) {
    const int n = std::max(segments, 3);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        // The direction built from nr and ny depends on the profile's order. For a cylinder it
        // gives down for the base (radius grows), sideways for the wall (height grows) and up for
        // the lid (radius shrinks); a profile listed top to bottom would turn the faces inward.
        const ProfilePoint p0 = profile[i], p1 = profile[i + 1];
        // Outward normal of the profile segment in its (radius, height) half-plane.
        const float nr = p1.y - p0.y, ny = -(p1.r - p0.r);
        for (int j = 0; j < n; ++j) {
            const float a0 = 2.0f * kPi * float(j) / float(n), a1 = 2.0f * kPi * float(j + 1) / float(n);
            const float mid = 0.5f * (a0 + a1);
            const Vec3f d0(std::sin(a0), 0.0f, std::cos(a0)), d1(std::sin(a1), 0.0f, std::cos(a1));
            const Vec3f outward = Vec3f(std::sin(mid), 0.0f, std::cos(mid)) * nr + Vec3f(0.0f, ny, 0.0f);
            // q00 and q10 lie on the lower ring, q01 and q11 on the upper. A ring with radius 0
            // makes its pair coincide, and addQuad then emits a triangle.
            const Vec3f q00 = d0 * p0.r + Vec3f(0, p0.y, 0), q10 = d1 * p0.r + Vec3f(0, p0.y, 0);
            const Vec3f q11 = d1 * p1.r + Vec3f(0, p1.y, 0), q01 = d0 * p1.r + Vec3f(0, p1.y, 0);
            const float u0 = float(j) / float(n), u1 = float(j + 1) / float(n);
            const float v0 = float(i) / float(profile.size() - 1), v1 = float(i + 1) / float(profile.size() - 1);
            addQuad(m, q00, q10, q11, q01, color, outward, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
        }
    }
}

void requirePositive(float v, const char* what) {
    // Written as a negated test so that NaN, for which v > 0 is false, is caught too.
    if (!(v > 0.0f)) fatalError(std::string("MeshBuilder: ") + what + " must be positive");
}

} // namespace

Mesh MeshBuilder::box(const Vec3f& size, const Vec4f& color) {
    Mesh m;
    m.name = "box";
    const Vec3f h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // u and v are the two axes across the face: for axis 1 (y) they are 2 (z) and 0 (x).
            // The su and sv signs walk its four corners in order around the rim, as addQuad needs.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3f n(0.0f);
            n[axis] = float(sign);
            Vec3f c[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = h[axis] * float(sign);
                c[k][u] = h[u] * su[k];
                c[k][v] = h[v] * sv[k];
            }
            addQuad(m, c[0], c[1], c[2], c[3], color, n);
        }
    }
    return m;
}

Mesh MeshBuilder::bevelledBox(const Vec3f& size, float bevel, const Vec4f& color) {
    const Vec3f h = size * 0.5f;
    // For positive sizes, stopping just under half of the shortest side keeps in above zero, so
    // the main faces do not shrink to nothing. A bevel of zero or less falls back to the plain
    // box.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
    if (b <= 0.0f) return box(size, color);
    Mesh m;
    m.name = "bevelledBox";
    // in is where the flat faces stop. For size 2 and bevel 0.2, h is 1 and in is 0.8 on each
    // axis, so the top face lies at y = 1 and spans -0.8 to 0.8.
    const Vec3f in = h - Vec3f(b);
    // The convex hull of three inset boxes; every face is oriented away from the centre.
    // Main faces.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3f n(0.0f);
            n[axis] = float(sign);
            Vec3f c[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = h[axis] * float(sign);
                c[k][u] = in[u] * su[k];
                c[k][v] = in[v] * sv[k];
            }
            addQuad(m, c[0], c[1], c[2], c[3], color, n);
        }
    }
    // Edge bevels: between the faces of two axes, running along the third.
    for (int run = 0; run < 3; ++run) {
        // Four edges run along each axis, one per sign pair of the other two, giving 12 strips.
        // With the numbers above, run = 0 and sp = sq = 1, the strip joins y = 1, z = 0.8 to y =
        // 0.8, z = 1.
        const int p = (run + 1) % 3, q = (run + 2) % 3;
        for (int sp = -1; sp <= 1; sp += 2) {
            for (int sq = -1; sq <= 1; sq += 2) {
                Vec3f a, bb, c, d, n(0.0f);
                n[p] = float(sp);
                n[q] = float(sq);
                a[run] = -in[run];
                a[p] = h[p] * float(sp);
                a[q] = in[q] * float(sq);
                bb = a;
                bb[run] = in[run];
                c = bb;
                c[p] = in[p] * float(sp);
                c[q] = h[q] * float(sq);
                d = c;
                d[run] = -in[run];
                addQuad(m, a, bb, c, d, color, n);
            }
        }
    }
    // Corner triangles.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                // Each vertex of this triangle is also a corner of one main face, which closes the
                // hole where three strips meet.
                const Vec3f s = Vec3f(float(sx), float(sy), float(sz));
                const Vec3f a(h.x * s.x, in.y * s.y, in.z * s.z);
                const Vec3f bb(in.x * s.x, h.y * s.y, in.z * s.z);
                const Vec3f c(in.x * s.x, in.y * s.y, h.z * s.z);
                addTri(m, a, bb, c, color, s, {0, 0}, {1, 0}, {0, 1});
            }
    return m;
}

Mesh MeshBuilder::cylinder(float radius, float height, int segments, const Vec4f& color) {
    requirePositive(radius, "cylinder radius");
    Mesh m;
    m.name = "cylinder";
    addRevolution(m, {{0.0f, 0.0f}, {radius, 0.0f}, {radius, height}, {0.0f, height}}, segments, color);
    return m;
}

Mesh MeshBuilder::cone(float radius, float height, int segments, const Vec4f& color) {
    requirePositive(radius, "cone radius");
    Mesh m;
    m.name = "cone";
    addRevolution(m, {{0.0f, 0.0f}, {radius, 0.0f}, {0.0f, height}}, segments, color);
    return m;
}

Mesh MeshBuilder::sphere(float radius, int segments, int rings, const Vec4f& color) {
    requirePositive(radius, "sphere radius");
    const int r = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= r; ++i) {
        // phi is the latitude: 4 rings give -90, -45, 0, 45 and 90 degrees, so the profile runs
        // bottom to top as addRevolution expects.
        const float phi = -0.5f * kPi + kPi * float(i) / float(r);
        // Exact zero radius at the poles so their rings collapse into triangles.
        const float pr = (i == 0 || i == r) ? 0.0f : radius * std::cos(phi);
        profile.push_back({pr, radius * std::sin(phi)});
    }
    Mesh m;
    m.name = "sphere";
    addRevolution(m, profile, segments, color);
    return m;
}

Mesh MeshBuilder::onionDome(float baseRadius, float maxRadius, float height, int segments, const Vec4f& color) {
    requirePositive(maxRadius, "onion dome radius");
    requirePositive(height, "onion dome height");
    // Radius over height: a bulb that swells above the base, then draws in to a fine tip.
    static const ProfilePoint shape[] = {{0.0f, 0.0f},  {0.0f, 0.14f}, {1.0f, 0.3f}, {0.93f, 0.46f},
                                         {0.72f, 0.6f}, {0.45f, 0.72f}, {0.2f, 0.83f}, {0.07f, 0.92f},
                                         {0.0f, 1.0f}};
    std::vector<ProfilePoint> profile;
    profile.push_back({0.0f, 0.0f});
    profile.push_back({std::max(baseRadius, 0.0f), 0.0f});
    // Between the base and the widest ring the radius eases from baseRadius up to maxRadius.
    profile.push_back({baseRadius + (maxRadius - baseRadius) * 0.75f, height * shape[1].y});
    // Skips the first two table rows, whose places the points above take. With baseRadius 1,
    // maxRadius 2 and height 10, the profile rises from 1 to 1.75 at y = 1.4 and reaches 2 at y =
    // 3.
    for (size_t i = 2; i < sizeof(shape) / sizeof(shape[0]); ++i)
        profile.push_back({maxRadius * shape[i].r, height * shape[i].y});
    Mesh m;
    m.name = "onionDome";
    addRevolution(m, profile, segments, color);
    return m;
}

Mesh MeshBuilder::arch(float width, float height, float thickness, float depth, int segments, const Vec4f& color) {
    requirePositive(width, "arch width");
    requirePositive(thickness, "arch thickness");
    requirePositive(depth, "arch depth");
    const int n = std::max(segments, 2);
    // ri is the radius of the opening's round top. A width of 4 and height of 5 give ri = 2 and
    // posts 3 tall; a height below ri leaves no posts, and the round still rises to ri.
    const float ri = width * 0.5f, ro = ri + thickness;
    // Height where the posts end and the round begins.
    const float spring = std::max(height - ri, 0.0f);
    // Inner and outer outlines, left foot to right foot, in the x-y plane.
    std::vector<Vec2f> inner, outer;
    std::vector<Vec2f> away; // direction away from the opening at each outline step
    inner.push_back({-ri, 0.0f});
    outer.push_back({-ro, 0.0f});
    for (int i = 0; i <= n; ++i) {
        // The angle runs from pi to 0, which is left to right over the top. With the two feet each
        // outline has n + 3 points, so its first and last steps are the straight posts.
        const float a = kPi - kPi * float(i) / float(n);
        inner.push_back({ri * std::cos(a), spring + ri * std::sin(a)});
        outer.push_back({ro * std::cos(a), spring + ro * std::sin(a)});
    }
    inner.push_back({ri, 0.0f});
    outer.push_back({ro, 0.0f});
    Mesh m;
    m.name = "arch";
    const float zf = -depth * 0.5f, zb = depth * 0.5f;
    for (size_t i = 0; i + 1 < inner.size(); ++i) {
        const Vec2f i0 = inner[i], i1 = inner[i + 1], o0 = outer[i], o1 = outer[i + 1];
        // Front and back faces of the band.
        addQuad(m, {i0, zf}, {i1, zf}, {o1, zf}, {o0, zf}, color, {0, 0, -1});
        addQuad(m, {i0, zb}, {i1, zb}, {o1, zb}, {o0, zb}, color, {0, 0, 1});
        // Outward of the inner surface points into the opening, of the outer away from it.
        const Vec2f mid = 0.5f * (o0 + o1) - Vec2f(0.0f, spring);
        // The posts get fixed directions because their middles lie below the centre of the round,
        // and a direction measured from there would tilt downward.
        Vec2f dir = i == 0 ? Vec2f(-1, 0) : (i + 2 == inner.size() ? Vec2f(1, 0) : glm::normalize(mid));
        addQuad(m, {o0, zf}, {o1, zf}, {o1, zb}, {o0, zb}, color, {dir, 0.0f});
        addQuad(m, {i0, zf}, {i1, zf}, {i1, zb}, {i0, zb}, color, {-dir, 0.0f});
    }
    // Feet of the posts.
    addQuad(m, {-ro, 0, zf}, {-ri, 0, zf}, {-ri, 0, zb}, {-ro, 0, zb}, color, {0, -1, 0});
    addQuad(m, {ri, 0, zf}, {ro, 0, zf}, {ro, 0, zb}, {ri, 0, zb}, color, {0, -1, 0});
    return m;
}

Mesh MeshBuilder::torus(float radius, float tubeRadius, int segments, int tubeSegments, const Vec4f& color) {
    requirePositive(radius, "torus radius");
    requirePositive(tubeRadius, "torus tube radius");
    const int n = std::max(segments, 3), k = std::max(tubeSegments, 3);
    Mesh m;
    m.name = "torus";
    // i turns around the y axis and j around the tube. radius reaches to the tube's centre, so the
    // outer edge lies at radius + tubeRadius. An index of n or k comes back to the start, which
    // closes the surface.
    auto point = [&](int i, int j) {
        const float a = 2.0f * kPi * float(i) / float(n), b = 2.0f * kPi * float(j) / float(k);
        const Vec3f radial(std::sin(a), 0.0f, std::cos(a));
        return radial * (radius + tubeRadius * std::cos(b)) + Vec3f(0.0f, tubeRadius * std::sin(b), 0.0f);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) {
            const float am = 2.0f * kPi * (float(i) + 0.5f) / float(n), bm = 2.0f * kPi * (float(j) + 0.5f) / float(k);
            const Vec3f radial(std::sin(am), 0.0f, std::cos(am));
            const Vec3f outward = radial * std::cos(bm) + Vec3f(0.0f, std::sin(bm), 0.0f);
            addQuad(m, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), color, outward);
        }
    return m;
}

Mesh MeshBuilder::plane(float width, float length, const Vec4f& color, const Vec2f& uvRepeat) {
    Mesh m;
    m.name = "plane";
    const float hx = width * 0.5f, hz = length * 0.5f;
    // Listed in this order the corners face down, so addQuad swaps the second and fourth together
    // with their uvs to face +y.
    addQuad(m, {-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, color, {0, 1, 0}, {0, 0}, {uvRepeat.x, 0},
            {uvRepeat.x, uvRepeat.y}, {0, uvRepeat.y});
    return m;
}

Mesh MeshBuilder::ribbon(const std::vector<Vec3f>& points, float width, const Vec3f& up, const Vec4f& color) {
    Mesh m;
    m.name = "ribbon";
    if (points.size() < 2) return m;
    const Vec3f upN = glm::length(up) > 0.0f ? glm::normalize(up) : Vec3f(0, 1, 0);
    // Side direction at each point: across the path, in the plane the ribbon faces.
    std::vector<Vec3f> side(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Inner points use the direction from the previous to the next point, so neighbouring
        // quads share one edge at a bend; end points use their one neighbour.
        const Vec3f prev = points[i > 0 ? i - 1 : i], next = points[i + 1 < points.size() ? i + 1 : i];
        Vec3f s = glm::cross(upN, next - prev);
        // A path running along up, or repeated points, gives no side direction: it takes the
        // previous point's, or at the start one across z, then x if up itself lies along z.
        if (glm::length(s) < 1e-9f) s = i > 0 ? side[i - 1] : glm::cross(upN, Vec3f(0, 0, 1));
        if (glm::length(s) < 1e-9f) s = Vec3f(1, 0, 0);
        side[i] = glm::normalize(s) * (width * 0.5f);
    }
    float along = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float step = glm::length(points[i + 1] - points[i]);
        // v grows by 1 for each ribbon width travelled: at width 2, a first step of 3 runs from 0
        // to 1.5. The lower limit avoids dividing by a zero width.
        const float v0 = along / std::max(width, 1e-6f), v1 = (along + step) / std::max(width, 1e-6f);
        along += step;
        addQuad(m, points[i] - side[i], points[i] + side[i], points[i + 1] + side[i + 1], points[i + 1] - side[i + 1],
                color, upN, {0, v0}, {1, v0}, {1, v1}, {0, v1});
    }
    return m;
}

} // namespace engine
