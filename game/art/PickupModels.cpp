#include "game/art/PickupModels.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"

#include <cmath>
#include <functional>
#include <map>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
using engine::Vec4f;
namespace pal = palette;

constexpr float kPi = 3.14159265358979f;

// Colours of the pickables (the street's palette has the golds and the reds).
const Vec4f kCoinFace = pal::srgb(0xffc83a);
const Vec4f kCoinBright = pal::srgb(0xfff0a0);
const Vec4f kCoinRim = pal::srgb(0xd98e12);
const Vec4f kEmerald = pal::srgb(0x18c060);
const Vec4f kEmeraldLight = pal::srgb(0x7ff0a8);
const Vec4f kRuby = pal::srgb(0xc80a24);
const Vec4f kRubyLight = pal::srgb(0xf02848);
const Vec4f kBookCover = pal::srgb(0x8a1e3a);
const Vec4f kPages = pal::srgb(0xfff4dc);
const Vec4f kPipeWood = pal::srgb(0x7a4424);
const Vec4f kEbony = pal::srgb(0x2a1a14);
const Vec4f kGlass = pal::srgb(0x30c0d0);
const Vec4f kBronze = pal::srgb(0xc07a3c);
const Vec4f kVaseBlue = pal::srgb(0x2a58c8);
const Vec4f kStar = pal::srgb(0xffe23a);
const Vec4f kStarDeep = pal::srgb(0xff9a1a);
const Vec4f kBootBlue = pal::srgb(0x2a6ad0);

// One band of a turned shape: radius and height, and the colour of the band above it.
struct Ring {
    float r;
    float y;
    Vec4f color;
};

// A shape turned about y from a profile (bottom to top), flat-shaded, each band its own colour;
// the ends are closed when their radius is not zero.
engine::Mesh lathe(const std::vector<Ring>& rings, int segments) {
    engine::Mesh m;
    auto ringPoint = [&](const Ring& r, int j) {
        const float a = 2.0f * kPi * float(j) / float(segments);
        return Vec3f(std::cos(a) * r.r, r.y, std::sin(a) * r.r);
    };
    auto tri = [&](const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec4f& color, const Vec3f& outward) {
        Vec3f n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) return;
        Vec3f p1 = b, p2 = c;
        if (glm::dot(n, outward) < 0.0f) std::swap(p1, p2);
        n = glm::normalize(glm::cross(p1 - a, p2 - a));
        const uint32_t base = uint32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {a, p1, p2});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.colors.insert(m.colors.end(), {color, color, color});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            const Vec3f a = ringPoint(rings[i], j), b = ringPoint(rings[i], j + 1);
            const Vec3f c = ringPoint(rings[i + 1], j + 1), d = ringPoint(rings[i + 1], j);
            const Vec3f mid = (a + b + c + d) * 0.25f;
            const Vec3f out(mid.x, 0.0f, mid.z);
            tri(a, b, c, rings[i].color, out);
            tri(a, c, d, rings[i].color, out);
        }
    for (const Ring* end : {&rings.front(), &rings.back()}) {
        if (end->r <= 0.0f) continue;
        const Vec3f centre(0.0f, end->y, 0.0f);
        const Vec3f out(0.0f, end == &rings.front() ? -1.0f : 1.0f, 0.0f);
        for (int j = 0; j < segments; ++j) tri(centre, ringPoint(*end, j), ringPoint(*end, j + 1), end->color, out);
    }
    m.uvs.assign(m.positions.size(), engine::Vec2f(0.0f));
    return kit::plain(std::move(m));
}

// A flat polygon (points in the x-y plane) pushed out `depth` along z, centred on z = 0.
engine::Mesh prism(const std::vector<engine::Vec2f>& outline, float depth, const Vec4f& face, const Vec4f& side) {
    engine::Mesh m;
    engine::Vec2f c(0.0f);
    for (const auto& p : outline) c += p;
    c /= float(outline.size());
    const float h = depth * 0.5f;
    auto push = [&](const Vec3f& a, const Vec3f& b, const Vec3f& cc, const Vec4f& color) {
        const Vec3f n = glm::normalize(glm::cross(b - a, cc - a));
        const uint32_t base = uint32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {a, b, cc});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.colors.insert(m.colors.end(), {color, color, color});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2f p = outline[i], q = outline[(i + 1) % n];
        // Front (facing -z) and back faces as fans from the middle; the outline runs
        // counter-clockwise seen from the front.
        push(Vec3f(c, -h), Vec3f(q, -h), Vec3f(p, -h), face);
        push(Vec3f(c, h), Vec3f(p, h), Vec3f(q, h), face);
        push(Vec3f(p, -h), Vec3f(q, -h), Vec3f(q, h), side);
        push(Vec3f(p, -h), Vec3f(q, h), Vec3f(p, h), side);
    }
    m.uvs.assign(m.positions.size(), engine::Vec2f(0.0f));
    return kit::plain(std::move(m));
}

