/*
 * Builds and edits meshes on the CPU so that many small parts can be merged and share one atlas
 * texture. Flat pieces go through pushQuad, which gives a quad its own four vertices and one
 * normal taken from its winding; pushFacing first corrects the winding for pieces whose corner
 * order varies. Parts that should show only vertex colour point at the middle of the atlas's white
 * cell. The builders return meshes in local space, add places them into a larger mesh, and
 * dropTriangles thins out a finished one.
 */
#include "game/art/StreetKit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace kit {
namespace {

// Appends one single-sided quad with its own flat normal.
void pushQuad(engine::Mesh& m, const engine::Vec3f& a, const engine::Vec3f& b, const engine::Vec3f& c,
              const engine::Vec3f& d, const engine::Vec2f& ua, const engine::Vec2f& ub, const engine::Vec2f& uc,
              const engine::Vec2f& ud, const engine::Vec4f& color) {
    // Only a, b and c decide the normal, so these three must not lie on one line: their cross
    // product would be zero, with no direction to normalise.
    const engine::Vec3f n = glm::normalize(glm::cross(b - a, c - a));
    const uint32_t base = uint32_t(m.positions.size());
    const engine::Vec3f p[4] = {a, b, c, d};
    const engine::Vec2f t[4] = {ua, ub, uc, ud};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.colors.push_back(color);
        m.uvs.push_back(t[i]);
    }
    // Both triangles share the a-c diagonal; with c == d the second one has no area and draws
    // nothing.
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i : idx) m.indices.push_back(base + i);
}

// Appends a flat polygon piece (quad or, with c == d, triangle) turned to face `facing`.
void pushFacing(engine::Mesh& m, engine::Vec3f a, engine::Vec3f b, engine::Vec3f c, engine::Vec3f d, engine::Vec2f ua,
                engine::Vec2f ub, engine::Vec2f uc, engine::Vec2f ud, const engine::Vec4f& color, const engine::Vec3f& facing) {
    // Adding the cross products of both halves gives the facing even when the second half has
    // collapsed, as with c == d. Swapping b and d then reverses the winding, and their uvs must
    // move with them or the picture would be twisted.
    const engine::Vec3f n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    if (glm::dot(n, facing) < 0.0f) {
        std::swap(b, d);
        std::swap(ub, ud);
    }
    pushQuad(m, a, b, c, d, ua, ub, uc, ud, color);
}

} // namespace

namespace {

// Inner and outer outlines of an arch from the left foot over the round to the right foot.
void archOutline(float ri, float ro, float spring, int n, std::vector<engine::Vec3f>& inner, std::vector<engine::Vec3f>& outer) {
    // The feet come first and last with n + 1 round points between them, so index 1 is the left
    // end of the round and index n + 1 the right end. The angle falls from pi to 0: n = 4 gives
    // 180, 135, 90, 45 and 0 degrees.
    inner.push_back({-ri, 0, 0});
    outer.push_back({-ro, 0, 0});
    for (int i = 0; i <= n; ++i) {
        const float a = 3.14159265f * (1.0f - float(i) / n);
        inner.push_back({ri * std::cos(a), spring + ri * std::sin(a), 0});
        outer.push_back({ro * std::cos(a), spring + ro * std::sin(a), 0});
    }
    inner.push_back({ri, 0, 0});
    outer.push_back({ro, 0, 0});
}

} // namespace

engine::Mesh archOpening(float width, float height, int segments, const engine::Vec4f& fillColor, AtlasCell fillCell) {
    engine::Mesh m;
    const int n = std::max(2, segments);
    const float ri = width * 0.5f;
    // The round is a half circle, so it takes half the width off the height: an opening 2 wide and
    // 3 tall has straight sides of 2 under a round of radius 1.
    const float spring = std::max(height - ri, 0.0f);
    const engine::Vec3f facing(0, 0, -1);
    std::vector<engine::Vec3f> inner, outer;
    archOutline(ri, ri, spring, n, inner, outer);
    // A rectangle up to the spring line and a fan for the round, textured by where each
    // corner sits in the opening.
    const AtlasRect r = atlasRect(fillCell);
    // Texture v grows downward, hence the 1 minus: the foot reads the bottom of the cell. In an
    // opening 2 wide and 3 tall, the point (1, 2) gets u = 1 and v = 1/3.
    auto uv = [&](const engine::Vec3f& p) { return r.at((p.x + ri) / (2 * ri), 1.0f - p.y / std::max(height, 1e-3f)); };
    const engine::Vec3f a(-ri, 0, 0), b(ri, 0, 0), c(ri, spring, 0), d(-ri, spring, 0);
    // With no straight sides the rectangle would have no area and so no normal.
    if (spring > 0.0f) pushFacing(m, a, b, c, d, uv(a), uv(b), uv(c), uv(d), fillColor, facing);
    const engine::Vec3f centre(0, spring, 0);
    // Runs over the round points only; both feet are left out because the rectangle already covers
    // everything below the round.
    for (int i = 1; i <= n; ++i)
        pushFacing(m, centre, inner[i], inner[i + 1], inner[i + 1], uv(centre), uv(inner[i]), uv(inner[i + 1]),
                   uv(inner[i + 1]), fillColor, facing);
    return m;
}

