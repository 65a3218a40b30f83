// Images: fill clamping, the shapes drawn for each fill method, sprites, tints, scroll bars.
#include "UiTestScene.h"
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using namespace uitest;

namespace {

// The setter stores a clamped value, so every reader of fillAmount() gets a number in 0..1.
// Infinity counts as full and NaN as empty. NaN compares false with everything, so a value that
// slipped through would fail the equality check here.
TEST(UiImageTest, FillAmountIsClampedToZeroOne) {
    Image img;
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {-0.2, 0.0}, {1.7, 1.0}, {0.0, 0.0}, {1.0, 1.0},
                                               {std::numeric_limits<double>::infinity(), 1.0},
                                               {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (auto [in, want] : cases) {
        img.setFillAmount(in);
        EXPECT_DOUBLE_EQ(img.fillAmount(), want) << "input " << in;
    }
}

// The area an image covers in a 100 x 100 rect for a fill method and amount.
double filledArea(FillMethod method, double amount, bool clockwise = true) {
    Image img;
    img.filled = true;
    img.fillMethod = method;
    img.fillClockwise = clockwise;
    img.setFillAmount(amount);
    UiDrawList list;
    list.addImage(img, Vec4(0, 0, 100, 100), Vec4f(1.0f));
    double area = 0.0;
    // Summing over all items makes an empty list count as area 0, so amount 0 needs no special
    // case.
    for (const UiDrawItem& it : list.items) area += list.itemArea(it);
    return area;
}

TEST(UiImageTest, FilledAreaFollowsTheAmountForEveryMethod) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial}) {
        // Eighths are exact for the radial fan too (its corners are at 45-degree steps).
        for (double f : {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.875, 1.0})
            EXPECT_NEAR(filledArea(m, f), f * 10000.0, 1e-3) << "method " << int(m) << " amount " << f;
    }
    // Radial fill grows with the amount in between.
    double last = 0.0;
    // Each step is 9 degrees, so most of them end between the corners, where only growth can be
    // checked and not an exact area. Starting at 1 keeps the first comparison strict against the
    // empty fill.
    for (int i = 1; i <= 40; ++i) {
        const double a = filledArea(FillMethod::Radial, i / 40.0);
        EXPECT_GT(a, last);
        last = a;
    }
}

