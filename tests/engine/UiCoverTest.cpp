// The interface item that hides the whole window: only a plain, fully opaque rectangle over
// all of it counts, and the last one wins.
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <memory>

using engine::UiDrawList;
using engine::Vec4;
using engine::Vec4f;

namespace {
// The rects in the cases are x, y, width and height in window pixels, so a full cover starts at or
// before 0, 0 and ends at or beyond 540, 960.
constexpr int kW = 540, kH = 960;
const Vec4f kOpaque(0.05f, 0.03f, 0.10f, 1.0f);
} // namespace

TEST(UiCoverTest, OnlyAPlainOpaqueRectangleOverTheWholeWindowHidesWhatIsUnderIt) {
    struct Case {
        const char* what;
        // Both the start and the far edge matter: -10 with width 570 ends at 560, past 540, and
        // covers, while 1 with width 540 leaves column 0 bare.
        Vec4 rect;
        Vec4f color;
        bool covers;
    } cases[] = {
        {"the window exactly", Vec4(0, 0, kW, kH), kOpaque, true},
        {"past every edge", Vec4(-10, -20, kW + 30, kH + 40), kOpaque, true},
        {"almost opaque", Vec4(0, 0, kW, kH), Vec4f(0.05f, 0.03f, 0.10f, 0.99f), false},
        {"a pixel short at the right", Vec4(0, 0, kW - 1, kH), kOpaque, false},
        {"a pixel short at the top", Vec4(0, 0, kW, kH - 1), kOpaque, false},
        {"moved off the left", Vec4(1, 0, kW, kH), kOpaque, false},
        {"moved off the bottom", Vec4(0, 1, kW, kH), kOpaque, false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.addRect(Vec4(10, 10, 100, 100), Vec4f(1, 0, 0, 1)); // under it
        list.addRect(c.rect, c.color);
        list.addRect(Vec4(50, 50, 20, 20), Vec4f(0, 1, 0, 0.5f)); // over it
        ASSERT_EQ(list.items.size(), 3u) << c.what;
        // The tested rectangle sits at index 1 between two small ones, so 1 means it was found and
        // 3, the item count, means that nothing covers.
        EXPECT_EQ(list.coveringItem(kW, kH), c.covers ? 1u : 3u) << c.what;
    }
}

TEST(UiCoverTest, APictureTheLastCoverAndAnEmptyList) {
    UiDrawList list;
    // With no items the count is 0, so this 0 means no cover, not the first item.
    EXPECT_EQ(list.coveringItem(kW, kH), 0u);
    list.addRect(Vec4(0, 0, kW, kH), kOpaque);
    list.addRect(Vec4(0, 0, kW, kH), kOpaque);
    list.addRect(Vec4(0, 0, 10, 10), kOpaque);
    EXPECT_EQ(list.coveringItem(kW, kH), 1u) << "the last cover";
    // A picture may have clear pixels: it never counts, however large.
    list.addRect(Vec4(0, 0, kW, kH), kOpaque);
    // Without the texture this opaque rectangle at index 3 would be the last cover; with it the
    // answer stays at 1.
    list.items.back().texture = std::make_shared<engine::Texture>("picture", 2, 2);
    EXPECT_EQ(list.coveringItem(kW, kH), 1u);
}

TEST(UiCoverTest, AVeilIsAPlainRectangleOverTheWholeWindowAtLeastThatOpaque) {
    struct Case {
        const char* what;
        Vec4 rect;
        float alpha;
        bool veils;
    } cases[] = {
        {"a panel's backdrop", Vec4(0, 0, kW, kH), 0.55f, true},
        {"just opaque enough", Vec4(0, 0, kW, kH), 0.4f, true},
        {"too faint", Vec4(0, 0, kW, kH), 0.39f, false},
        {"opaque counts too", Vec4(0, 0, kW, kH), 1.0f, true},
        {"a pixel short at the right", Vec4(0, 0, kW - 1, kH), 0.55f, false},
        {"moved off the bottom", Vec4(0, 1, kW, kH), 0.55f, false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.addRect(Vec4(10, 10, 100, 100), Vec4f(1, 0, 0, 1));
        list.addRect(c.rect, Vec4f(0.0f, 0.0f, 0.0f, c.alpha));
        list.addRect(Vec4(50, 50, 20, 20), Vec4f(0, 1, 0, 0.5f));
        // The third argument lowers the alpha needed, and the limit itself counts: 0.4f passes and
        // 0.39f does not. Left out, as in the check below, only the case with alpha 1 is found.
        EXPECT_EQ(list.coveringItem(kW, kH, 0.4f), c.veils ? 1u : 3u) << c.what;
        // A veil hides nothing.
        EXPECT_EQ(list.coveringItem(kW, kH), c.alpha >= 1.0f && c.veils ? 1u : 3u) << c.what;
    }
}
