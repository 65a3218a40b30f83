// Text layout with a fixed-width fake font, UTF-8 decoding and the atlas page packer.
#include "engine/ui/AtlasPacker.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every character is 10 wide, 'W' 20; lines 30 high with a 24 ascent.
double advance(uint32_t c) { return c == 'W' ? 20.0 : 10.0; }

std::vector<TextLayout::Glyph> lay(const std::string& s, TextAlign align, bool wrap, const Vec4& rect = Vec4(0, 0, 100, 90)) {
    return TextLayout::layout(TextLayout::decodeUtf8(s), advance, 30.0, 24.0, rect, align, wrap);
}

TEST(UiTextLayoutTest, AlignsOneLineAndCentresItVertically) {
    struct Case {
        TextAlign align;
        double firstX;
    };
    for (const Case& c : {Case{TextAlign::Left, 0.0}, Case{TextAlign::Center, 30.0}, Case{TextAlign::Right, 60.0}}) {
        const auto g = lay("aWb", c.align, true);
        ASSERT_EQ(g.size(), 3u);
        EXPECT_DOUBLE_EQ(g[0].x, c.firstX);
        EXPECT_DOUBLE_EQ(g[1].x, c.firstX + 10.0);
        EXPECT_DOUBLE_EQ(g[2].x, c.firstX + 30.0);
        // One 30-high line centred in 90: top at 60, baseline 24 below it.
        EXPECT_DOUBLE_EQ(g[0].baseline, 36.0);
    }
}

TEST(UiTextLayoutTest, WrapsAtSpacesAndKeepsLongWordsWhole) {
    // "aaaa bbbb cc": 4+1+4 = 90 fits in 100, "cc" goes down.
    auto g = lay("aaaa bbbb cc", TextAlign::Left, true);
    ASSERT_EQ(g.size(), 10u);
    EXPECT_DOUBLE_EQ(g[4].x, 50.0);            // first 'b'
    EXPECT_DOUBLE_EQ(g[8].x, 0.0);             // first 'c' starts the second line
    EXPECT_DOUBLE_EQ(g[8].baseline, g[0].baseline - 30.0);
    // Two lines are centred as a block: top at 45 + 30 = 75.
    EXPECT_DOUBLE_EQ(g[0].baseline, 75.0 - 24.0);
    // A word wider than the rect stays on its own line.
    g = lay("a bbbbbbbbbbbb c", TextAlign::Left, true);
    EXPECT_DOUBLE_EQ(g[1].x, 0.0);
    EXPECT_DOUBLE_EQ(g[1].baseline, g[0].baseline - 30.0);
    EXPECT_DOUBLE_EQ(g.back().baseline, g[0].baseline - 60.0);
    // Without wrapping it is one line running past the rect.
    g = lay("aaaa bbbb cc", TextAlign::Left, false);
    EXPECT_DOUBLE_EQ(g.back().x, 110.0);
    EXPECT_DOUBLE_EQ(g.back().baseline, g[0].baseline);
    // Newlines always break.
    g = lay("ab\ncd", TextAlign::Center, false);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_DOUBLE_EQ(g[2].x, 40.0);
    EXPECT_DOUBLE_EQ(g[2].baseline, g[0].baseline - 30.0);
}

TEST(UiTextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
    EXPECT_EQ(TextLayout::decodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F642}));
    // A stray continuation byte, a cut sequence followed by ASCII, an overlong slash, a cut end.
    EXPECT_EQ(TextLayout::decodeUtf8("\x80x\xE2" "a\xC0\xAF\xE2\x82"),
              (std::vector<uint32_t>{0xFFFD, 'x', 0xFFFD, 'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(UiTextLayoutTest, AtlasPackerFillsShelvesWithoutOverlapUntilFull) {
    AtlasPacker p(64, 64, 1);
    struct Placed {
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0;
    // 15 x 15 boxes with a 1-pixel gap: 4 per row, 4 rows.
    while (p.insert(15, 15, x, y)) placed.push_back({x, y, 15, 15});
    EXPECT_EQ(placed.size(), 16u);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_LE(placed[i].x + placed[i].w, 64);
        EXPECT_LE(placed[i].y + placed[i].h, 64);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const bool apart = placed[i].x + placed[i].w < placed[j].x + 0 || placed[j].x + placed[j].w < placed[i].x + 0 ||
                               placed[i].y + placed[i].h < placed[j].y || placed[j].y + placed[j].h < placed[i].y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
    EXPECT_FALSE(p.insert(65, 1, x, y));
    p.clear();
    EXPECT_TRUE(p.insert(63, 63, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

} // namespace
