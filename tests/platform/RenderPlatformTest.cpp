// The desktop platform's pictures: the icon painted in code and the PNG writer.
#include "engine/platform/sdl/AppIcon.h"
#include "engine/platform/sdl/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

// Samples single pixels of a painted RGBA icon in memory, and reads a written PNG back as raw
// bytes, so no image decoder takes part. The two tests share no state. The second writes into the
// system's temporary directory and removes its file before checking the bytes, so a failed content
// check leaves nothing behind.
TEST(RenderPlatformIcon, RoundBadgeWithAGoldenDomeOnAClearBackground) {
    for (int size : {32, 256}) {
        SCOPED_TRACE(size);
        const Texture icon = AppIcon::make(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // Four bytes per pixel, row after row: at size 32 the dome sample (16, 9) starts at byte
        // (9 * 32 + 16) * 4 = 1216.
        auto px = [&](int x, int y) { return &icon.pixels[(size_t(y) * size + x) * 4]; };
        // Corners lie outside the round badge.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) EXPECT_EQ(px(x, y)[3], 0);
        // The middle of the badge is opaque; the dome above the middle is gold (red > blue).
        EXPECT_EQ(px(size / 2, size / 2)[3], 255);
        const uint8_t* dome = px(size / 2, size * 3 / 10);
        EXPECT_GT(dome[0], dome[2] + 80);
        EXPECT_GT(dome[1], dome[2] + 40);
    }
}

TEST(RenderPlatformScreenshot, WritesAPngOfThePictureSize) {
    // Width and height differ so that swapping them in the header would show.
    Texture t("t", 7, 3);
    t.setPixel(2, 1, 10, 200, 30);
    const std::string path = (std::filesystem::temp_directory_path() / "br_render_png_test.png").string();
    std::string error;
    ASSERT_TRUE(Screenshot::savePng(t, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk; stopping here on a shorter
    // file keeps the fixed offsets below within the vector.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    // IHDR: big-endian width and height.
    auto be32 = [&](size_t at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
    EXPECT_EQ(be32(16), 7u);
    EXPECT_EQ(be32(20), 3u);

    EXPECT_FALSE(Screenshot::savePng(Texture(), path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Screenshot::savePng(t, "/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}
