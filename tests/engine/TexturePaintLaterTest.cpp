// Pictures painted the first time their pixels are needed: sized at once, painted once, from
// opaque white, and shared by everyone who holds them.
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Texture;

TEST(TexturePaintLaterTest, APictureIsSizedAtOnceAndPaintedOnceWhenFirstAskedFor) {
    int calls = 0;
    auto t = engine::paintLater("late", 3, 2, [&](Texture& tex) {
        ++calls;
        // It starts as a new texture does: every byte 255, three by two pixels.
        EXPECT_EQ(tex.pixels.size(), size_t(3 * 2 * 4));
        for (uint8_t b : tex.pixels) EXPECT_EQ(b, 255);
        tex.setPixel(2, 1, 10, 20, 30, 40);
    });
    EXPECT_EQ(t->name, "late");
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(calls, 0) << "nothing painted before the pixels are asked for";
    EXPECT_TRUE(t->pixels.empty());
    EXPECT_TRUE(t->awaitingPaint());

    const std::vector<uint8_t>& px = t->painted();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->awaitingPaint());
    ASSERT_EQ(px.size(), size_t(24));
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 0], 10);
    EXPECT_EQ(px[(1 * 3 + 2) * 4 + 3], 40);
    EXPECT_EQ(px[0], 255);
    const uint64_t version = t->version;

    // Asked again: the same pixels, not painted over.
    t->pixels[0] = 7;
    t->painted();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->pixels[0], 7);
    EXPECT_EQ(t->version, version);
}

TEST(TexturePaintLaterTest, APlainTextureHasItsPixelsAlready) {
    Texture t("plain", 2, 2);
    EXPECT_FALSE(t.awaitingPaint());
    t.setPixel(1, 1, 1, 2, 3, 4);
    EXPECT_EQ(t.painted().size(), size_t(16));
    EXPECT_EQ(t.painted()[12], 1);
}

TEST(TexturePaintLaterTest, WaitingPicturesArePaintedOldestFirstInTheTimeGiven) {
    EXPECT_EQ(engine::paintWaitingPictures(1e9), 0u); // none left from elsewhere
    std::vector<std::string> order;
    auto make = [&](const std::string& name) {
        return engine::paintLater(name, 2, 2, [&order, name](Texture&) { order.push_back(name); });
    };
    auto c = make("c");
    auto gone = make("gone");
    auto a = make("a");
    auto b = make("b");
    auto d = make("d");
    gone.reset();  // dropped before it was ever drawn: never painted
    c->painted();  // drawn already: not painted again
    ASSERT_EQ(order, std::vector<std::string>{"c"});

    // No time to spare still paints one: the oldest still waiting.
    EXPECT_GE(engine::paintWaitingPictures(0.0), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(a->awaitingPaint());
    EXPECT_TRUE(b->awaitingPaint());

    EXPECT_EQ(engine::paintWaitingPictures(1e9), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_FALSE(d->awaitingPaint());
    EXPECT_EQ(d->pixels.size(), size_t(16));
    EXPECT_EQ(engine::paintWaitingPictures(1e9), 0u);
    EXPECT_EQ(order.size(), 4u);
}
