// The shop window's generated pictures: shapes with clear surroundings, the panel's rim, face
// and darker lip where they belong, and arrows that mirror each other.
#include "game/art/ShopPictures.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba at(const engine::Texture& t, int x, int y) {
    const uint8_t* p = &t.pixels[(size_t(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ShopPicturesTest, APanelHasARimAFaceALipAndClearCorners) {
    const engine::Vec4f fill(0.2f, 0.6f, 0.3f, 1.0f), rim(0.9f, 0.7f, 0.2f, 1.0f);
    const auto t = roundedPanelPicture(200, 100, 20, fill, rim, 5, 12);
    ASSERT_EQ(t->width, 200);
    ASSERT_EQ(t->height, 100);
    ASSERT_EQ(t->painted().size(), size_t(200 * 100 * 4));
    EXPECT_EQ(at(*t, 0, 0).a, 0);                       // outside the rounded corner
    const Rgba edge = at(*t, 6, 50), face = at(*t, 100, 45), lip = at(*t, 100, 84);
    EXPECT_GT(edge.r, edge.g);                          // the gold rim at the side
    EXPECT_EQ(face.a, 255);
    EXPECT_GT(face.g, face.r + 40);                     // the green face
    EXPECT_GT(face.g, lip.g + 15);                      // the lip below is darker
    EXPECT_GT(lip.g, lip.r);                            // but still the face's colour
}

TEST(ShopPicturesTest, IconsAreOpaqueInsideAndClearAround) {
    for (const auto& t : {coinPicture(64), lampPicture(64), crossPicture(64), arrowPicture(64, true)}) {
        SCOPED_TRACE(t->name);
        EXPECT_EQ(at(*t, 0, 0).a, 0);
        EXPECT_EQ(at(*t, 63, 63).a, 0);
        int opaque = 0;
        for (size_t i = 3; i < t->pixels.size(); i += 4) opaque += t->pixels[i] > 200;
        EXPECT_GT(opaque, 64 * 64 / 20);
        EXPECT_LT(opaque, 64 * 64 * 3 / 4);
    }
    EXPECT_EQ(at(*coinPicture(64), 32, 32).a, 255);
}

TEST(ShopPicturesTest, TheArrowsMirrorEachOtherAndPointOutwards) {
    const auto left = arrowPicture(64, true), right = arrowPicture(64, false);
    double leftMass = 0.0, total = 0.0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(at(*left, x, y).a, at(*right, 63 - x, y).a) << x << "," << y;
            total += at(*left, x, y).a;
            if (x < 32) leftMass += at(*left, x, y).a;
        }
    // The left arrow's point is on its left, its arms open to the right.
    EXPECT_GT(at(*left, 22, 32).a, 200);
    EXPECT_EQ(at(*left, 52, 32).a, 0);
    EXPECT_GT(leftMass, 0.2 * total);
}

} // namespace
