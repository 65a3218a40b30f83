/*
 * Paints simple shapes into a square buffer of float colours and converts the result to an 8-bit
 * texture. Each shape reduces itself to a bounding box and an inside test, and one shared routine
 * turns those into pixel coverage and blends the colour over what is there. Strokes and rectangles
 * go through the polygon test. Later calls cover earlier ones, so callers paint from back to
 * front.
 */
#include "game/art/IconCanvas.h"

#include <algorithm>
#include <cmath>

namespace game {

IconCanvas::Color IconCanvas::hex(uint32_t rgb, float alpha) {
    return Color{float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, alpha};
}

IconCanvas::IconCanvas(int size) : size_(size), pixels_(size_t(size) * size, Color{0.0f, 0.0f, 0.0f, 0.0f}) {}

template <typename Inside>
void IconCanvas::paint(float x0, float y0, float x1, float y1, const Color& c, Inside inside) {
    constexpr int kSub = 4;
    // Clamping to the picture lets a shape hang over the border; a box wholly outside gives an
    // empty loop. Rounding outwards only adds pixels that the inside test rejects.
    const int px0 = std::max(0, int(std::floor(x0 * size_))), px1 = std::min(size_ - 1, int(std::ceil(x1 * size_)));
    const int py0 = std::max(0, int(std::floor(y0 * size_))), py1 = std::min(size_ - 1, int(std::ceil(y1 * size_)));
    for (int py = py0; py <= py1; ++py)
        for (int px = px0; px <= px1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float u = (px + (sx + 0.5f) / kSub) / size_, v = (py + (sy + 0.5f) / kSub) / size_;
                    if (inside(u, v)) ++hits;
                }
            if (!hits) continue;
            // Coverage scales the opacity: 8 of 16 samples inside with c.a = 0.5 gives a = 0.25.
            const float a = c.a * float(hits) / (kSub * kSub);
            Color& d = pixels_[size_t(py) * size_ + px];
            // "Over" blending with straight colours.
            const float outA = a + d.a * (1.0f - a);
            // A colour of zero opacity on an empty pixel would otherwise divide by zero in mix.
            if (outA <= 0.0f) continue;
            auto mix = [&](float src, float dst) { return (src * a + dst * d.a * (1.0f - a)) / outA; };
            d = Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA};
        }
}

void IconCanvas::circle(float cx, float cy, float r, const Color& c) {
    paint(cx - r, cy - r, cx + r, cy + r, c, [&](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; });
}

void IconCanvas::ring(float cx, float cy, float r0, float r1, const Color& c) {
    paint(cx - r1, cy - r1, cx + r1, cy + r1, c, [&](float u, float v) {
        const float d2 = (u - cx) * (u - cx) + (v - cy) * (v - cy);
        return d2 <= r1 * r1 && d2 >= r0 * r0;
    });
}

void IconCanvas::ellipse(float cx, float cy, float rx, float ry, const Color& c) {
    paint(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float u, float v) {
        const float dx = (u - cx) / rx, dy = (v - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    });
}

void IconCanvas::polygon(const std::vector<engine::Vec2f>& points, const Color& c) {
    // Besides enclosing no area, an empty list would leave the box at its inverted start values.
    if (points.size() < 3) return;
    engine::Vec2f lo(1e9f), hi(-1e9f);
    for (const engine::Vec2f& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    paint(lo.x, lo.y, hi.x, hi.y, c, [&](float u, float v) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const engine::Vec2f& a = points[i];
            const engine::Vec2f& b = points[j];
            // Flips for each edge crossed to the right of the sample. The uneven comparison counts
            // a shared corner once and skips level edges, so b.y - a.y is never zero here.
            if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    });
}

void IconCanvas::line(const engine::Vec2f& a, const engine::Vec2f& b, float width, const Color& c) {
    const engine::Vec2f d = b - a;
    const float len = glm::length(d);
    if (len <= 0.0f) return;
    // Half the width, at right angles to the stroke: from (0.2, 0.5) to (0.8, 0.5) with width 0.1,
    // n is (0, 0.05) and the quad spans 0.45 to 0.55 down.
    const engine::Vec2f n = engine::Vec2f(-d.y, d.x) / len * (width * 0.5f);
    polygon({a + n, b + n, b - n, a - n}, c);
}

void IconCanvas::rect(float x0, float y0, float x1, float y1, const Color& c) {
    polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

// Both x and y must lie in 0..size-1, as the index is not checked.
float IconCanvas::alphaAt(int x, int y) const { return pixels_[size_t(y) * size_ + x].a; }

engine::TexturePtr IconCanvas::toTexture(const std::string& name) const {
    auto t = std::make_shared<engine::Texture>(name, size_, size_);
    t->repeat = false;
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color& p = pixels_[i];
        t->pixels[i * 4 + 0] = byte(p.r);
        t->pixels[i * 4 + 1] = byte(p.g);
        t->pixels[i * 4 + 2] = byte(p.b);
        t->pixels[i * 4 + 3] = byte(p.a);
    }
    return t;
}

} // namespace game
