/*
 * Paints the HUD's pictures pixel by pixel into textures, with no image files. For plates, bars
 * and shadows a signed distance to a rounded rectangle decides everything: smoothed, it becomes
 * the edge opacity, and compared with band widths it picks rim, groove or face. Round pictures use
 * the distance from the centre the same way. Plates and shadows go through one map keyed by their
 * parameters, while the fixed-size icons each live in a function-local static, so a repeated
 * request returns the same shared texture. A change to the pixels of a returned texture therefore
 * shows wherever that picture is used.
 */
#include "game/art/HudArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace game {
namespace {

struct Rgb {
    float r, g, b;
};

// Does not limit t or the result; overshooting colours are only cut to range later, in byte().
Rgb lerp(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Signed distance from a pixel centre to a rounded rect of w x h with radius r (negative inside).
float roundedDistance(float x, float y, float w, float h, float r) {
    // The box is shrunk by r on each side and the distance to it reduced by r again at the end,
    // which rounds the corners. This needs r to be at most half the shorter side; at exactly half
    // of a square the inner box is a point and the shape is a circle.
    const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures points beyond the inner box, the min term gives the negative depth of
    // points within it; one of the two is always zero.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Eases from 0 at e0 to 1 at e1 and stays flat beyond them. The two must differ, since their
// difference is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

engine::TexturePtr make(const std::string& name, int w, int h) {
    auto t = std::make_shared<engine::Texture>(name, w, h);
    t->repeat = false;
    return t;
}

// Colours of each finish: top and bottom of the face, and the rim.
struct Finish {
    Rgb top, bottom, rim;
    // Opacity of the face only; hudPlate draws the rim fully opaque whatever this says.
    float alpha;
    bool grain;
};

Finish finishOf(PlateStyle s) {
    switch (s) {
    // Faces dark enough under cream and gold texts for a contrast of 4.5:1.
    case PlateStyle::Wood: return {{0.42f, 0.24f, 0.12f}, {0.28f, 0.15f, 0.065f}, {0.95f, 0.72f, 0.28f}, 1.0f, true};
    case PlateStyle::Brass: return {{1.0f, 0.84f, 0.42f}, {0.78f, 0.52f, 0.14f}, {0.50f, 0.30f, 0.08f}, 1.0f, false};
    case PlateStyle::Turquoise: return {{0.09f, 0.46f, 0.45f}, {0.04f, 0.32f, 0.33f}, {0.98f, 0.80f, 0.32f}, 1.0f, false};
    case PlateStyle::Smoke: return {{0.20f, 0.11f, 0.06f}, {0.12f, 0.06f, 0.03f}, {0.95f, 0.74f, 0.30f}, 0.72f, false};
    case PlateStyle::Crimson: return {{0.84f, 0.22f, 0.20f}, {0.56f, 0.08f, 0.10f}, {0.98f, 0.80f, 0.32f}, 1.0f, false};
    }
    // Reached only by a value outside the enum: a plain white plate.
    return {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 1.0f, false};
}

// The first number of the key tells plates (0) from shadows (1). Without it a plate's style and a
// shadow's blur, both stored last, could collide for equal sizes.
std::map<std::tuple<int, int, int, int, int>, engine::TexturePtr>& cache() {
    static std::map<std::tuple<int, int, int, int, int>, engine::TexturePtr> c;
    return c;
}

} // namespace

engine::TexturePtr hudPlate(int w, int h, int radius, PlateStyle style) {
    auto key = std::make_tuple(0, w, h, radius, static_cast<int>(style));
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    auto t = make("hud-plate", w, h);
    const Finish f = finishOf(style);
    // 4.5% of the shorter side, but at least 3 pixels: a side of 200 gives 9, a side of 60 would
    // give 2.7 and gets 3.
    const float rim = std::max(3.0f, std::min(w, h) * 0.045f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = roundedDistance(px, py, float(w), float(h), float(radius));
            // Fully opaque from one pixel inside the edge, gone half a pixel outside it.
            const float cover = 1.0f - smooth(-1.0f, 0.5f, d);
            if (cover <= 0.0f) {
                t->setPixel(x, y, 0, 0, 0, 0);
                continue;
            }
            const float v = py / h;
            Rgb c = lerp(f.top, f.bottom, v);
            if (f.grain) {
                // Carved planks: a slow wave of grain and a groove every fifth of the height.
                const float grain = 0.06f * std::sin(px * 0.05f + 7.0f * std::sin(py * 0.03f)) + 0.04f * std::sin(py * 0.9f);
                // Green and blue move less than red, so the light streaks turn warmer instead of
                // grey.
                c = {c.r + grain, c.g + grain * 0.7f, c.b + grain * 0.4f};
            } else {
                // A soft sheen across the upper third.
                const float sheen = 0.18f * std::exp(-std::pow((v - 0.22f) / 0.12f, 2.0f));
                c = {c.r + sheen, c.g + sheen, c.b + sheen};
            }
            float alpha = f.alpha;
            // The gold rim with a bevel: light on its upper edge, dark on its lower.
            if (d > -rim) {
                // The outer half of the rim is darker than the inner, and both dim downwards: the
                // factor runs from 1.1 at the top to 0.84 at the bottom, so the outer half goes
                // from about 0.94 to 0.71.
                const float bevel = (d > -rim * 0.5f ? 0.85f : 1.1f) * (1.1f - 0.26f * v);
                c = {f.rim.r * bevel, f.rim.g * bevel, f.rim.b * bevel};
                alpha = 1.0f;
            } else if (d > -rim - 2.0f) {
                // A two-pixel dark line just inside the rim sets it off from the face; on a
                // translucent face it is also made more solid.
                c = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f};
                alpha = std::max(alpha, 0.9f);
            }
            t->setPixel(x, y, byte(c.r), byte(c.g), byte(c.b), byte(alpha * cover));
        }
    cache()[key] = t;
    return t;
}

engine::TexturePtr hudShadow(int w, int h, int radius, int blur) {
    auto key = std::make_tuple(1, w, h, radius, blur);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    const int tw = w + 2 * blur, th = h + 2 * blur;
    auto t = make("hud-shadow", tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // The shape fills the whole enlarged texture, its radius grown by blur so that its
            // corners stay concentric with the plate's.
            const float d = roundedDistance(x + 0.5f, y + 0.5f, float(tw), float(th), float(radius + blur));
            // Opacity falls from 0.55 at a depth of 1.6 blur to 0 at the texture's border. Along
            // the plate's straight edges, at depth blur, it is still about 0.38.
            const float a = 0.55f * (1.0f - smooth(-float(blur) * 1.6f, 0.0f, d));
            t->setPixel(x, y, 10, 5, 2, byte(a));
        }
    cache()[key] = t;
    return t;
}

engine::TexturePtr hudCoinIcon() {
    static engine::TexturePtr t = [] {
        const int n = 96;
        auto tex = make("hud-coin", n, n);
        const float c = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c, r = std::sqrt(dx * dx + dy * dy);
                const float cover = 1.0f - smooth(c - 3.0f, c - 1.5f, r);
                // Brighter towards the upper left: 1 at the centre, about 1.44 at 30 pixels left
                // and up. byte() cuts what exceeds full brightness.
                const float light = 1.0f - (dy + dx * 0.4f) / n;
                Rgb col = r > c * 0.78f ? Rgb{0.80f * light, 0.52f * light, 0.08f} : Rgb{1.0f * light, 0.80f * light, 0.22f * light};
                // A raised star-shaped mark in the middle.
                const float ang = std::atan2(dy, dx);
                // Eight lobes, with a radius between 0.24 and 0.44 of the coin's, well clear of
                // the darker ring that starts at 0.78.
                const float star = c * (0.34f + 0.10f * std::cos(8.0f * ang));
                if (r < star) col = {1.0f, 0.92f * light + 0.05f, 0.50f * light};
                tex->setPixel(x, y, byte(col.r), byte(col.g), byte(col.b), byte(cover));
            }
        return tex;
    }();
    return t;
}

