// Keyboard focus of the UI: the candidates of the topmost panel, moving, pressing and the
// ring drawn around the focused button.
#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;
using engine::Vec2;

class UiFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        eng.input().setScreenSize(720, 1280);
        canvas = uitest::makeCanvas(eng);
        // A lower panel with one button; an upper panel with a 2 x 2 grid.
        engine::GameObject* lower = uitest::makeRect(eng, "Lower", canvas, Vec2(0.5), Vec2(0.0), Vec2(720, 1280));
        uitest::makeButton(eng, "Below", lower, Vec2(0.5), Vec2(0, -500), Vec2(200, 100), &below);
        upper = uitest::makeRect(eng, "Upper", canvas, Vec2(0.5), Vec2(0.0), Vec2(600, 600));
        topLeft = uitest::makeButton(eng, "TopLeft", upper, Vec2(0.5), Vec2(-150, 100), Vec2(200, 100), &presses[0]);
        topRight = uitest::makeButton(eng, "TopRight", upper, Vec2(0.5), Vec2(150, 100), Vec2(200, 100), &presses[1]);
        bottomLeft = uitest::makeButton(eng, "BottomLeft", upper, Vec2(0.5), Vec2(-150, -100), Vec2(200, 100), &presses[2]);
        bottomRight = uitest::makeButton(eng, "BottomRight", upper, Vec2(0.5), Vec2(150, -100), Vec2(200, 100), &presses[3]);
    }
    void TearDown() override { engine::Log::setStderr(true); }

    // One frame with a key pressed, then the UI's key step.
    void key(Key k) {
        eng.input().beginFrame();
        eng.input().keyDown(k);
        eng.runFrame(1.0 / 60.0);
        engine::Ui::processKeys(eng);
        eng.input().keyUp(k);
    }
    std::string focusedName() {
        engine::Button* b = eng.system<engine::UiFocus>().focused();
        return b ? b->gameObject().name() : "";
    }

    engine::Engine eng;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* upper = nullptr;
    engine::Button *topLeft = nullptr, *topRight = nullptr, *bottomLeft = nullptr, *bottomRight = nullptr;
    int below = 0;
    int presses[4] = {0, 0, 0, 0};
};

TEST_F(UiFocusTest, CandidatesAreTheTopmostPanelsButtonsInReadingOrder) {
    const auto list = eng.system<engine::UiFocus>().candidates();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].button, topLeft);
    EXPECT_EQ(list[1].button, topRight);
    EXPECT_EQ(list[2].button, bottomLeft);
    EXPECT_EQ(list[3].button, bottomRight);
    // Not interactable, not focusable or hidden buttons are no candidates; with the upper
    // panel gone the lower one's button is.
    topLeft->interactable = false;
    topRight->focusable = false;
    bottomLeft->gameObject().setActive(false);
    ASSERT_EQ(eng.system<engine::UiFocus>().candidates().size(), 1u);
    upper->setActive(false);
    const auto lower = eng.system<engine::UiFocus>().candidates();
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0].button->gameObject().name(), "Below");
    EXPECT_TRUE(engine::Ui::keyboardNavigating(eng));
    lower[0].button->focusable = false;
    EXPECT_FALSE(engine::Ui::keyboardNavigating(eng));
}

TEST_F(UiFocusTest, KeysMoveTheFocusAndEnterOrSpacePress) {
    struct Step {
        Key key;
        const char* focused;
    };
    const Step steps[] = {
        {Key::Down, "TopLeft"}, // the first key only shows the focus
        {Key::Right, "TopRight"},  {Key::Right, "TopRight"}, // nothing further right
        {Key::Down, "BottomRight"}, {Key::Left, "BottomLeft"}, {Key::Up, "TopLeft"},
        {Key::Tab, "TopRight"},    {Key::Tab, "BottomLeft"},  {Key::Tab, "BottomRight"}, {Key::Tab, "TopLeft"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focusedName(), s.focused) << engine::keyName(s.key);
    }
    for (int p : presses) EXPECT_EQ(p, 0);
    key(Key::Enter);
    key(Key::Tab);
    key(Key::Space);
    EXPECT_EQ(presses[0], 1);
    EXPECT_EQ(presses[1], 1);
    EXPECT_EQ(presses[2] + presses[3] + below, 0);
}

TEST_F(UiFocusTest, EnterWithoutAFocusOnlyShowsIt) {
    key(Key::Enter);
    EXPECT_EQ(focusedName(), "TopLeft");
    EXPECT_EQ(presses[0], 0);
}

TEST_F(UiFocusTest, TheFocusedButtonIsDrawnWithARing) {
    engine::UiDrawList list;
    list.build(eng, 720, 1280);
    const size_t plain = list.items.size();
    key(Key::Tab);
    list.build(eng, 720, 1280);
    ASSERT_EQ(list.items.size(), plain + 8) << "two rings of four sides";
    // The inner ring lies 4 units outside the focused button's rect (110..310 x 690..790 at
    // scale 1) and is 5 units wide; the rim is darker and lies outside the ring.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t k = list.items.size() - 4; k < list.items.size(); ++k) {
        const engine::UiDrawItem& item = list.items[k];
        for (uint32_t i = 0; i < item.vertexCount; ++i) {
            const engine::UiVertex& v = list.vertices[item.firstVertex + i];
            minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
            minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
            EXPECT_EQ(v.color, engine::UiDrawList::kFocusRingColor);
        }
    }
    EXPECT_FLOAT_EQ(minX, 101.0f);
    EXPECT_FLOAT_EQ(maxX, 319.0f);
    EXPECT_FLOAT_EQ(minY, 681.0f);
    EXPECT_FLOAT_EQ(maxY, 799.0f);
    const engine::UiDrawItem& rim = list.items[list.items.size() - 5];
    EXPECT_EQ(list.vertices[rim.firstVertex].color, engine::UiDrawList::kFocusRimColor);
    // A hidden focused button takes its ring with it.
    topLeft->gameObject().setActive(false);
    list.build(eng, 720, 1280);
    EXPECT_EQ(list.items.size(), plain - 1);
}

} // namespace