// A star of `points` points with outer radius r and inner radius ri, point up, in x-y.
std::vector<engine::Vec2f> starOutline(int points, float r, float ri) {
    std::vector<engine::Vec2f> out;
    for (int i = 0; i < points * 2; ++i) {
        // Clockwise in x-y (x right, y up) seen from -z is counter-clockwise for the viewer.
        const float a = kPi * 0.5f - kPi * float(i) / float(points);
        const float rr = i % 2 ? ri : r;
        out.push_back({std::cos(a) * rr, std::sin(a) * rr});
    }
    return out;
}

// sides: of the rim and the face, round enough from near; far away a coin is a few pixels
// across and fewer do.
engine::Mesh coinWith(int sides) {
    engine::Mesh m;
    // Rim, the raised face on both sides and an embossed diamond; its axis along z.
    kit::add(m, kit::plain(MeshBuilder::cylinder(kCoinRadius, 0.16f, sides, kCoinRim)), Vec3f(0, 0, 0.08f), Vec3f(-90.0f, 0, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(kCoinRadius * 0.78f, 0.22f, sides, kCoinFace)), Vec3f(0, 0, 0.11f),
             Vec3f(-90.0f, 0, 0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.3f, 0.3f, 0.26f), kCoinBright)), Vec3f(0), Vec3f(0, 0, 45.0f));
    return m;
}

engine::Mesh coin() { return coinWith(12); }

engine::Mesh magnet() {
    engine::Mesh m;
    // A horseshoe in the x-y plane, opening upward: a half ring and two legs with steel tips.
    const int pieces = 9;
    const float r = 0.42f;
    for (int i = 0; i < pieces; ++i) {
        const float a = kPi * (float(i) + 0.5f) / float(pieces);
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.22f, 0.3f, 0.3f), pal::magnetRed)),
                 Vec3f(std::cos(a) * r, -std::sin(a) * r - 0.1f, 0), Vec3f(0, 0, 90.0f - a * 180.0f / kPi));
    }
    for (float sx : {-1.0f, 1.0f}) {
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.3f, 0.42f, 0.3f), pal::magnetRed)), Vec3f(sx * r, 0.1f, 0));
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.32f, 0.24f, 0.32f), pal::steel)), Vec3f(sx * r, 0.43f, 0));
    }
    // Little sparks between the poles say "pull".
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.08f, 0.3f, 0.08f), pal::spark)), Vec3f(-0.1f, 0.72f, 0), Vec3f(0, 0, 20.0f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.08f, 0.3f, 0.08f), pal::spark)), Vec3f(0.1f, 0.72f, 0), Vec3f(0, 0, -20.0f));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0), 1.35f);
    return out;
}

engine::Mesh carpet() {
    engine::Mesh m;
    // A flying carpet with a wave along it, its front end lifted toward the runner.
    const float hw = 0.85f, len = 1.5f;
    const int pieces = 4;
    auto waveY = [&](float t) { return 0.12f * std::sin(t * kPi * 1.5f); };
    for (int i = 0; i < pieces; ++i) {
        const float t0 = float(i) / pieces, t1 = float(i + 1) / pieces;
        const float z0 = -len * 0.5f + len * t0, z1 = -len * 0.5f + len * t1;
        const float y0 = waveY(t0), y1 = waveY(t1);
        engine::Mesh top = kit::quad(Vec3f(-hw, y0, z0), Vec3f(hw, y0, z0), Vec3f(hw, y1, z1), Vec3f(-hw, y1, z1),
                                     AtlasCell::CarpetPurple, pal::white, true);
        m.append(top);
    }
    for (float z : {-len * 0.5f - 0.09f, len * 0.5f + 0.09f})
        for (int i = 0; i < 6; ++i)
            kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.1f, 0.05f, 0.2f), pal::gold)),
                     Vec3f(-hw + 0.12f + (2 * hw - 0.24f) * float(i) / 5.0f, waveY(z < 0 ? 0.0f : 1.0f), z));
    engine::Mesh out;
    // Tipped toward the camera so its pattern shows from behind and above.
    kit::add(out, m, Vec3f(0), Vec3f(-38.0f, 0, 0), 1.1f);
    return out;
}