engine::Mesh archPanel(float width, float height, float thickness, int segments, const engine::Vec4f& frameColor,
                       const engine::Vec4f& fillColor, AtlasCell fillCell) {
    engine::Mesh m;
    const int n = std::max(2, segments);
    const float ri = width * 0.5f, ro = ri + thickness;
    const float spring = std::max(height - ri, 0.0f);
    const engine::Vec2f white = atlasRect(AtlasCell::White).at(0.5f, 0.5f);
    std::vector<engine::Vec3f> inner, outer;
    archOutline(ri, ro, spring, n, inner, outer);
    // Walks both outlines in step, one band quad per pair of neighbouring points, so the straight
    // sides and the round come from the same loop.
    for (size_t i = 0; i + 1 < inner.size(); ++i)
        pushFacing(m, inner[i], inner[i + 1], outer[i + 1], outer[i], white, white, white, white, frameColor,
                   engine::Vec3f(0, 0, -1));
    m.append(archOpening(width, height, segments, fillColor, fillCell));
    return m;
}

engine::Mesh plain(engine::Mesh m) {
    const AtlasRect r = atlasRect(AtlasCell::White);
    // The middle of the cell keeps texture filtering away from the neighbouring cells.
    const engine::Vec2f white = r.at(0.5f, 0.5f);
    m.uvs.assign(m.positions.size(), white);
    // Existing colours stay; missing ones are filled with white, which leaves a multiplied texture
    // unchanged.
    if (m.colors.size() != m.positions.size()) m.colors.resize(m.positions.size(), engine::Vec4f(1.0f));
    return m;
}

void add(engine::Mesh& into, const engine::Mesh& part, const engine::Vec3f& pos, const engine::Vec3f& eulerDegrees,
         float scale) {
    const glm::quat q(engine::quatFromEuler(engine::Vec3(eulerDegrees)));
    // Read from right to left: the part is scaled, then turned about its own origin, then moved,
    // so neither scale nor turn affects pos.
    glm::mat4 t = glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(q);
    if (scale != 1.0f) t = glm::scale(t, engine::Vec3f(scale));
    into.append(part, t);
}

engine::Mesh quad(const engine::Vec3f& a, const engine::Vec3f& b, const engine::Vec3f& c, const engine::Vec3f& d,
                  AtlasCell cell, const engine::Vec4f& color, bool doubleSided, int uRepeat, int vRepeat) {
    engine::Mesh m;
    const AtlasRect r = atlasRect(cell);
    uRepeat = std::max(1, uRepeat);
    vRepeat = std::max(1, vRepeat);
    // Bilinear point on the quad: u runs a->b (and d->c), v runs a->d (and b->c).
    auto at = [&](float u, float v) { return glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v); };
    for (int j = 0; j < vRepeat; ++j)
        for (int i = 0; i < uRepeat; ++i) {
            // Neighbouring sub-quads cannot share vertices, because at a seam one needs the cell's
            // right edge and the next its left edge.
            const float u0 = float(i) / uRepeat, u1 = float(i + 1) / uRepeat;
            const float v0 = float(j) / vRepeat, v1 = float(j + 1) / vRepeat;
            const engine::Vec3f pa = at(u0, v0), pb = at(u1, v0), pc = at(u1, v1), pd = at(u0, v1);
            // Texture v grows downward in the picture; the quad's v grows from a toward d.
            pushQuad(m, pa, pb, pc, pd, r.at(0, 1), r.at(1, 1), r.at(1, 0), r.at(0, 0), color);
            // The back face winds the other way for an opposite normal, but each corner keeps its
            // uv, so the picture is mirrored when seen from behind.
            if (doubleSided) pushQuad(m, pb, pa, pd, pc, r.at(1, 1), r.at(0, 1), r.at(0, 0), r.at(1, 0), color);
        }
    return m;
}

engine::Mesh texturedBox(const engine::Vec3f& size, AtlasCell cell, const engine::Vec4f& color) {
    const engine::Vec3f h = size * 0.5f;
    engine::Mesh m;
    auto face = [&](engine::Vec3f a, engine::Vec3f b, engine::Vec3f c, engine::Vec3f d) {
        m.append(quad(a, b, c, d, cell, color));
    };
    // Corners named by sign: n = negative, p = positive, in x, y, z order.
    const engine::Vec3f nnn(-h.x, -h.y, -h.z), pnn(h.x, -h.y, -h.z), ppn(h.x, h.y, -h.z), npn(-h.x, h.y, -h.z);
    const engine::Vec3f nnp(-h.x, -h.y, h.z), pnp(h.x, -h.y, h.z), ppp(h.x, h.y, h.z), npp(-h.x, h.y, h.z);
    // Each face is listed counter-clockwise from outside. The four upright faces start along their
    // lower edge, which keeps the picture upright on them.
    face(pnn, nnn, npn, ppn); // -z
    face(nnp, pnp, ppp, npp); // +z
    face(nnn, nnp, npp, npn); // -x
    face(pnp, pnn, ppn, ppp); // +x
    face(npn, npp, ppp, ppn); // +y
    face(nnn, pnn, pnp, nnp); // -y
    return m;
}

