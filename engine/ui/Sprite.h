#pragma once
// A picture: a rectangle of a texture (pixels, origin top-left), with pixels per unit and
// a pivot.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    TexturePtr texture;
    Vec4 rect{0.0};        // x, y, width, height in texture pixels
    double pixelsPerUnit = 100.0;
    Vec2 pivot{0.5, 0.5};
    // A sprite covering a whole texture.
    static Sprite whole(TexturePtr t, double pixelsPerUnit = 100.0, const Vec2& pivot = Vec2(0.5, 0.5));
    // Texture coordinates of the rect: u0, v0 (top-left), u1, v1 (bottom-right), with v
    // counted from the top row. The whole texture when the rect is empty.
    Vec4 uvRect() const;
};

} // namespace engine