engine::Mesh boot(float side) {
    engine::Mesh m;
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.34f, 0.22f, 0.62f), 0.05f, kBootBlue)), Vec3f(0, 0.11f, 0.06f));
    kit::add(m, kit::plain(MeshBuilder::cone(0.16f, 0.2f, 5, kBootBlue)), Vec3f(0, 0.14f, 0.4f), Vec3f(-70.0f, 0, 0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.3f, 0.46f, 0.3f), kBootBlue)), Vec3f(0, 0.45f, -0.06f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.36f, 0.09f, 0.36f), pal::gold)), Vec3f(0, 0.7f, -0.06f));
    // Three big white feathers sweeping back and up from the heel.
    const Vec3f root(side * 0.17f, 0.55f, -0.12f);
    for (int i = 0; i < 3; ++i) {
        const float len = 0.62f - 0.14f * float(i);
        const Vec3f a = root + Vec3f(0, 0.08f * float(i), 0);
        const Vec3f b = a + Vec3f(side * 0.22f, 0.22f + 0.12f * float(i), -len);
        const Vec3f c = b + Vec3f(0, -0.16f, 0.04f);
        m.append(kit::quad(a, b, c, a + Vec3f(0, -0.14f, 0), AtlasCell::White, pal::wingWhite, true));
    }
    return m;
}

engine::Mesh boots() {
    engine::Mesh m;
    kit::add(m, boot(-1.0f), Vec3f(-0.26f, -0.4f, 0), Vec3f(0, 20.0f, 0));
    kit::add(m, boot(1.0f), Vec3f(0.26f, -0.4f, 0), Vec3f(0, -20.0f, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0, 180.0f, 0), 1.3f);
    return out;
}

engine::Mesh doubleStar() {
    engine::Mesh m;
    // A big gold star over a smaller orange one: twice the coins.
    kit::add(m, prism(starOutline(5, 0.42f, 0.19f), 0.16f, kStarDeep, pal::goldDeep), Vec3f(0.3f, -0.22f, 0.12f),
             Vec3f(0, 0, -14.0f));
    kit::add(m, prism(starOutline(5, 0.62f, 0.27f), 0.2f, kStar, pal::goldDeep), Vec3f(-0.1f, 0.08f, -0.06f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.16f, 0.16f, 0.26f), pal::white)), Vec3f(-0.1f, 0.08f, -0.08f),
             Vec3f(0, 0, 45.0f));
    return m;
}

engine::Mesh book() {
    engine::Mesh m;
    // A thick leather-bound book, pages showing on the right edge, gold corners and a seal.
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.9f, 1.15f, 0.34f), 0.04f, kBookCover)), Vec3f(0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.82f, 1.05f, 0.24f), kPages)), Vec3f(0.06f, 0, 0));
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.16f, 0.16f, 0.38f), pal::gold)), Vec3f(sx * 0.38f, sy * 0.5f, 0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.34f, 0.34f, 0.06f), pal::gold)), Vec3f(0, 0.05f, -0.18f), Vec3f(0, 0, 45.0f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.16f, 0.16f, 0.08f), kEmerald)), Vec3f(0, 0.05f, -0.2f), Vec3f(0, 0, 45.0f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.1f, 1.17f, 0.36f), pal::goldDeep)), Vec3f(-0.41f, 0, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(-10.0f, 15.0f, -8.0f), 1.1f);
    return out;
}

engine::Mesh pipe() {
    engine::Mesh m;
    // A long smoking pipe: a wooden bowl with a gold band, the stem rising to a dark mouthpiece.
    kit::add(m, lathe({{0.2f, 0.0f, kPipeWood}, {0.26f, 0.15f, kPipeWood}, {0.27f, 0.4f, pal::gold}, {0.27f, 0.48f, kPipeWood},
                       {0.22f, 0.62f, kEbony}, {0.0f, 0.6f, kEbony}},
                      8),
             Vec3f(0.42f, -0.45f, 0));
    engine::Mesh stem = kit::plain(MeshBuilder::cylinder(0.06f, 1.05f, 6, kPipeWood));
    kit::add(m, stem, Vec3f(0.3f, -0.36f, 0), Vec3f(0, 0, 62.0f));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.08f, 0.1f, 6, pal::gold)), Vec3f(0.02f, -0.2f, 0), Vec3f(0, 0, 62.0f));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.07f, 0.3f, 6, kEbony)), Vec3f(-0.6f, 0.1f, 0), Vec3f(0, 0, 62.0f));
    // A curl of smoke.
    kit::add(m, kit::plain(MeshBuilder::sphere(0.12f, 6, 3, pal::whitewash)), Vec3f(0.45f, 0.32f, 0));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.09f, 6, 3, pal::whitewash)), Vec3f(0.56f, 0.52f, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0), 1.25f);
    return out;
}

