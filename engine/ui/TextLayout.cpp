/*
 * Turns a string into positioned glyphs in two separate steps. decodeUtf8 yields code points;
 * layout splits them into paragraphs, wraps each through wrapParagraph when asked, then measures
 * the finished lines to place them. Wrapping and placing both use the caller's advance function,
 * so it must give a character the same width throughout a call. No state is kept between calls.
 */
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

using Line = std::vector<uint32_t>;

double widthOf(const Line& line, const std::function<double(uint32_t)>& advance) {
    double w = 0.0;
    for (uint32_t c : line) w += advance(c);
    return w;
}

// Breaks one paragraph (no '\n') into lines no wider than maxWidth where spaces allow.
void wrapParagraph(const Line& para, const std::function<double(uint32_t)>& advance, double maxWidth, std::vector<Line>& out) {
    // Starting with one empty word makes an empty paragraph still give one empty line, which keeps
    // its height. Consecutive spaces make empty words, so their width is kept within a line.
    std::vector<Line> words(1);
    for (uint32_t c : para) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back().push_back(c);
    }
    const double space = advance(' ');
    Line line;
    double lineW = 0.0;
    bool first = true;
    // With 10 per character and a maxWidth of 50, "ab cd ef" gives "ab cd" (20 + 10 + 20 = 50
    // still fits) and then "ef".
    for (const Line& word : words) {
        const double w = widthOf(word, advance);
        if (first) {
            line = word;
            lineW = w;
            first = false;
        } else if (lineW + space + w <= maxWidth) {
            line.push_back(' ');
            line.insert(line.end(), word.begin(), word.end());
            lineW += space + w;
        } else {
            // The space at the break is dropped. A word wider than maxWidth is not split and
            // overruns its line.
            out.push_back(line);
            line = word;
            lineW = w;
        }
    }
    out.push_back(line);
}

} // namespace

std::vector<uint32_t> TextLayout::decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the text is malformed.
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is rejected.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips one byte, not the whole sequence, so a valid character right after a broken
            // one is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::vector<TextLayout::Glyph> TextLayout::layout(const std::vector<uint32_t>& text, const std::function<double(uint32_t)>& advance,
                                                  double lineHeight, double ascent, const Vec4& rect, TextAlign align, bool wrap) {
    std::vector<Line> lines;
    Line para;
    auto endParagraph = [&]() {
        if (wrap && rect.z > 0.0)
            wrapParagraph(para, advance, rect.z, lines);
        else
            lines.push_back(para);
        para.clear();
    };
    for (uint32_t c : text) {
        if (c == '\n')
            endParagraph();
        else if (c != '\r')
            para.push_back(c);
    }
    // The last paragraph has no '\n' to end it. A text ending in '\n' gets an empty last line.
    endParagraph();

    std::vector<Glyph> out;
    const double blockH = lineHeight * static_cast<double>(lines.size());
    // For a rect at y 0, 100 high, two lines of 20 give top 70; with ascent 15 the baselines are
    // 55 and 35.
    const double top = rect.y + rect.w * 0.5 + blockH * 0.5;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const double w = widthOf(line, advance);
        double x = rect.x;
        if (align == TextAlign::Center) x = rect.x + (rect.z - w) * 0.5;
        if (align == TextAlign::Right) x = rect.x + rect.z - w;
        const double baseline = top - ascent - lineHeight * static_cast<double>(i);
        for (uint32_t c : line) {
            // Spaces and control characters only move the pen.
            if (c > ' ') out.push_back(Glyph{c, x, baseline});
            x += advance(c);
        }
    }
    return out;
}

} // namespace engine