engine::Mesh groundStrip(float x0, float x1, float z0, float z1, float y, float step, const engine::Vec4f& color,
                         float uvUnits) {
    engine::Mesh m;
    // Equal cuts no longer than step: a length of 37 with step 2 gives 19 cuts. The small
    // subtraction stops rounding error from adding a cut when the length is a whole number of
    // steps; step must be above zero.
    const int cuts = std::max(1, int(std::ceil((z1 - z0) / step - 1e-4f)));
    for (int i = 0; i < cuts; ++i) {
        const float za = z0 + (z1 - z0) * i / cuts, zb = z0 + (z1 - z0) * (i + 1) / cuts;
        // This order faces up only while x0 < x1 and z0 < z1.
        const engine::Vec3f a(x0, y, za), b(x0, y, zb), c(x1, y, zb), d(x1, y, za);
        auto uv = [uvUnits](const engine::Vec3f& p) { return engine::Vec2f(p.x / uvUnits, p.z / uvUnits); };
        pushQuad(m, a, b, c, d, uv(a), uv(b), uv(c), uv(d), color);
    }
    return m;
}

engine::Mesh longBox(float x0, float x1, float z0, float z1, float height, float step, const engine::Vec4f& color) {
    engine::Mesh m;
    const engine::Vec2f w = atlasRect(AtlasCell::White).at(0.5f, 0.5f);
    const int cuts = std::max(1, int(std::ceil((z1 - z0) / step - 1e-4f)));
    for (int i = 0; i < cuts; ++i) {
        const float za = z0 + (z1 - z0) * i / cuts, zb = z0 + (z1 - z0) * (i + 1) / cuts;
        // Top, and the two long sides.
        pushQuad(m, {x0, height, za}, {x0, height, zb}, {x1, height, zb}, {x1, height, za}, w, w, w, w, color);
        // The two ends and the underside get no faces, so the ends must be hidden or closed by
        // something else.
        pushQuad(m, {x0, 0, za}, {x0, 0, zb}, {x0, height, zb}, {x0, height, za}, w, w, w, w, color);
        pushQuad(m, {x1, 0, zb}, {x1, 0, za}, {x1, height, za}, {x1, height, zb}, w, w, w, w, color);
    }
    return m;
}

void dropTriangles(engine::Mesh& m, const std::function<bool(const engine::Vec3f&, const engine::Vec3f&)>& hidden) {
    engine::Mesh out;
    out.name = m.name;
    // Maps old vertex indices to new ones; -1 marks a vertex that no kept triangle has used so
    // far.
    std::vector<int64_t> remap(m.positions.size(), -1);
    const bool hasNormals = m.normals.size() == m.positions.size();
    const bool hasColors = m.colors.size() == m.positions.size();
    const bool hasUvs = m.uvs.size() == m.positions.size();
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const engine::Vec3f& a = m.positions[m.indices[t]];
        const engine::Vec3f& b = m.positions[m.indices[t + 1]];
        const engine::Vec3f& c = m.positions[m.indices[t + 2]];
        // The normal handed to hidden comes from the winding, not from the stored normals. Its
        // length is checked before the division below.
        const engine::Vec3f cross = glm::cross(b - a, c - a);
        const float len = glm::length(cross);
        // Degenerate triangles draw nothing.
        if (len <= 1e-9f) continue;
        if (hidden((a + b + c) / 3.0f, cross / len)) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = m.indices[t + k];
            // A vertex is copied on first use and shared afterwards: if 5, 7, 9 become 0, 1, 2, a
            // later triangle 7, 9, 11 becomes 1, 2, 3.
            if (remap[i] < 0) {
                remap[i] = int64_t(out.positions.size());
                out.positions.push_back(m.positions[i]);
                if (hasNormals) out.normals.push_back(m.normals[i]);
                if (hasColors) out.colors.push_back(m.colors[i]);
                if (hasUvs) out.uvs.push_back(m.uvs[i]);
            }
            out.indices.push_back(uint32_t(remap[i]));
        }
    }
    // The replacement is a fresh mesh, so its version is set past the old one to keep the number
    // rising.
    out.version = m.version + 1;
    m = std::move(out);
}

std::vector<engine::Vec3f> sagLine(const engine::Vec3f& a, const engine::Vec3f& b, float sag, int segments) {
    std::vector<engine::Vec3f> points;
    segments = std::max(1, segments);
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / segments;
        engine::Vec3f p = glm::mix(a, b, t);
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so sag is the largest drop
        // below the straight line: with sag 2 the quarter points hang 1.5 lower. The result has
        // segments + 1 points.
        p.y -= sag * 4.0f * t * (1.0f - t);
        points.push_back(p);
    }
    return points;
}

} // namespace kit
} // namespace game
