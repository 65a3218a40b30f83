/*
 * Paints the street's textures in code, pixel by pixel, and hands them out as shared pointers. The
 * atlas is a square grid filled cell by cell from one function that maps a cell and a pixel to a
 * colour, and atlasRect uses the same index-to-grid arithmetic, so the painting loop and the
 * texture coordinates must change together. Every pattern derives from pixel coordinates and a
 * fixed hash, so each run produces the same image. Each texture is built on the first request and
 * later calls return that same object.
 */
#include "game/art/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kCream{246, 232, 204};
constexpr Rgb kCrimson{196, 32, 50};
constexpr Rgb kTurquoise{47, 183, 176};
constexpr Rgb kGreen{63, 154, 106};
constexpr Rgb kGold{242, 182, 50};
constexpr Rgb kDeepBlue{32, 52, 120};
constexpr Rgb kPurple{110, 48, 130};

// Small repeatable noise in 0..1 from integer coordinates.
float hashNoise(int x, int y) {
    // Unsigned arithmetic wraps on overflow, which keeps the hash well defined for large or
    // negative coordinates.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give a value from 0 to 1, both ends included.
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

Rgb shade(Rgb c, float f) {
    // The clamp comes before the cast because converting a float beyond 255 to uint8_t is
    // undefined.
    auto s = [f](uint8_t v) { return uint8_t(std::clamp(float(v) * f, 0.0f, 255.0f)); };
    return {s(c.r), s(c.g), s(c.b)};
}

// Colour of one pixel of a cell, (x, y) in 0..kAtlasCellSize-1.
Rgb cellPixel(AtlasCell cell, int x, int y) {
    const int n = kAtlasCellSize;
    // Grain darkens by at most 6 percent; the cell number shifts the noise so that cells do not
    // all carry the same speckle.
    const float grain = 0.94f + 0.06f * hashNoise(x + int(cell) * 97, y);
    switch (cell) {
    case AtlasCell::White:
    case AtlasCell::Count:
        // White carries no grain, since any tint here would show through the vertex colour. Count
        // is never painted and only completes the switch.
        return {255, 255, 255};
    case AtlasCell::StripesRed:
        return shade(((x / 8) % 2) ? kCream : kCrimson, grain);
    case AtlasCell::StripesBlue:
        return shade(((x / 8) % 2) ? kCream : kTurquoise, grain);
    case AtlasCell::StripesGreen:
        return shade(((x / 8) % 2) ? kGold : kGreen, grain);
    case AtlasCell::CarpetRed:
    case AtlasCell::CarpetBlue:
    case AtlasCell::CarpetPurple: {
        Rgb field = cell == AtlasCell::CarpetRed ? kCrimson : cell == AtlasCell::CarpetBlue ? kDeepBlue : kPurple;
        Rgb border = cell == AtlasCell::CarpetRed ? kGold : cell == AtlasCell::CarpetBlue ? kCream : kTurquoise;
        Rgb motif = cell == AtlasCell::CarpetPurple ? kTurquoise : kGold;
        // Distance to the nearest edge, 0 at the rim and 31 in the middle. The tests below run
        // from the outside in and the first match wins, so their order shapes the pattern.
        int edge = std::min(std::min(x, n - 1 - x), std::min(y, n - 1 - y));
        // Border bands with a thin dark line inside.
        if (edge < 6) return shade(border, grain);
        if (edge < 8) return shade(field, 0.55f);
        // Dashes three pixels long; the gaps between them fall through to the field colours below.
        if (edge < 10 && ((x + y) / 3) % 2) return shade(border, 0.9f * grain);
        // Central medallion: a diamond with a smaller one inside.
        int d = std::abs(x - n / 2) + std::abs(y - n / 2);
        if (d < 8) return shade(field, 1.15f);
        if (d < 14) return shade(motif, grain);
        if (d < 16) return shade(field, 0.6f);
        // Corner diamonds.
        int dc = std::abs(((x + 8) % 32) - 16) + std::abs(((y + 8) % 32) - 16);
        if (dc < 4) return shade(motif, 0.95f);
        return shade(field, grain);
    }
    case AtlasCell::Wood: {
        // The phase of the wave changes every eight rows, which breaks up the grain lines; ring
        // stays between 0.70 and 1.00.
        float ring = 0.85f + 0.15f * std::sin(float(x) * 0.35f + 3.0f * hashNoise(y / 8, 0));
        if (y % 16 == 0) return {70, 40, 22};
        return shade(Rgb{196, 132, 80}, ring * grain);
    }
    case AtlasCell::Mosaic: {
        int cx = x % 16 - 8, cy = y % 16 - 8;
        // The smaller of a diamond distance and a square distance joins both shapes into an
        // eight-pointed star. At (4, 4) the diamond gives 8 but the square gives 6, so the pixel
        // is still blue.
        int star = std::min(std::abs(cx) + std::abs(cy), std::max(std::abs(cx), std::abs(cy)) + 2);
        if (star < 4) return {242, 182, 50};
        if (star < 7) return shade(Rgb{40, 110, 170}, grain);
        if ((x % 16 == 0) || (y % 16 == 0)) return {220, 210, 190};
        return shade(Rgb{236, 236, 226}, grain);
    }
    case AtlasCell::Lattice: {
        // x - y can fall to -63; adding n keeps the remainder from going negative, which would
        // count as a bar.
        int gx = (x + y) % 10, gy = (x - y + n) % 10;
        bool bar = gx < 2 || gy < 2;
        return bar ? shade(Rgb{150, 96, 54}, grain) : Rgb{40, 28, 30};
    }
    }
    return {255, 255, 255};
}

} // namespace