engine::TexturePtr hudRoundButton() {
    // A radius of half the side turns the plate into a disc.
    static engine::TexturePtr t = hudPlate(128, 128, 64, PlateStyle::Brass);
    return t;
}

engine::TexturePtr hudPauseIcon() {
    static engine::TexturePtr t = [] {
        const int n = 64;
        auto tex = make("hud-pause", n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // The smaller of two distances joins the shapes: bars 14 wide and 44 high, at x 12
                // to 26 and 38 to 52.
                const float d = std::min(roundedDistance(px - 12.0f, py - 10.0f, 14.0f, 44.0f, 4.0f),
                                         roundedDistance(px - 38.0f, py - 10.0f, 14.0f, 44.0f, 4.0f));
                const float cover = 1.0f - smooth(-0.8f, 0.8f, d);
                tex->setPixel(x, y, 66, 30, 8, byte(cover));
            }
        return tex;
    }();
    return t;
}

engine::TexturePtr hudPlayIcon() {
    static engine::TexturePtr t = [] {
        const int n = 64;
        auto tex = make("hud-play", n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // A triangle pointing right: inside the three edges.
                const float e1 = px - 14.0f, e2 = (54.0f - px) * 0.5f - std::fabs(py - 32.0f) * 0.94f;
                const float d = std::min(e1, e2);
                const float cover = smooth(-0.8f, 0.8f, d);
                tex->setPixel(x, y, 255, 248, 226, byte(cover));
            }
        return tex;
    }();
    return t;
}

engine::TexturePtr hudGauge() {
    static engine::TexturePtr t = [] {
        const int n = 256;
        auto tex = make("hud-gauge", n, n);
        const float c = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c, r = std::sqrt(dx * dx + dy * dy);
                const float cover = 1.0f - smooth(c - 3.0f, c - 1.0f, r);
                Rgb col;
                if (r > c - 22.0f) {
                    const float light = 1.0f - dy / n;
                    col = {1.0f * light, 0.80f * light, 0.26f * light};
                } else {
                    const float glow = 1.0f - r / c;
                    col = {0.98f, 0.55f + 0.35f * glow, 0.16f + 0.30f * glow};
                }
                tex->setPixel(x, y, byte(col.r), byte(col.g), byte(col.b), byte(cover));
            }
        return tex;
    }();
    return t;
}

engine::TexturePtr hudGaugeBack() {
    static engine::TexturePtr t = [] {
        const int n = 128;
        auto tex = make("hud-gauge-back", n, n);
        const float c = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c, r = std::sqrt(dx * dx + dy * dy);
                // Ends at 63.5 of 64 pixels, the same fraction as the gauge's 127 of 128, so both
                // outlines match when drawn at one size.
                const float cover = 1.0f - smooth(c - 2.0f, c - 0.5f, r);
                tex->setPixel(x, y, 40, 20, 10, byte(0.85f * cover));
            }
        return tex;
    }();
    return t;
}

} // namespace game
