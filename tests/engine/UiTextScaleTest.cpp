// Larger text: how far a text grows inside its rect, with a fake font whose characters are
// 0.5 of the size wide and whose lines are 1.2 of it high.
#include "engine/ui/UiTextScale.h"

#include <gtest/gtest.h>

namespace {

using engine::Text;
using engine::UiTextScale;
using engine::Vec4;

UiTextScale::Metrics fakeFont() {
    UiTextScale::Metrics m;
    m.advance = [](double size, uint32_t) { return 0.5 * size; };
    m.lineHeight = 1.2;
    m.ascent = 0.9;
    return m;
}


TEST(UiTextScale, ATextGrowsAsFarAsItFitsAndNeverShrinks) {
    // "abcd" at size 10 is 20 wide and 12 high.
    struct Case {
        const char* text;
        bool wrap;
        Vec4 rect;
        double growth;
        double factor;
    };
    const Case cases[] = {
        {"abcd", false, Vec4(0, 0, 100, 100), 1.3, 1.3},  // room to spare: all the way
        {"abcd", false, Vec4(0, 0, 100, 100), 1.0, 1.0},  // growth off
        {"abcd", false, Vec4(0, 0, 23, 100), 1.3, 1.15},  // 23 wide: 1.15 (23.0) fits, 1.2 (24.0) does not
        {"abcd", false, Vec4(0, 0, 100, 13.8), 1.3, 1.15}, // 13.8 high: one line of 13.8 at 1.15
        {"abcd", false, Vec4(0, 0, 20, 100), 1.3, 1.0},   // fits only at its own size
        {"abcd", false, Vec4(0, 0, 10, 100), 1.3, 1.0},   // does not fit even so: kept, not shrunk
        {"", false, Vec4(0, 0, 1, 1), 1.3, 1.0},          // nothing to grow
        // Wrapping: "ab cd" grows onto two lines while the rect is high enough for them.
        {"ab cd", true, Vec4(0, 0, 14, 100), 1.3, 1.3},
        {"ab cd", true, Vec4(0, 0, 14, 26), 1.3, 1.05},   // two lines of 12.6 fit in 26; 1.1 needs 26.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " in " << c.rect.z << "x" << c.rect.w);
        Text t;
        t.text = c.text;
        t.wrap = c.wrap;
        const double f = UiTextScale::factorFor(t, 10.0, c.rect, fakeFont(), c.growth);
        EXPECT_NEAR(f, c.factor, 1e-9);
        if (f > 1.0) {
            EXPECT_TRUE(UiTextScale::fits(t, 10.0 * f, c.rect, fakeFont()));
            if (f < c.growth) {
                EXPECT_FALSE(UiTextScale::fits(t, 10.0 * (f + 0.05), c.rect, fakeFont())) << "the largest step that fits";
            }
        }
    }
}

} // namespace
