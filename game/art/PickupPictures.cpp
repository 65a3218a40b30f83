/*
 * Paints the small pictures of treasures and power-ups from flat shapes on an IconCanvas, in
 * picture units (0..1 across) with y growing downwards. A tag picks a painter function from a
 * table, the round badge is laid down first, the painter draws over it and the canvas becomes a
 * texture. Later shapes cover earlier ones, so the order of calls inside a painter decides which
 * part lies in front. No finished picture is kept here between calls; Pickups.cpp holds the
 * caches.
 */
#include "game/art/PickupPictures.h"

#include "engine/core/Log.h"
#include "game/art/IconCanvas.h"

#include <cmath>
#include <functional>
#include <map>

namespace game {
namespace {

using C = IconCanvas::Color;
using V = engine::Vec2f;

constexpr float kPi = 3.14159265358979f;

const C kBadge = IconCanvas::hex(0x2a1850);
const C kRim = IconCanvas::hex(0xf2b632);
const C kRimDeep = IconCanvas::hex(0xb07810);
// The edge colour that outlined and outlinedEllipse put around their shapes; the gauge track in
// paintPowerUpPicture repeats its value with a lower alpha.
const C kOutline = IconCanvas::hex(0x140a1e);
const C kGold = IconCanvas::hex(0xffc83a);
const C kGoldDeep = IconCanvas::hex(0xd08a10);
const C kGoldLight = IconCanvas::hex(0xfff0a0);
const C kWhite = IconCanvas::hex(0xfff8ec);

// The polygon turned by `deg` about (cx, cy).
std::vector<V> turned(std::vector<V> pts, float cx, float cy, float deg) {
    const float a = deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    for (V& p : pts) {
        // Because y grows downwards, a positive angle turns the shape clockwise on the picture and
        // a negative one leans it to the left.
        const V d = p - V(cx, cy);
        p = V(cx + d.x * c - d.y * s, cy + d.x * s + d.y * c);
    }
    return pts;
}

// A regular polygon of n corners (first corner straight up when `offsetDeg` is 0).
std::vector<V> regular(int n, float cx, float cy, float rx, float ry, float offsetDeg = 0.0f) {
    std::vector<V> out;
    for (int i = 0; i < n; ++i) {
        // The last term starts the corners at the top instead of at the right. With n = 4 they
        // fall at -90, 0, 90 and 180 degrees, which gives a diamond, not an upright square.
        const float a = (offsetDeg / 180.0f + 2.0f * float(i) / float(n)) * kPi - kPi * 0.5f;
        out.push_back(V(cx + std::cos(a) * rx, cy + std::sin(a) * ry));
    }
    return out;
}

// Alternates corners on the outer radius r and the inner radius ri, starting with a tip straight
// up. Five points give ten corners 36 degrees apart.
std::vector<V> star(int points, float cx, float cy, float r, float ri, float offsetDeg = 0.0f) {
    std::vector<V> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (offsetDeg / 180.0f + float(i) / float(points)) * kPi - kPi * 0.5f;
        const float rr = i % 2 ? ri : r;
        out.push_back(V(cx + std::cos(a) * rr, cy + std::sin(a) * rr));
    }
    return out;
}

// A polygon drawn with a dark outline of width w around it (the outline is the polygon pushed
// out from its centre).
void outlined(IconCanvas& c, const std::vector<V>& pts, const C& fill, float w = 0.022f) {
    // The centre is the mean of the corners, not of the area, so corners crowded on one side pull
    // it that way.
    V mid(0.0f);
    for (const V& p : pts) mid += p;
    mid /= float(pts.size());
    std::vector<V> grown;
    for (const V& p : pts) {
        const V d = p - mid;
        const float len = glm::length(d);
        // Each corner moves by w, so the edges between corners move less: about 0.016 for a square
        // with w = 0.022. A corner lying exactly on the centre has no direction and stays put,
        // which avoids a division by zero.
        grown.push_back(len > 0.0f ? p + d / len * w : p);
    }
    c.polygon(grown, kOutline);
    c.polygon(pts, fill);
}

void outlinedEllipse(IconCanvas& c, float cx, float cy, float rx, float ry, const C& fill, float w = 0.022f) {
    c.ellipse(cx, cy, rx + w, ry + w, kOutline);
    c.ellipse(cx, cy, rx, ry, fill);
}

void badge(IconCanvas& c, float radius) {
    c.circle(0.5f, 0.5f, radius, kRimDeep);
    c.circle(0.5f, 0.5f, radius - 0.015f, kRim);
    c.circle(0.5f, 0.5f, radius - 0.05f, kBadge);
    // A soft lighter disc up left gives the badge some depth.
    c.circle(0.44f, 0.42f, radius - 0.16f, IconCanvas::hex(0x44287a, 0.6f));
}

// ---- Treasures.

void book(IconCanvas& c) {
    // Every part of the book is turned by the same -10 degrees about the same point. Change them
    // together, or the pages, spine and clasp slide off the cover.
    outlined(c, turned({{0.3f, 0.24f}, {0.68f, 0.24f}, {0.68f, 0.76f}, {0.3f, 0.76f}}, 0.5f, 0.5f, -10.0f), IconCanvas::hex(0x9a2040));
    c.polygon(turned({{0.63f, 0.27f}, {0.7f, 0.28f}, {0.7f, 0.73f}, {0.63f, 0.73f}}, 0.5f, 0.5f, -10.0f), IconCanvas::hex(0xfff4dc));
    c.polygon(turned({{0.3f, 0.24f}, {0.36f, 0.24f}, {0.36f, 0.76f}, {0.3f, 0.76f}}, 0.5f, 0.5f, -10.0f), kGoldDeep);
    c.polygon(turned(regular(4, 0.5f, 0.5f, 0.09f, 0.09f), 0.5f, 0.5f, -10.0f), kGold);
    c.polygon(turned(regular(4, 0.5f, 0.5f, 0.045f, 0.045f), 0.5f, 0.5f, -10.0f), IconCanvas::hex(0x18c060));
}

void pipe(IconCanvas& c) {
    // A line has no outline helper, so a wider dark line goes under the brown one. The bowl is
    // drawn after the stem and hides where they join.
    c.line({0.27f, 0.3f}, {0.6f, 0.62f}, 0.075f, kOutline);
    c.line({0.28f, 0.31f}, {0.6f, 0.62f}, 0.045f, IconCanvas::hex(0x8a5030));
    c.line({0.25f, 0.28f}, {0.32f, 0.35f}, 0.05f, IconCanvas::hex(0x2a1a14));
    outlined(c, {{0.54f, 0.5f}, {0.74f, 0.5f}, {0.72f, 0.72f}, {0.64f, 0.78f}, {0.56f, 0.72f}}, IconCanvas::hex(0x8a5030));
    c.rect(0.54f, 0.55f, 0.74f, 0.59f, kGold);
    c.ellipse(0.64f, 0.5f, 0.1f, 0.03f, IconCanvas::hex(0x2a1a14));
    c.circle(0.66f, 0.38f, 0.04f, IconCanvas::hex(0xffffff, 0.8f));
    c.circle(0.7f, 0.3f, 0.03f, IconCanvas::hex(0xffffff, 0.6f));
}

void emerald(IconCanvas& c) {
    // The 22.5 degree offset is half a corner step of the octagon, which puts a flat edge, not a
    // tip, at the top. The inner facet needs the same offset to stay parallel.
    outlined(c, regular(8, 0.5f, 0.5f, 0.22f, 0.28f, 22.5f), IconCanvas::hex(0x18c060));
    c.polygon(regular(8, 0.5f, 0.5f, 0.12f, 0.17f, 22.5f), IconCanvas::hex(0x7ff0a8));
    c.polygon({{0.42f, 0.3f}, {0.5f, 0.26f}, {0.46f, 0.4f}}, kWhite);
}

void goldBars(IconCanvas& c) {
    const C faces[2] = {kGold, kGoldDeep};
    // The top bar comes last so that its outline lies over the lower two. Those overlap by 0.02 at
    // their feet (0.51 against 0.49), where the right one covers the left.
    const V bars[3] = {{0.36f, 0.64f}, {0.64f, 0.64f}, {0.5f, 0.44f}};
    for (const V& b : bars) {
        outlined(c, {{b.x - 0.15f, b.y + 0.09f}, {b.x + 0.15f, b.y + 0.09f}, {b.x + 0.1f, b.y - 0.09f}, {b.x - 0.1f, b.y - 0.09f}},
                 faces[0]);
        c.polygon({{b.x - 0.1f, b.y - 0.09f}, {b.x + 0.1f, b.y - 0.09f}, {b.x + 0.07f, b.y - 0.03f}, {b.x - 0.07f, b.y - 0.03f}},
                  kGoldLight);
        c.rect(b.x - 0.15f, b.y + 0.05f, b.x + 0.15f, b.y + 0.09f, faces[1]);
    }
}

void hookah(IconCanvas& c) {
    outlinedEllipse(c, 0.5f, 0.68f, 0.15f, 0.12f, IconCanvas::hex(0x30c0d0));
    c.ellipse(0.45f, 0.65f, 0.05f, 0.04f, IconCanvas::hex(0xb0f4ff));
    outlined(c, {{0.47f, 0.28f}, {0.53f, 0.28f}, {0.53f, 0.58f}, {0.47f, 0.58f}}, kGold);
    outlinedEllipse(c, 0.5f, 0.34f, 0.12f, 0.03f, kGold);
    outlined(c, {{0.42f, 0.3f}, {0.58f, 0.3f}, {0.54f, 0.18f}, {0.46f, 0.18f}}, IconCanvas::hex(0xc8643c));
    V prev(0.53f, 0.45f);
    for (int i = 1; i <= 8; ++i) {
        const float t = float(i) / 8.0f;
        // The hose is a parabola in eight straight pieces: it leaves the stem at (0.53, 0.45),
        // sags to y = 0.54 at t = 0.6 and rises again to end at (0.75, 0.5).
        const V p(0.53f + 0.22f * t, 0.45f + 0.3f * t - 0.25f * t * t);
        c.line(prev, p, 0.04f, IconCanvas::hex(0xc42032));
        prev = p;
    }
}

void lamp(IconCanvas& c) {
    // The spout goes first so that the body covers its root.
    outlined(c, {{0.6f, 0.56f}, {0.86f, 0.4f}, {0.88f, 0.44f}, {0.66f, 0.64f}}, kGoldDeep);
    outlinedEllipse(c, 0.48f, 0.6f, 0.2f, 0.1f, kGold);
    // The dark ring is 0.01 wider than the gold one on both its inner and outer side, which
    // outlines the handle on both edges.
    c.ring(0.26f, 0.56f, 0.05f, 0.085f, kOutline);
    c.ring(0.26f, 0.56f, 0.06f, 0.075f, kGoldDeep);
    outlinedEllipse(c, 0.48f, 0.49f, 0.08f, 0.05f, kGold);
    c.circle(0.48f, 0.42f, 0.03f, kGoldLight);
    c.ellipse(0.42f, 0.57f, 0.08f, 0.03f, kGoldLight);
    c.polygon({{0.86f, 0.38f}, {0.9f, 0.22f}, {0.94f, 0.36f}}, IconCanvas::hex(0xff7a1a));
    c.ellipse(0.48f, 0.72f, 0.1f, 0.025f, kGoldDeep);
}

void ruby(IconCanvas& c) {
    outlined(c, {{0.3f, 0.42f}, {0.4f, 0.3f}, {0.6f, 0.3f}, {0.7f, 0.42f}, {0.5f, 0.74f}}, IconCanvas::hex(0xe01838));
    // The facets share the corners (0.44, 0.42) and (0.56, 0.42); move them in both polygons or a
    // gap opens between the table and the dark facet.
    c.polygon({{0.4f, 0.3f}, {0.6f, 0.3f}, {0.56f, 0.42f}, {0.44f, 0.42f}}, IconCanvas::hex(0xff7088));
    c.polygon({{0.44f, 0.42f}, {0.56f, 0.42f}, {0.5f, 0.74f}}, IconCanvas::hex(0xb00c28));
    c.polygon({{0.41f, 0.33f}, {0.46f, 0.31f}, {0.44f, 0.38f}}, kWhite);
}

void urn(IconCanvas& c) {
    // The handles are centred on the body's left and right edge and painted before it, so the body
    // hides their inner halves and only loops show.
    c.ring(0.33f, 0.46f, 0.05f, 0.085f, kOutline);
    c.ring(0.67f, 0.46f, 0.05f, 0.085f, kOutline);
    c.ring(0.33f, 0.46f, 0.06f, 0.075f, kGold);
    c.ring(0.67f, 0.46f, 0.06f, 0.075f, kGold);
    outlined(c, {{0.43f, 0.26f}, {0.57f, 0.26f}, {0.56f, 0.36f}, {0.44f, 0.36f}}, kGold);
    outlinedEllipse(c, 0.5f, 0.52f, 0.17f, 0.18f, IconCanvas::hex(0xc07a3c));
    c.rect(0.34f, 0.5f, 0.66f, 0.56f, IconCanvas::hex(0x2a1a14));
    outlined(c, {{0.42f, 0.7f}, {0.58f, 0.7f}, {0.62f, 0.76f}, {0.38f, 0.76f}}, IconCanvas::hex(0xc07a3c));
    c.ellipse(0.44f, 0.44f, 0.04f, 0.06f, IconCanvas::hex(0xf0b070));
}

void vase(IconCanvas& c) {
    outlined(c, {{0.4f, 0.22f}, {0.6f, 0.22f}, {0.55f, 0.28f}, {0.55f, 0.4f}, {0.45f, 0.4f}, {0.45f, 0.28f}}, kWhite);
    outlinedEllipse(c, 0.5f, 0.56f, 0.16f, 0.2f, IconCanvas::hex(0x2a58c8));
    c.rect(0.34f, 0.52f, 0.66f, 0.58f, kWhite);
    c.polygon(star(4, 0.5f, 0.66f, 0.05f, 0.02f), kWhite);
    outlined(c, {{0.42f, 0.74f}, {0.58f, 0.74f}, {0.6f, 0.79f}, {0.4f, 0.79f}}, kGold);
    c.ellipse(0.44f, 0.48f, 0.03f, 0.06f, IconCanvas::hex(0x90b0ff));
}

// ---- Power-ups.

void magnet(IconCanvas& c) {
    // The lower half of a thick ring and two legs, red with steel tips.
    std::vector<V> u;
    const float cx = 0.5f, cy = 0.5f, ro = 0.2f, ri = 0.09f;
    for (int i = 0; i <= 12; ++i) {
        const float a = kPi * float(i) / 12.0f;
        u.push_back(V(cx + std::cos(a) * ro, cy + std::sin(a) * ro));
    }
    // The inner arc runs backwards from left to right, so the two arcs join into one closed band
    // of 26 corners whose edges don't cross.
    for (int i = 12; i >= 0; --i) {
        const float a = kPi * float(i) / 12.0f;
        u.push_back(V(cx + std::cos(a) * ri, cy + std::sin(a) * ri));
    }
    c.polygon({{cx - ro - 0.022f, cy - 0.18f}, {cx - ri + 0.022f, cy - 0.18f}, {cx - ri + 0.022f, cy}, {cx - ro - 0.022f, cy}}, kOutline);
    c.polygon({{cx + ri - 0.022f, cy - 0.18f}, {cx + ro + 0.022f, cy - 0.18f}, {cx + ro + 0.022f, cy}, {cx + ri - 0.022f, cy}}, kOutline);
    c.ring(cx, cy, ri - 0.022f, ro + 0.022f, kOutline);
    c.polygon(u, IconCanvas::hex(0xe02830));
    // The legs reach 0.005 below the middle, into the half ring, so no seam shows where they meet.
    c.rect(cx - ro, cy - 0.16f, cx - ri, cy + 0.005f, IconCanvas::hex(0xe02830));
    c.rect(cx + ri, cy - 0.16f, cx + ro, cy + 0.005f, IconCanvas::hex(0xe02830));
    c.rect(cx - ro, cy - 0.16f, cx - ri, cy - 0.09f, IconCanvas::hex(0xe0e4ec));
    c.rect(cx + ri, cy - 0.16f, cx + ro, cy - 0.09f, IconCanvas::hex(0xe0e4ec));
    c.line({0.44f, 0.24f}, {0.4f, 0.18f}, 0.025f, kGoldLight);
    c.line({0.56f, 0.24f}, {0.6f, 0.18f}, 0.025f, kGoldLight);
    c.line({0.5f, 0.23f}, {0.5f, 0.16f}, 0.025f, kGoldLight);
}

void carpet(IconCanvas& c) {
    const std::vector<V> outer = {{0.22f, 0.6f}, {0.64f, 0.68f}, {0.8f, 0.42f}, {0.38f, 0.34f}};
    outlined(c, outer, IconCanvas::hex(0xe6b030));
    c.polygon({{0.27f, 0.58f}, {0.63f, 0.645f}, {0.75f, 0.44f}, {0.39f, 0.375f}}, IconCanvas::hex(0x6e3082));
    c.polygon(regular(4, 0.51f, 0.51f, 0.09f, 0.06f), IconCanvas::hex(0x2fb7b0));
    for (int i = 0; i < 5; ++i) {
        const float t = (float(i) + 0.5f) / 5.0f;
        // Walks the carpet's front edge, between the first two corners of outer, so these points
        // must follow any change there. The tassels sit at the middles of five equal parts: the
        // first, at t = 0.1, starts at (0.262, 0.608).
        const V a = glm::mix(V(0.22f, 0.6f), V(0.64f, 0.68f), t);
        c.line(a, a + V(-0.02f, 0.05f), 0.02f, kGold);
    }
}

void bootsPicture(IconCanvas& c) {
    outlined(c, {{0.36f, 0.3f}, {0.52f, 0.3f}, {0.52f, 0.58f}, {0.7f, 0.64f}, {0.72f, 0.74f}, {0.36f, 0.74f}}, IconCanvas::hex(0x2a6ad0));
    c.rect(0.35f, 0.3f, 0.53f, 0.36f, kGold);
    c.rect(0.36f, 0.7f, 0.72f, 0.74f, IconCanvas::hex(0x163a80));
    // The wing at the heel.
    for (int i = 0; i < 3; ++i) {
        // Each lower feather is shorter: the tips lie at x = 0.16, 0.2 and 0.24 while the roots
        // stay at 0.36.
        const float y = 0.42f + 0.07f * float(i);
        outlined(c, {{0.36f, y}, {0.16f + 0.04f * float(i), y - 0.1f}, {0.2f + 0.05f * float(i), y + 0.02f}}, kWhite, 0.015f);
    }
}

void doubleStar(IconCanvas& c) {
    // The tilted orange star is painted first, so the yellow one partly covers it and the two read
    // as a pair.
    outlined(c, star(5, 0.6f, 0.6f, 0.16f, 0.07f, 10.0f), IconCanvas::hex(0xff9a1a));
    outlined(c, star(5, 0.45f, 0.45f, 0.22f, 0.095f), IconCanvas::hex(0xffe23a));
    c.polygon(star(5, 0.45f, 0.45f, 0.11f, 0.05f), kGoldLight);
}

// The power-up's own colour, for its gauge ring.
C powerUpColor(const std::string& tag) {
    // The tags must match the painters in paintPowerUpPicture, since a power-up needs both a
    // picture and a gauge.
    static const std::map<std::string, uint32_t> colors = {
        {"Magnet", 0xff4048}, {"Kover", 0xb46ae0}, {"Bots", 0x4aa8ff}, {"Star", 0xffd23a}};
    const auto it = colors.find(tag);
    // The lookup after this relies on fatalError not returning, as do the two in the functions
    // below.
    if (it == colors.end()) engine::fatalError("pickups: no power-up is tagged '" + tag + "'");
    return IconCanvas::hex(it->second);
}

} // namespace

