#pragma once
// Places the characters of a text in a rect: lines broken at '\n' and, when wrapping, at
// spaces before a word that would pass the rect's width; each line aligned left, centred or
// right; the block centred vertically. Font metrics come from the caller.
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class TextLayout {
public:
    // One placed character: its pen position (x of the origin, y of the baseline).
    struct Glyph {
        uint32_t codepoint;
        double x;
        double baseline;
    };
    // Decodes UTF-8; malformed bytes become U+FFFD.
    static std::vector<uint32_t> decodeUtf8(const std::string& s);
    // Lays out the text in the rect (x, y bottom-left, width, height; y up). advance gives
    // the width of a character; lineHeight and ascent are in the same units.
    static std::vector<Glyph> layout(const std::vector<uint32_t>& text, const std::function<double(uint32_t)>& advance,
                                     double lineHeight, double ascent, const Vec4& rect, TextAlign align, bool wrap);
};

} // namespace engine