engine::Mesh emerald() {
    engine::Mesh m;
    // A step-cut emerald standing on its edge, a lighter table on its face.
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.78f, 1.05f, 0.42f), 0.16f, kEmerald)), Vec3f(0));
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.42f, 0.68f, 0.48f), 0.08f, kEmeraldLight)), Vec3f(0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0, 0, 12.0f), 1.15f);
    return out;
}

engine::Mesh goldBars() {
    engine::Mesh m;
    // Three ingots, two below and one on top, each with a brighter, narrower top face.
    auto ingot = [](engine::Mesh& into, const Vec3f& at) {
        kit::add(into, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.72f, 0.28f, 0.36f), 0.06f, pal::goldDeep)), at);
        kit::add(into, kit::plain(MeshBuilder::box(Vec3f(0.56f, 0.06f, 0.24f), pal::gold)), at + Vec3f(0, 0.15f, 0));
        kit::add(into, kit::plain(MeshBuilder::box(Vec3f(0.6f, 0.2f, 0.04f), pal::gold)), at + Vec3f(0, 0, -0.17f));
    };
    ingot(m, Vec3f(-0.38f, -0.15f, 0));
    ingot(m, Vec3f(0.38f, -0.15f, 0));
    ingot(m, Vec3f(0.0f, 0.14f, 0));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.07f, 6, 3, pal::white)), Vec3f(-0.16f, 0.3f, -0.2f));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(-20.0f, 0, 0));
    return out;
}

engine::Mesh hookah() {
    engine::Mesh m;
    // A glass base, a gold column with a tray, the clay bowl on top, and the hose hanging down.
    kit::add(m, lathe({{0.0f, 0.0f, kGlass}, {0.34f, 0.05f, kGlass}, {0.42f, 0.25f, kGlass}, {0.3f, 0.48f, kGlass},
                       {0.1f, 0.56f, pal::gold}, {0.08f, 1.05f, pal::gold}, {0.3f, 1.08f, pal::gold}, {0.3f, 1.12f, pal::gold},
                       {0.1f, 1.14f, pal::terracotta}, {0.2f, 1.32f, pal::terracotta}, {0.0f, 1.34f, pal::terracotta}},
                      8),
             Vec3f(0, -0.7f, 0));
    std::vector<Vec3f> hose;
    for (int i = 0; i <= 8; ++i) {
        const float t = float(i) / 8.0f;
        hose.push_back(Vec3f(0.1f + 0.55f * t, 0.15f - 0.9f * t + 0.9f * t * t, -0.05f));
    }
    m.append(kit::plain(MeshBuilder::ribbon(hose, 0.09f, Vec3f(0, 0, -1), pal::crimson)));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.06f, 0.22f, 6, pal::gold)), hose.back() + Vec3f(0, 0.0f, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0), 1.2f);
    return out;
}

engine::Mesh ruby() {
    engine::Mesh m;
    // A round brilliant cut: a flat table, the crown, the girdle and the pointed pavilion.
    kit::add(m, lathe({{0.0f, -0.5f, kRuby}, {0.5f, 0.0f, kRuby}, {0.5f, 0.06f, kRubyLight}, {0.3f, 0.28f, kRubyLight},
                       {0.0f, 0.28f, kRubyLight}},
                      8),
             Vec3f(0, 0.05f, 0));
    engine::Mesh out;
    // The crown turned toward the camera.
    kit::add(out, m, Vec3f(0), Vec3f(-55.0f, 0, 0), 1.3f);
    return out;
}

