#pragma once
// The street's generated textures: one atlas for everything drawn with the street material
// (plain vertex colour, awning stripes, carpet patterns, wood, mosaic) and a repeating floor
// tile. Built once on first use and shared.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game {

// Cells of the street atlas.
enum class AtlasCell {
    White,        // plain: the vertex colour shows as it is
    StripesRed,   // crimson and cream awning stripes along u
    StripesBlue,  // turquoise and cream stripes
    StripesGreen, // green and gold stripes
    CarpetRed,    // red carpet with gold border and medallion
    CarpetBlue,   // deep blue carpet with cream border
    CarpetPurple, // purple carpet with turquoise diamonds
    Wood,         // planks along u
    Mosaic,       // blue and white star tiles for house bands
    Lattice,      // carved window screen
    Count
};

// A cell's texture-coordinate rectangle (inset so filtering never bleeds into a neighbour).
struct AtlasRect {
    engine::Vec2f min;
    engine::Vec2f max;
    // The point at (u, v) in 0..1 inside the cell.
    engine::Vec2f at(float u, float v) const { return min + (max - min) * engine::Vec2f(u, v); }
};

// Width and height in pixels of one atlas cell and cells per atlas row.
constexpr int kAtlasCellSize = 64;
constexpr int kAtlasCellsPerRow = 4;

AtlasRect atlasRect(AtlasCell cell);
// The street atlas (256 x 256, RGBA).
engine::TexturePtr streetAtlasTexture();
// The repeating sandstone floor tiles; one repeat covers 2.5 x 2.5 units of street.
engine::TexturePtr floorTileTexture();
// World units covered by one repeat of the floor tile texture.
constexpr float kFloorTileUnits = 2.5f;

} // namespace game
