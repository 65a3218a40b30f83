#pragma once
// The shop window's pictures, drawn in code: rounded panels and buttons with a rim and a soft
// shadow, the coin and lamp icons, the arrows and the close cross. White pictures are tinted
// by the image colour.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game {

// A rounded rectangle of w x h pixels: fill, a rim `rim` pixels wide, a darker lower lip
// `lip` pixels high (a button's thickness) and a soft drop shadow inside the picture's edge.
engine::TexturePtr roundedPanelPicture(int w, int h, int radius, const engine::Vec4f& fill, const engine::Vec4f& rimColor,
                                       int rim, int lip);
// A gold coin with a raised ring and a star, size x size pixels.
engine::TexturePtr coinPicture(int size);
// A magic lamp in gold, size x size pixels.
engine::TexturePtr lampPicture(int size);
// A fat chevron pointing left (or right), white, size x size pixels.
engine::TexturePtr arrowPicture(int size, bool left);
// A white cross, size x size pixels.
engine::TexturePtr crossPicture(int size);

} // namespace game