AtlasRect atlasRect(AtlasCell cell) {
    const int size = kAtlasCellSize * kAtlasCellsPerRow;
    const int index = int(cell);
    const int cx = index % kAtlasCellsPerRow, cy = index / kAtlasCellsPerRow;
    // Three pixels of margin keep linear filtering (and coarse mip levels) inside the cell.
    const float inset = 3.0f;
    // For example Mosaic, index 8, sits in column 0 of row 2, so it spans 3/256 to 61/256 across
    // and 131/256 to 189/256 down.
    AtlasRect r;
    r.min = engine::Vec2f((cx * kAtlasCellSize + inset) / size, (cy * kAtlasCellSize + inset) / size);
    r.max = engine::Vec2f(((cx + 1) * kAtlasCellSize - inset) / size, ((cy + 1) * kAtlasCellSize - inset) / size);
    return r;
}

engine::TexturePtr streetAtlasTexture() {
    static engine::TexturePtr atlas;
    if (atlas) return atlas;
    const int size = kAtlasCellSize * kAtlasCellsPerRow;
    atlas = std::make_shared<engine::Texture>("StreetAtlas", size, size);
    atlas->repeat = false;
    // The grid has room for 16 cells; a longer enum needs a larger grid or setPixel would be given
    // rows beyond the texture.
    for (int c = 0; c < int(AtlasCell::Count); ++c) {
        const int ox = (c % kAtlasCellsPerRow) * kAtlasCellSize, oy = (c / kAtlasCellsPerRow) * kAtlasCellSize;
        for (int y = 0; y < kAtlasCellSize; ++y)
            for (int x = 0; x < kAtlasCellSize; ++x) {
                Rgb p = cellPixel(AtlasCell(c), x, y);
                atlas->setPixel(ox + x, oy + y, p.r, p.g, p.b);
            }
    }
    return atlas;
}

engine::TexturePtr floorTileTexture() {
    static engine::TexturePtr tiles;
    if (tiles) return tiles;
    const int n = 128;
    tiles = std::make_shared<engine::Texture>("FloorTiles", n, n);
    tiles->repeat = true;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Paving stones in a running bond: four courses per repeat, every other one shifted
            // by half a stone, each stone a little different in tone, with dark sandy joints.
            const int course = y / 32;
            const int shifted = x + (course % 2) * 32;
            // The modulo gives both halves of a stone cut by the texture's edge the same number,
            // and so the same tone. In course 1, x = 0 and x = 127 shift to 32 and 159, and both
            // belong to stone 2.
            const int stone = (shifted / 64) % 2 + 2 * course;
            const int lx = shifted % 64, ly = y % 32;
            const bool joint = lx < 2 || ly < 2;
            const float tone = 0.86f + 0.14f * hashNoise(stone, 11) + 0.06f * (hashNoise(x, y) - 0.5f);
            // Worn middles: stones are a touch lighter toward their centres.
            const float wear = 1.0f - 0.05f * (std::abs(lx - 32) / 32.0f + std::abs(ly - 16) / 16.0f);
            Rgb c = joint ? Rgb{164, 122, 86} : shade(Rgb{234, 198, 150}, tone * wear);
            tiles->setPixel(x, y, c.r, c.g, c.b);
        }
    return tiles;
}

} // namespace game
