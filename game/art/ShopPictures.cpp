#include "game/art/ShopPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace game {
namespace {

using engine::Vec4f;

// Coverage of a signed distance (negative inside) over one pixel.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Signed distance to a rounded rectangle centred at the origin with half size (hx, hy).
float roundedBox(float x, float y, float hx, float hy, float r) {
    const float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance from a point to a segment.
float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - ax - vx * t, dy = py - ay - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Paints `c` with coverage a over what the pixel holds (straight alpha).
void blend(engine::Texture& t, int x, int y, const Vec4f& c, float a) {
    if (a <= 0.0f) return;
    uint8_t* p = &t.pixels[(size_t(y) * t.width + x) * 4];
    const float sa = c.w * a;
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    for (int i = 0; i < 3; ++i) {
        const float sc = c[i], dc = p[i] / 255.0f;
        const float oc = oa > 0.0f ? (sc * sa + dc * da * (1.0f - sa)) / oa : 0.0f;
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(oc, 0.0f, 1.0f) * 255.0f));
    }
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
}

engine::TexturePtr blank(const std::string& name, int w, int h) {
    auto t = std::make_shared<engine::Texture>(name, w, h);
    std::fill(t->pixels.begin(), t->pixels.end(), uint8_t(0));
    t->repeat = false;
    return t;
}

Vec4f shade(const Vec4f& c, float k) { return Vec4f(c.x * k, c.y * k, c.z * k, c.w); }

void paintPanel(engine::Texture& t, int w, int h, int radius, const Vec4f& fill, const Vec4f& rimColor, int rim, int lip);

} // namespace

engine::TexturePtr roundedPanelPicture(int w, int h, int radius, const Vec4f& fill, const Vec4f& rimColor, int rim,
                                       int lip) {
    // Each panel is painted pixel by pixel: the same one is made once and shared, so that
    // reopening the menu does not paint every button again.
    using Key = std::tuple<int, int, int, float, float, float, float, float, float, float, float, int, int>;
    static std::map<Key, engine::TexturePtr> made;
    const Key key{w, h, radius, fill.x, fill.y, fill.z, fill.w, rimColor.x, rimColor.y, rimColor.z, rimColor.w, rim, lip};
    if (const auto it = made.find(key); it != made.end()) return it->second;
    // Painted when first drawn: the shop's panels stay hidden until the shop opens.
    auto t = engine::paintLater("panel", w, h, [=](engine::Texture& tex) {
        std::fill(tex.pixels.begin(), tex.pixels.end(), uint8_t(0));
        paintPanel(tex, w, h, radius, fill, rimColor, rim, lip);
    });
    t->repeat = false;
    made.emplace(key, t);
    return t;
}

namespace {

void paintPanel(engine::Texture& t, int w, int h, int radius, const Vec4f& fill, const Vec4f& rimColor, int rim, int lip) {
    const float shadow = std::max(4.0f, h * 0.04f);
    const float hx = w * 0.5f - shadow, hy = h * 0.5f - shadow;
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picture rows run from the top; the shape's y grows upwards.
            const float px = x + 0.5f - w * 0.5f, py = h * 0.5f - (y + 0.5f);
            // Soft shadow below and to the right.
            const float ds = roundedBox(px - shadow * 0.3f, py + shadow * 0.6f, hx, hy, r);
            blend(t, x, y, Vec4f(0.12f, 0.06f, 0.02f, 0.35f), std::clamp(0.5f - ds / shadow, 0.0f, 1.0f));
            const float d = roundedBox(px, py, hx, hy, r);
            blend(t, x, y, rimColor, cover(d));
            // Inside the rim: a darker lip along the bottom (the button's thickness) under a
            // face that leaves it showing.
            const float inner = roundedBox(px, py, hx - rim, hy - rim, std::max(1.0f, r - rim));
            const float face = roundedBox(px, py - lip * 0.5f, hx - rim, hy - rim - lip * 0.5f, std::max(1.0f, r - rim));
            if (lip > 0) blend(t, x, y, shade(fill, 0.72f), cover(inner));
            blend(t, x, y, fill, cover(face));
            // A soft light band across the top of the face.
            const float gloss = std::clamp((py - (hy * 0.2f)) / (hy * 0.8f), 0.0f, 1.0f) * 0.18f;
            blend(t, x, y, Vec4f(1.0f, 1.0f, 1.0f, 1.0f), gloss * cover(face));
        }
}

} // namespace