engine::Mesh urn() {
    engine::Mesh m;
    // A bronze two-handled urn with a dark band and a lid.
    kit::add(m, lathe({{0.2f, 0.0f, kBronze}, {0.14f, 0.1f, kBronze}, {0.3f, 0.22f, kBronze}, {0.42f, 0.45f, kEbony},
                       {0.42f, 0.58f, kBronze}, {0.32f, 0.82f, kBronze}, {0.16f, 0.95f, pal::gold}, {0.2f, 1.05f, pal::gold},
                       {0.1f, 1.14f, pal::gold}, {0.0f, 1.2f, pal::gold}},
                      10),
             Vec3f(0, -0.6f, 0));
    for (float sx : {-1.0f, 1.0f}) {
        engine::Mesh handle = kit::plain(MeshBuilder::torus(0.16f, 0.04f, 8, 4, pal::gold));
        kit::add(m, handle, Vec3f(sx * 0.4f, 0.2f, 0), Vec3f(90.0f, 0, 0));
    }
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0), 1.25f);
    return out;
}

engine::Mesh vase() {
    engine::Mesh m;
    // A tall blue and white vase with a flared lip.
    kit::add(m, lathe({{0.18f, 0.0f, pal::whitewash}, {0.22f, 0.08f, kVaseBlue}, {0.38f, 0.35f, kVaseBlue},
                       {0.38f, 0.45f, pal::whitewash}, {0.32f, 0.6f, kVaseBlue}, {0.14f, 0.9f, kVaseBlue},
                       {0.12f, 1.1f, pal::whitewash}, {0.24f, 1.25f, pal::gold}, {0.2f, 1.27f, pal::gold}, {0.0f, 1.2f, kEbony}},
                      10),
             Vec3f(0, -0.62f, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(0), Vec3f(0), 1.2f);
    return out;
}

engine::Mesh lamp() {
    engine::Mesh m;
    // The magic oil lamp: a flat gold body, a long spout to the right, a handle to the left,
    // a domed lid and a flame at the spout's tip.
    engine::Mesh body = lathe({{0.12f, 0.0f, pal::goldDeep}, {0.25f, 0.05f, pal::goldDeep}, {0.1f, 0.1f, pal::gold},
                               {0.46f, 0.22f, pal::gold}, {0.4f, 0.36f, pal::gold}, {0.18f, 0.42f, pal::goldDeep},
                               {0.16f, 0.55f, pal::gold}, {0.0f, 0.62f, pal::gold}},
                              10);
    for (auto& p : body.positions) p.z *= 0.75f;
    kit::add(m, body, Vec3f(0, -0.35f, 0));
    kit::add(m, kit::plain(MeshBuilder::cone(0.14f, 0.75f, 6, pal::gold)), Vec3f(0.3f, -0.05f, 0), Vec3f(0, 0, -72.0f));
    kit::add(m, kit::plain(MeshBuilder::torus(0.17f, 0.04f, 8, 4, pal::goldDeep)), Vec3f(-0.52f, 0.0f, 0), Vec3f(90.0f, 0, 0));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.08f, 6, 3, pal::gold)), Vec3f(0, 0.3f, 0));
    kit::add(m, kit::plain(MeshBuilder::cone(0.09f, 0.26f, 5, pal::srgb(0xff7a1a))), Vec3f(1.02f, 0.18f, 0));
    engine::Mesh out;
    kit::add(out, m, Vec3f(-0.15f, 0, 0), Vec3f(0), 1.25f);
    return out;
}

} // namespace

engine::MeshPtr pickupFarMesh(const std::string& tag) {
    if (tag != "Coin") return nullptr;
    static const engine::MeshPtr far = [] {
        auto m = std::make_shared<engine::Mesh>(coinWith(8));
        m->name = "PickupCoinFar";
        return m;
    }();
    return far;
}

engine::MeshPtr pickupMesh(const std::string& tag) {
    static const std::map<std::string, std::function<engine::Mesh()>> builders = {
        {"Coin", coin},     {"Magnet", magnet}, {"Kover", carpet},  {"Bots", boots},     {"Star", doubleStar},
        {"Book", book},     {"Pipe", pipe},     {"Emerald", emerald}, {"Gold", goldBars}, {"Kalyan", hookah},
        {"Rubin", ruby},    {"Urna", urn},      {"Vaza", vase},     {"Lamp", lamp}};
    static std::map<std::string, engine::MeshPtr> meshes;
    const auto it = builders.find(tag);
    if (it == builders.end()) engine::fatalError("pickups: no model for '" + tag + "'");
    engine::MeshPtr& mesh = meshes[tag];
    if (!mesh) {
        engine::Mesh m = it->second();
        m.name = "Pickup" + tag;
        mesh = std::make_shared<engine::Mesh>(std::move(m));
    }
    return mesh;
}

} // namespace game
