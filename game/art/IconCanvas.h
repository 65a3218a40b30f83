#pragma once
// A small anti-aliased 2D painter for the game's generated pictures (treasure icons, power-up
// pictures and gauges): filled circles, rings, ellipses, polygons and thick lines, painted one
// over the other. Coordinates are in picture units, 0..1 across and 0..1 down from the top.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <string>
#include <vector>

namespace game {

class IconCanvas {
public:
    // A colour in sRGB, 0..1 per channel, with its opacity.
    struct Color {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    };
    // An sRGB hex colour 0xRRGGBB with an opacity.
    static Color hex(uint32_t rgb, float alpha = 1.0f);

    // A square, fully transparent picture of `size` pixels.
    explicit IconCanvas(int size);

    void circle(float cx, float cy, float r, const Color& c);
    // The band between radii r0 and r1 (r0 < r1).
    void ring(float cx, float cy, float r0, float r1, const Color& c);
    void ellipse(float cx, float cy, float rx, float ry, const Color& c);
    // A filled polygon (any winding; the even-odd rule decides the inside).
    void polygon(const std::vector<engine::Vec2f>& points, const Color& c);
    // A straight stroke of the given width with square ends.
    void line(const engine::Vec2f& a, const engine::Vec2f& b, float width, const Color& c);
    // An axis-aligned rectangle.
    void rect(float x0, float y0, float x1, float y1, const Color& c);

    // Opacity of the pixel at (x, y), 0..1 (for tests and previews).
    float alphaAt(int x, int y) const;
    // The picture as a texture (clamped, filtered).
    engine::TexturePtr toTexture(const std::string& name) const;
    int size() const { return size_; }

private:
    // Paints the pixels of the box [x0,x1]x[y0,y1] (picture units) where `inside` holds for
    // the sample points, 4 x 4 samples a pixel.
    template <typename Inside>
    void paint(float x0, float y0, float x1, float y1, const Color& c, Inside inside);

    int size_;
    std::vector<Color> pixels_; // premultiplied by nothing: straight colour and opacity
};

} // namespace game
