// The remembered window: written and read back, bad files ignored, and a place brought back
// onto the screens present.
#include "engine/core/Log.h"
#include "engine/platform/sdl/WindowMemory.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::WindowMemory;
using Rect = WindowMemory::Rect;

TEST(WindowMemory, AStateIsWrittenAndReadBack) {
    preftest::TempDir dir;
    const std::string path = dir.file("window.json");
    EXPECT_FALSE(WindowMemory::load(path)) << "no file yet";
    std::string error;
    ASSERT_TRUE(WindowMemory::save(path, {{130, 40, 610, 1010}, true}, error)) << error;
    const auto back = WindowMemory::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window.x, 130);
    EXPECT_EQ(back->window.y, 40);
    EXPECT_EQ(back->window.w, 610);
    EXPECT_EQ(back->window.h, 1010);
    EXPECT_TRUE(back->fullscreen);
    ASSERT_TRUE(WindowMemory::save(path, {{-5, 7, 50, 300}, false}, error)) << error;
    const auto small = WindowMemory::load(path);
    ASSERT_TRUE(small);
    EXPECT_FALSE(small->fullscreen);
    EXPECT_EQ(small->window.w, WindowMemory::minSize) << "a tiny window grows to the smallest kept";
    EXPECT_EQ(small->window.h, 300);
}

TEST(WindowMemory, SavesNeverGoThroughLinksAndStaleTemporariesGo) {
    engine::Log::setStderr(false);
    namespace fs = std::filesystem;
    preftest::TempDir dir;
    const std::string path = dir.file("window.json");
    const std::string target = dir.file("victim.txt");
    preftest::spit(target, "victim");
    preftest::spit(path + ".tmp.0badf00d", "stale");
    fs::create_symlink(target, path + ".tmp");
    fs::create_symlink(target, path + ".tmp.0000beef");
    WindowMemory::removeStaleTemps(path);
    EXPECT_FALSE(fs::exists(path + ".tmp.0badf00d"));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp.0000beef"));
    std::string error;
    ASSERT_TRUE(WindowMemory::save(path, {{1, 2, 300, 400}, false}, error)) << error;
    EXPECT_EQ(preftest::slurp(target), "victim");
    EXPECT_TRUE(WindowMemory::load(path));
    // A link at the file itself is not replaced.
    fs::remove(path);
    fs::create_symlink(target, path);
    EXPECT_FALSE(WindowMemory::save(path, {{1, 2, 300, 400}, false}, error));
    EXPECT_EQ(preftest::slurp(target), "victim");
    engine::Log::setStderr(true);
}

TEST(WindowMemory, AFileThatIsNoStateIsIgnored) {
    engine::Log::setStderr(false);
    preftest::TempDir dir;
    const std::string path = dir.file("window.json");
    for (const char* text : {"", "not json", "[]", R"({"x":1,"y":2,"width":300,"height":400})",
                             R"({"x":1,"y":2,"width":"300","height":400,"fullscreen":false})",
                             R"({"x":1,"y":2,"width":300.5,"height":400,"fullscreen":false})",
                             R"({"x":1e12,"y":2,"width":300,"height":400,"fullscreen":false})"}) {
        preftest::spit(path, text);
        EXPECT_FALSE(WindowMemory::load(path)) << text;
    }
    preftest::spit(path, R"({"x":1,"y":2,"width":300,"height":400,"fullscreen":false})");
    EXPECT_TRUE(WindowMemory::load(path));
    engine::Log::setStderr(true);
}

TEST(WindowMemory, APlaceIsBroughtOntoTheScreensPresent) {
    // Two screens side by side: 1920x1080 and, to its right, 1280x1024.
    const std::vector<Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        Rect window;
        std::vector<Rect> screens;
        Rect expected;
    };
    const Case cases[] = {
        {{100, 50, 540, 960}, two, {100, 50, 540, 960}},       // on the first screen: unchanged
        {{2000, 30, 540, 960}, two, {2000, 30, 540, 960}},     // on the second: unchanged
        {{5000, 30, 540, 960}, two, {2660, 30, 540, 960}},     // right of all: onto the nearest, inside it
        {{-900, -700, 540, 960}, two, {0, 0, 540, 960}},       // above and left of all
        {{1700, 100, 540, 960}, two, {1920, 64, 540, 960}},    // mostly on the second: wholly inside it
        {{2000, 30, 540, 960}, {{0, 0, 1920, 1080}}, {1380, 30, 540, 960}}, // the second screen is gone
        {{10, 10, 3000, 2000}, {{0, 0, 1920, 1080}}, {0, 0, 1920, 1080}},  // larger than the screen
        {{10, 10, 540, 960}, {}, {10, 10, 540, 960}},          // no screens known: as it was
    };
    for (const Case& c : cases) {
        const Rect r = WindowMemory::clampToScreens(c.window, c.screens);
        SCOPED_TRACE(::testing::Message() << c.window.x << "," << c.window.y << " on " << c.screens.size() << " screens");
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

} // namespace
