/*
 * Finds how much larger a text can be drawn before it leaves its rect. The search starts at the
 * largest size and works down, laying the text out again at each step and measuring the resulting
 * glyphs. Nothing is kept between calls.
 */
#include "engine/ui/UiTextScale.h"

#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool UiTextScale::fits(const Text& text, double size, const Vec4& rect, const Metrics& metrics) {
    const std::vector<uint32_t> chars = TextLayout::decodeUtf8(text.text);
    auto advance = [&](uint32_t c) { return metrics.advance(size, c); };
    const double lineHeight = metrics.lineHeight * size;
    const std::vector<TextLayout::Glyph> glyphs =
        TextLayout::layout(chars, advance, lineHeight, metrics.ascent * size, rect, text.alignment, text.wrap);
    // A tenth of a unit of slack for rounding.
    constexpr double slack = 0.1;
    std::vector<double> baselines;
    for (const TextLayout::Glyph& g : glyphs) {
        if (g.x < rect.x - slack || g.x + advance(g.codepoint) > rect.x + rect.z + slack) return false;
        // Glyphs of one line share a baseline, so the distinct baselines count the lines that need
        // height.
        if (std::find(baselines.begin(), baselines.end(), g.baseline) == baselines.end()) baselines.push_back(g.baseline);
    }
    return double(baselines.size()) * lineHeight <= rect.w + slack;
}

double UiTextScale::factorFor(const Text& text, double baseSize, const Vec4& rect, const Metrics& metrics, double growth) {
    if (growth <= 1.0 || text.text.empty()) return 1.0;
    // Rounding to hundredths stops the steps from drifting: a growth of 1.12 tries 1.12, 1.07 and
    // 1.02, then 0.97 ends the loop.
    for (double f = growth; f > 1.0 + 1e-9; f = std::round((f - 0.05) * 100.0) / 100.0)
        if (fits(text, baseSize * f, rect, metrics)) return f;
    return 1.0;
}

} // namespace engine
