/*
 * Turns sRGB hex codes into linear RGBA once and keeps the results as named constants, which mesh
 * builders pass as vertex colours. Each constant goes through srgb(), so a new colour written as
 * raw linear numbers would not match its neighbours. Being inline, each constant is one object
 * shared by all files that include the header.
 */
#pragma once
// The street's colours: a warm golden-hour bazaar. Written as sRGB hex, stored linear (the
// renderer works in linear RGBA).
#include "engine/core/Math.h"

#include <cmath>
#include <cstdint>

namespace game {
namespace palette {

// Linear RGBA from an sRGB hex colour 0xRRGGBB.
inline engine::Vec4f srgb(uint32_t hex, float alpha = 1.0f) {
    // The mask keeps the lowest byte, so callers can pass a shifted value with higher channels
    // still in it. The 2.2 power approximates the sRGB curve: 0x80 gives 128/255 = 0.502, then
    // about 0.22.
    auto lin = [](uint32_t v) { return std::pow(float(v & 0xff) / 255.0f, 2.2f); };
    // For 0xe0b47c the shifts give 0xe0, 0xe0b4 and the whole code, which the mask cuts to e0, b4
    // and 7c. Alpha is coverage, not light, so it skips the curve.
    return engine::Vec4f(lin(hex >> 16), lin(hex >> 8), lin(hex), alpha);
}

// Houses.
inline const engine::Vec4f sandstone = srgb(0xe0b47c);
inline const engine::Vec4f sandstoneDark = srgb(0xc08e58);
inline const engine::Vec4f sandstoneLight = srgb(0xf0cf98);
inline const engine::Vec4f whitewash = srgb(0xf4ead8);
inline const engine::Vec4f whitewashShade = srgb(0xdcccb4);
inline const engine::Vec4f terracotta = srgb(0xc8643c);
inline const engine::Vec4f rose = srgb(0xe49a84);
inline const engine::Vec4f doorDark = srgb(0x3a2418);
inline const engine::Vec4f windowDark = srgb(0x2c2030);
inline const engine::Vec4f shutterBlue = srgb(0x2f7f9a);
inline const engine::Vec4f shutterGreen = srgb(0x4f8a4a);
// Domes and trims.
inline const engine::Vec4f gold = srgb(0xf2b632);
// Serves as the side colour of the star pickup, setting its edges off from the brighter faces.
inline const engine::Vec4f goldDeep = srgb(0xc98a1c);
inline const engine::Vec4f turquoise = srgb(0x2fb7b0);
inline const engine::Vec4f turquoiseDeep = srgb(0x16827f);
inline const engine::Vec4f lanternGlow = srgb(0xffd27a);
// Ground.
inline const engine::Vec4f pavement = srgb(0xcfa77a);
inline const engine::Vec4f curb = srgb(0x9c7a58);
inline const engine::Vec4f floorTint = srgb(0xf2ece4);
// Jump-over obstacles: low wood.
inline const engine::Vec4f wood = srgb(0xa8683a);
inline const engine::Vec4f woodDark = srgb(0x6e4224);
inline const engine::Vec4f woodLight = srgb(0xd29a5a);
inline const engine::Vec4f orangeFruit = srgb(0xf08a1c);
inline const engine::Vec4f greenFruit = srgb(0x8cbf3a);
inline const engine::Vec4f troughStone = srgb(0x9aa0a8);
inline const engine::Vec4f water = srgb(0x3aa6d8);
// Roll-under obstacles: hung cloth.
inline const engine::Vec4f crimson = srgb(0xc42032);
inline const engine::Vec4f pole = srgb(0x5a3a22);
inline const engine::Vec4f rope = srgb(0xe8d2a0);
// Change-lane obstacles: tall and green/turquoise.
inline const engine::Vec4f stallGreen = srgb(0x3f9a6a);
inline const engine::Vec4f stallTeal = srgb(0x2c8a9a);
inline const engine::Vec4f sackBeige = srgb(0xd8c08c);
inline const engine::Vec4f potRed = srgb(0xb8502c);
inline const engine::Vec4f camel = srgb(0xc89656);
inline const engine::Vec4f canopyPurple = srgb(0x7a3c8c);
// Exactly 1 in each channel, since 1 to any power is 1.
inline const engine::Vec4f white = srgb(0xffffff);
// Effects.
inline const engine::Vec4f spark = srgb(0xffd24a);
inline const engine::Vec4f shield = srgb(0x38d6e8, 0.3f);
// Black stays zero through the curve, so alpha alone sets the strength.
inline const engine::Vec4f shadow = srgb(0x000000, 0.45f);
inline const engine::Vec4f magnetRed = srgb(0xd8202a);
inline const engine::Vec4f steel = srgb(0xd0d4dc);
inline const engine::Vec4f wingWhite = srgb(0xfff6e8);
inline const engine::Vec4f bootLeather = srgb(0x8a3c1c);

} // namespace palette
} // namespace game