engine::TexturePtr paintTreasureIcon(const std::string& tag) {
    // These tags must cover treasureTags() in Pickups.cpp: treasureIcon checks against that list
    // first, and a tag missing here would still be fatal.
    static const std::map<std::string, std::function<void(IconCanvas&)>> painters = {
        {"Book", book},     {"Pipe", pipe}, {"Emerald", emerald}, {"Gold", goldBars}, {"Kalyan", hookah},
        {"Lamp", lamp},     {"Rubin", ruby}, {"Urna", urn},        {"Vaza", vase}};
    const auto it = painters.find(tag);
    if (it == painters.end()) engine::fatalError("pickups: no treasure is tagged '" + tag + "'");
    IconCanvas c(kPickupPictureSize);
    badge(c, 0.49f);
    it->second(c);
    return c.toTexture(tag + "Icon");
}

engine::TexturePtr paintPowerUpPicture(const std::string& tag) {
    static const std::map<std::string, std::function<void(IconCanvas&)>> painters = {
        {"Magnet", magnet}, {"Kover", carpet}, {"Bots", bootsPicture}, {"Star", doubleStar}};
    const auto it = painters.find(tag);
    if (it == painters.end()) engine::fatalError("pickups: no power-up is tagged '" + tag + "'");
    IconCanvas c(kPickupPictureSize);
    // The dim track the gauge fills, then the badge inside it.
    c.ring(0.5f, 0.5f, kGaugeInnerRadius, kGaugeOuterRadius, IconCanvas::hex(0x140a1e, 0.55f));
    // Starts 0.01 inside the track, leaving a thin clear gap between the gauge and the golden rim.
    c.circle(0.5f, 0.5f, kGaugeInnerRadius - 0.01f, kRim);
    c.circle(0.5f, 0.5f, kGaugeInnerRadius - 0.035f, kBadge);
    c.circle(0.45f, 0.43f, kGaugeInnerRadius - 0.14f, IconCanvas::hex(0x44287a, 0.6f));
    it->second(c);
    return c.toTexture(tag + "Picture");
}

engine::TexturePtr paintPowerUpGauge(const std::string& tag) {
    IconCanvas c(kPickupPictureSize);
    const C color = powerUpColor(tag);
    // Uses the same centre and radii as the dim track in paintPowerUpPicture, so the filled part
    // covers the track exactly when both pictures are drawn at one size.
    c.ring(0.5f, 0.5f, kGaugeInnerRadius, kGaugeOuterRadius, color);
    // A lighter inner edge makes the ring read as a rounded band.
    c.ring(0.5f, 0.5f, kGaugeInnerRadius, kGaugeInnerRadius + 0.02f, IconCanvas::Color{1.0f, 1.0f, 1.0f, 0.45f});
    return c.toTexture(tag + "Gauge");
}

} // namespace game
