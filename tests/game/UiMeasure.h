#pragma once
// Measures what the UI draws with the game's own font: the faces fontconfig finds (as the
// desktop opens them), at the pixel size the renderer picks for a text, grown by larger text
// exactly as far as the renderer grows it, laid out by the same layout.
#include "engine/platform/sdl/SdlText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTextScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace uimeasure {

// The box of a text's letters in window pixels: from the first pen position to the last
// letter's advance, from the lowest line's descent to the highest line's ascent.
struct Box {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    bool any = false;
};

inline engine::SdlText& gameFont() {
    static engine::SdlText font;
    static const bool ready = [] {
        std::string error;
        const bool ok = font.init(error);
        if (!ok) ADD_FAILURE() << "the game's font: " << error;
        return ok;
    }();
    (void)ready;
    return font;
}

inline int pixelsFor(double size) { return std::clamp(static_cast<int>(std::lround(size)), 4, 512); }

// Where the renderer puts the letters of a text item (a window whose drawable has its size),
// with larger text at `growth`.
inline Box drawnText(const engine::UiDrawItem& item, double growth) {
    engine::SdlText& font = gameFont();
    const engine::Text& t = *item.text;
    double size = t.fontSize * item.scale;
    if (growth > 1.0 && size > 0.0) {
        const engine::SdlText::Metrics base = font.metrics(pixelsFor(size), t.bold);
        engine::UiTextScale::Metrics fm;
        fm.advance = [&](double s, uint32_t c) { return font.advance(pixelsFor(s), t.bold, c); };
        fm.lineHeight = base.lineHeight / size;
        fm.ascent = base.ascent / size;
        size *= engine::UiTextScale::factorFor(t, size, item.rect, fm, growth);
    }
    const int pixels = pixelsFor(size);
    const engine::SdlText::Metrics m = font.metrics(pixels, t.bold);
    auto advance = [&](uint32_t c) { return font.advance(pixels, t.bold, c); };
    const auto glyphs = engine::TextLayout::layout(engine::TextLayout::decodeUtf8(t.text), advance, m.lineHeight, m.ascent,
                                                   item.rect, t.alignment, t.wrap);
    Box b;
    for (const engine::TextLayout::Glyph& g : glyphs) {
        if (g.codepoint == ' ' || g.codepoint == '\n') continue;
        const double x0 = g.x, x1 = g.x + advance(g.codepoint);
        const double y0 = g.baseline - (m.lineHeight - m.ascent), y1 = g.baseline + m.ascent;
        if (!b.any) b = Box{x0, y0, x1, y1, true};
        b.x0 = std::min(b.x0, x0);
        b.x1 = std::max(b.x1, x1);
        b.y0 = std::min(b.y0, y0);
        b.y1 = std::max(b.y1, y1);
    }
    return b;
}

} // namespace uimeasure