engine::TexturePtr coinPicture(int size) {
    auto t = blank("coin", size, size);
    const float c = size * 0.5f, R = size * 0.46f;
    const Vec4f rim(0.78f, 0.5f, 0.08f, 1.0f), face(1.0f, 0.8f, 0.2f, 1.0f), inner(0.96f, 0.68f, 0.12f, 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            blend(*t, x, y, rim, cover(d - R));
            blend(*t, x, y, face, cover(d - R * 0.84f));
            blend(*t, x, y, inner, cover(std::abs(d - R * 0.62f) - R * 0.05f));
            // A four-pointed star in the middle.
            const float ax = std::abs(dx) / (R * 0.42f), ay = std::abs(dy) / (R * 0.42f);
            const float star = std::sqrt(ax) + std::sqrt(ay) - 1.0f;
            blend(*t, x, y, Vec4f(1.0f, 0.95f, 0.7f, 1.0f), std::clamp(-star * R * 0.3f + 0.5f, 0.0f, 1.0f));
        }
    return t;
}

engine::TexturePtr lampPicture(int size) {
    auto t = blank("lamp", size, size);
    const float s = static_cast<float>(size);
    const Vec4f gold(1.0f, 0.76f, 0.2f, 1.0f), dark(0.7f, 0.42f, 0.06f, 1.0f), flame(1.0f, 0.45f, 0.15f, 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = (x + 0.5f) / s, py = 1.0f - (y + 0.5f) / s; // 0..1, y up
            const float px2 = px * s, py2 = py * s;
            // Body: a flattened ellipse; spout to the right; handle loop to the left; lid and foot.
            const float bx = (px - 0.46f) / 0.3f, by = (py - 0.4f) / 0.16f;
            const float body = (std::sqrt(bx * bx + by * by) - 1.0f) * 0.16f * s;
            const float spout = segment(px2, py2, 0.62f * s, 0.42f * s, 0.93f * s, 0.56f * s) - 0.045f * s;
            const float hx = (px - 0.18f) / 0.1f, hy = (py - 0.45f) / 0.1f;
            const float handle = std::abs(std::sqrt(hx * hx + hy * hy) - 1.0f) * 0.1f * s - 0.025f * s;
            const float lid = segment(px2, py2, 0.46f * s, 0.52f * s, 0.46f * s, 0.6f * s) - 0.06f * s;
            const float knob = std::sqrt((px2 - 0.46f * s) * (px2 - 0.46f * s) + (py2 - 0.64f * s) * (py2 - 0.64f * s)) - 0.035f * s;
            const float foot = roundedBox(px2 - 0.46f * s, py2 - 0.2f * s, 0.14f * s, 0.04f * s, 0.02f * s);
            const float outline = std::min({body, spout, handle, lid, knob, foot});
            blend(*t, x, y, dark, cover(outline - 0.025f * s));
            blend(*t, x, y, gold, cover(outline));
            // A flame at the spout's tip.
            const float fx = (px - 0.93f) / 0.05f, fy = (py - 0.66f) / 0.09f;
            blend(*t, x, y, flame, cover((std::sqrt(fx * fx + fy * fy) - 1.0f) * 0.05f * s));
        }
    return t;
}

engine::TexturePtr arrowPicture(int size, bool left) {
    auto t = blank(left ? "arrowLeft" : "arrowRight", size, size);
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            if (!left) px = s - px;
            const float d = std::min(segment(px, py, 0.36f * s, 0.5f * s, 0.62f * s, 0.2f * s),
                                     segment(px, py, 0.36f * s, 0.5f * s, 0.62f * s, 0.8f * s)) - 0.09f * s;
            blend(*t, x, y, Vec4f(1.0f), cover(d));
        }
    return t;
}

engine::TexturePtr crossPicture(int size) {
    auto t = blank("cross", size, size);
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::min(segment(px, py, 0.25f * s, 0.25f * s, 0.75f * s, 0.75f * s),
                                     segment(px, py, 0.25f * s, 0.75f * s, 0.75f * s, 0.25f * s)) - 0.08f * s;
            blend(*t, x, y, Vec4f(1.0f), cover(d));
        }
    return t;
}

} // namespace game