// Whether a point lies in one of an item's triangles.
bool covers(const UiDrawList& list, const Vec2& p) {
    // Vertices are read as a plain triangle list, three per triangle. The bound skips an
    // incomplete triple and makes an empty list cover nothing.
    for (size_t i = 0; i + 3 <= list.vertices.size(); i += 3) {
        const Vec2 a(list.vertices[i].pos), b(list.vertices[i + 1].pos), c(list.vertices[i + 2].pos);
        // Cross product whose sign tells on which side of the line o-u the point v lies.
        auto side = [](const Vec2& o, const Vec2& u, const Vec2& v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // Mixed signs mean the point is outside. Testing for a mix accepts both winding orders,
        // and a zero, a point on an edge, counts as inside.
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(UiImageTest, FillStartsWhereAGaugeShould) {
    struct Case {
        FillMethod method;
        bool clockwise;
        Vec2 inside, outside;
    };
    // The y axis points up, so (50, 20) is near the bottom. The points keep clear of the fill's
    // edge: a bar at 0.34 ends at 34, between 20 and 80.
    const Case cases[] = {
        {FillMethod::Horizontal, true, {20, 50}, {80, 50}},  // from the left
        {FillMethod::Vertical, true, {50, 20}, {50, 80}},    // from the bottom
        {FillMethod::Radial, true, {75, 75}, {25, 75}},      // from the top, clockwise: top-right quarter
        {FillMethod::Radial, false, {25, 75}, {75, 75}},     // counter-clockwise: top-left quarter
    };
    for (const Case& c : cases) {
        Image img;
        img.filled = true;
        img.fillMethod = c.method;
        img.fillClockwise = c.clockwise;
        // A quarter of a radial gauge, a third of a bar.
        img.setFillAmount(c.method == FillMethod::Radial ? 0.25 : 0.34);
        UiDrawList list;
        list.addImage(img, Vec4(0, 0, 100, 100), Vec4f(1.0f));
        EXPECT_TRUE(covers(list, c.inside)) << int(c.method);
        EXPECT_FALSE(covers(list, c.outside)) << int(c.method);
    }
}

TEST(UiImageTest, TextureCoordinatesFollowTheSpriteRectAndTheFill) {
    auto tex = std::make_shared<Texture>("gauge", 200, 100);
    Image img;
    // The right half of the texture, at its top row origin.
    img.sprite = Sprite::whole(tex, 128, Vec2(0, 0));
    EXPECT_EQ(img.sprite.rect, Vec4(0, 0, 200, 100));
    EXPECT_EQ(img.sprite.pivot, Vec2(0, 0));
    // The rect is x, y, width and height in texture pixels, not in 0..1 coordinates.
    img.sprite.rect = Vec4(100, 0, 100, 100);
    img.filled = true;
    img.fillMethod = FillMethod::Horizontal;
    img.setFillAmount(0.5);
    UiDrawList list;
    list.addImage(img, Vec4(10, 20, 40, 40), Vec4f(1.0f));
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, tex);
    float minU = 9, maxU = -9, minX = 1e9f, maxX = -1e9f;
    for (const UiVertex& v : list.vertices) {
        minU = std::min(minU, v.uv.x);
        maxU = std::max(maxU, v.uv.x);
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
    }
    // The fill cuts texture coordinates and positions alike, so the picture is cropped, not
    // squeezed: u runs from 100 / 200 to (100 + 50) / 200, and x from 10 to 10 + 40 / 2.
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 0.75f);
    EXPECT_FLOAT_EQ(minX, 10.0f);
    EXPECT_FLOAT_EQ(maxX, 30.0f);
}

TEST(UiImageTest, PreserveAspectFitsTheSpriteCentred) {
    auto tex = std::make_shared<Texture>("icon", 200, 100);
    Image img;
    img.sprite = Sprite::whole(tex);
    EXPECT_EQ(img.drawRect(Vec4(0, 0, 100, 100)), Vec4(0, 0, 100, 100));
    img.preserveAspect = true;
    // The 2:1 sprite is scaled by the tighter side, here the width: 100 x 50, with the 50 units
    // left over split into 25 below and above.
    EXPECT_EQ(img.drawRect(Vec4(0, 0, 100, 100)), Vec4(0, 25, 100, 50));
    // Here the height limits the size: 200 x 100, leaving 100 on each side.
    EXPECT_EQ(img.drawRect(Vec4(0, 0, 400, 100)), Vec4(100, 0, 200, 100));
}

TEST(UiImageTest, ScrollBarHandleFollowsValueAndSize) {
    ScrollBar bar;
    bar.vertical = false;
    bar.value = 0.0;
    bar.size = 0.4; // a progress bar at 40%
    // The handle takes size * track length, and value moves it through the remaining length: 0.4 *
    // 500 = 200 long, so value 1 starts it at 300.
    EXPECT_EQ(bar.handleRect(Vec4(0, 0, 500, 20)), Vec4(0, 0, 200, 20));
    bar.value = 1.0;
    EXPECT_EQ(bar.handleRect(Vec4(0, 0, 500, 20)), Vec4(300, 0, 200, 20));
    bar.vertical = true;
    bar.value = 0.5;
    bar.size = 1.7; // clamped
    // A full-size handle has no room to move, so value 0.5 has no effect.
    EXPECT_EQ(bar.handleRect(Vec4(0, 0, 20, 500)), Vec4(0, 0, 20, 500));
    bar.size = 0.2;
    // 0.2 * 500 = 100 long, and half of the remaining 400 puts it at 200.
    EXPECT_EQ(bar.handleRect(Vec4(0, 0, 20, 500)), Vec4(0, 200, 20, 100));
}

TEST(UiImageTest, DrawListFollowsTheTreeAndShowsButtonFeedback) {
    Engine e;
    GameObject* canvas = makeCanvas(e);
    GameObject* panel = makeRect(e, "Panel", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(400, 400));
    panel->addComponent<Image>()->color = Vec4f(0.2f, 0.2f, 0.2f, 1.0f);
    int presses = 0;
    Button* b = makeButton(e, "Ok", panel, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(100, 100), &presses);
    GameObject* label = makeRect(e, "Label", &b->gameObject(), Vec2(0.5, 0.5), Vec2(0, 0), Vec2(100, 40));
    label->addComponent<Text>()->text = "OK";
    // The bar hangs on the canvas beside the panel, so it stays visible when the panel is hidden
    // below.
    GameObject* progress = makeRect(e, "Progress", canvas, Vec2(0.5, 0), Vec2(0, 0), Vec2(200, 20));
    ScrollBar* bar = progress->addComponent<ScrollBar>();
    bar->vertical = false;
    bar->size = 0.5;

    UiDrawList list;
    list.build(e, 720, 1280);
    // Panel, button, label text, progress handle, in tree order.
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].kind, UiDrawItem::Kind::Shape);
    EXPECT_EQ(list.items[2].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(list.items[2].text->text, "OK");
    // Half of the 200 wide track is covered, whatever the bar's value is.
    EXPECT_NEAR(list.itemArea(list.items[3]), 100.0 * 20.0, 1e-6);
    const Vec4f normal = list.vertices[list.items[1].firstVertex].color;
    b->pressedVisual = true;
    // The list is a snapshot: a changed button shows only after another build, which replaces the
    // old items.
    list.build(e, 720, 1280);
    const Vec4f pressed = list.vertices[list.items[1].firstVertex].color;
    EXPECT_LT(pressed.x, normal.x);
    // Hidden panels draw nothing.
    panel->setActive(false);
    list.build(e, 720, 1280);
    // Hiding the panel also drops the button and label beneath it, leaving only the progress
    // handle, which has no sprite and so no texture.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, nullptr);
}

} // namespace
