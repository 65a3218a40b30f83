// Canvas scaling, anchored and stretched rects, nesting and layout groups.
#include "UiTestScene.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace uitest;

namespace {

void expectRect(const Vec4& got, const Vec4& want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
    EXPECT_NEAR(got.w, want.w, 1e-9);
}

struct ScreenCase {
    int w, h;
    double scale;
    double canvasW, canvasH;
};

class UiCanvasScaleTest : public ::testing::TestWithParam<ScreenCase> {};

// The reference 720 x 1280 always fits: the tighter side decides the scale, the other
// side of the canvas grows.
TEST_P(UiCanvasScaleTest, ReferenceFitsInsideTheScreen) {
    const ScreenCase c = GetParam();
    Canvas canvas;
    EXPECT_NEAR(canvas.scaleFactor(c.w, c.h), c.scale, 1e-9);
    const Vec2 size = canvas.canvasSize(c.w, c.h);
    EXPECT_NEAR(size.x, c.canvasW, 1e-9);
    EXPECT_NEAR(size.y, c.canvasH, 1e-9);
    EXPECT_GE(size.x, 720.0 - 1e-9);
    EXPECT_GE(size.y, 1280.0 - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiCanvasScaleTest,
                         ::testing::Values(ScreenCase{720, 1280, 1.0, 720, 1280},      // the reference itself
                                           ScreenCase{540, 960, 0.75, 720, 1280},      // same shape, smaller
                                           ScreenCase{1080, 1920, 1.5, 720, 1280},     // same shape, larger
                                           ScreenCase{720, 1600, 1.0, 720, 1600},      // taller phone: height grows
                                           ScreenCase{1920, 1080, 0.84375, 2275.5555555555557, 1280}, // landscape
                                           ScreenCase{1440, 1280, 1.0, 1440, 1280}),   // wide: width grows
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(UiLayoutTest, AnchoredRectSitsAtItsAnchorWithItsPivot) {
    const Vec4 parent(0, 0, 720, 1280);
    struct Case {
        Vec2 anchor, pivot, pos, size;
        Vec4 want;
    };
    const Case cases[] = {
        // Centred, no offset.
        {{0.5, 0.5}, {0.5, 0.5}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
        // Top-left corner, pivot top-left, moved right and down.
        {{0, 1}, {0, 1}, {20, -30}, {200, 80}, {20, 1170, 200, 80}},
        // Top-right corner with a centred pivot.
        {{1, 1}, {0.5, 0.5}, {-60, -60}, {100, 100}, {610, 1170, 100, 100}},
        // Bottom centre, pivot at the bottom.
        {{0.5, 0}, {0.5, 0}, {0, 40}, {300, 90}, {210, 40, 300, 90}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = rt.anchorMax = c.anchor;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        expectRect(rt.rectIn(parent), c.want);
    }
}

TEST(UiLayoutTest, StretchedRectFollowsTheParentAndGrowsBySizeDelta) {
    RectTransform rt;
    // Full stretch inset by 10 on every side.
    rt.setStretched(Vec2(0, 0), Vec2(1, 1), Vec2(10, 10));
    expectRect(rt.rectIn(Vec4(0, 0, 720, 1280)), Vec4(10, 10, 700, 1260));
    expectRect(rt.rectIn(Vec4(100, 200, 300, 400)), Vec4(110, 210, 280, 380));
    // A top bar: stretched across, fixed height, pivot at its top.
    RectTransform bar;
    bar.anchorMin = Vec2(0, 1);
    bar.anchorMax = Vec2(1, 1);
    bar.pivot = Vec2(0.5, 1);
    bar.sizeDelta = Vec2(0, 120);
    expectRect(bar.rectIn(Vec4(0, 0, 720, 1600)), Vec4(0, 1480, 720, 120));
    // Anchors at 25%..75% horizontally, moved by the anchored position.
    RectTransform mid;
    mid.anchorMin = Vec2(0.25, 0.5);
    mid.anchorMax = Vec2(0.75, 0.5);
    mid.sizeDelta = Vec2(-20, 60);
    mid.anchoredPosition = Vec2(5, -10);
    expectRect(mid.rectIn(Vec4(0, 0, 800, 1000)), Vec4(215, 460, 380, 60));
}

TEST(UiLayoutTest, NestedRectsUseTheNearestAncestorRect) {
    Engine e;
    GameObject* canvas = makeCanvas(e);
    GameObject* panel = makeRect(e, "Panel", canvas, Vec2(0, 0), Vec2(100, 200), Vec2(400, 300));
    // An object without a rect in between passes its parent's rect through.
    GameObject* group = e.createObject("Group", panel);
    GameObject* icon = makeRect(e, "Icon", group, Vec2(1, 1), Vec2(-10, -10), Vec2(50, 50));
    const Vec2 size = canvas->getComponent<Canvas>()->canvasSize(540, 960);
    expectRect(panel->getComponent<RectTransform>()->rectInCanvas(size), Vec4(100, 200, 400, 300));
    expectRect(icon->getComponent<RectTransform>()->rectInCanvas(size), Vec4(440, 440, 50, 50));
    // The window rect scales with the screen: 540 x 960 is 0.75 of the reference.
    e.input().setScreenSize(540, 960);
    Vec4 r;
    ASSERT_TRUE(Ui::screenRectOf(e, *icon, r));
    expectRect(r, Vec4(330, 330, 37.5, 37.5));
    // Out of any canvas there is no screen rect.
    GameObject* loose = e.createObject("Loose");
    loose->addComponent<RectTransform>();
    EXPECT_FALSE(Ui::screenRectOf(e, *loose, r));
}

TEST(UiLayoutTest, RightAnchoredElementStaysAtTheRightOnAWideScreen) {
    Engine e;
    GameObject* canvas = makeCanvas(e);
    GameObject* pause = makeRect(e, "Pause", canvas, Vec2(1, 1), Vec2(-20, -20), Vec2(100, 100));
    // Portrait reference screen, then a landscape one: the button keeps 20 units from the corner.
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1920, 1080}}) {
        e.input().setScreenSize(w, h);
        Vec4 r;
        ASSERT_TRUE(Ui::screenRectOf(e, *pause, r));
        const double s = canvas->getComponent<Canvas>()->scaleFactor(w, h);
        EXPECT_NEAR(r.x + r.z, w - 20 * s, 1e-6);
        EXPECT_NEAR(r.y + r.w, h - 20 * s, 1e-6);
        EXPECT_NEAR(r.z, 100 * s, 1e-6);
    }
}

TEST(UiLayoutTest, LayoutGroupLinesUpVisibleChildrenInOrder) {
    Engine e;
    e.input().setScreenSize(720, 1280);
    GameObject* canvas = makeCanvas(e);
    GameObject* list = makeRect(e, "List", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(600, 100));
    LayoutGroup* g = list->addComponent<LayoutGroup>();
    g->spacing = 10;
    g->padding = Vec4(5, 0, 0, 0);
    GameObject* a = makeRect(e, "A", list, Vec2(0.5, 0.5), Vec2(999, 999), Vec2(80, 80));
    GameObject* b = makeRect(e, "B", list, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(60, 40));
    GameObject* c = makeRect(e, "C", list, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(80, 80));
    Vec4 r;
    ASSERT_TRUE(Ui::screenRectOf(e, *c, r));
    expectRect(r, Vec4(5 + 80 + 10 + 60 + 10, 10, 80, 80));
    ASSERT_TRUE(Ui::screenRectOf(e, *b, r));
    expectRect(r, Vec4(95, 30, 60, 40));
    // A hidden child leaves no gap; the walk used for drawing agrees.
    b->setActive(false);
    ASSERT_TRUE(Ui::screenRectOf(e, *c, r));
    expectRect(r, Vec4(95, 10, 80, 80));
    std::vector<UiElement> els;
    UiTree::collect(e, 720, 1280, els);
    bool found = false;
    for (const UiElement& el : els)
        if (el.object == c) {
            expectRect(el.rect, r);
            found = true;
        }
    EXPECT_TRUE(found);
    // A column goes from the top down.
    g->vertical = true;
    ASSERT_TRUE(Ui::screenRectOf(e, *a, r));
    expectRect(r, Vec4(5 + (595 - 80) / 2.0, 20, 80, 80));
}

} // namespace
