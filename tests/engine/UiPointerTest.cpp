// Buttons under the pointer: click rule, topmost wins, hidden panels, names, feedback.
#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace uitest;

namespace {

class UiPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        // Half the reference size: one window pixel is two canvas units.
        e.input().setScreenSize(360, 640);
        e.createObject("EventSystem")->addComponent<EventSystem>();
        canvas = makeCanvas(e);
    }
    void TearDown() override { Log::setStderr(true); }

    // One frame with the pointer going down / moving / going up at a window point.
    void down(const Vec2& p) { frame([&] { e.input().pointerDown(p); }); }
    void move(const Vec2& p) { frame([&] { e.input().pointerMove(p); }); }
    void up(const Vec2& p) { frame([&] { e.input().pointerUp(p); }); }
    void click(const Vec2& p) {
        down(p);
        up(p);
    }
    template <typename F>
    void frame(F feed) {
        e.input().beginFrame();
        feed();
        e.runFrame(1.0 / 60.0);
    }

    Engine e;
    GameObject* canvas = nullptr;
};

TEST_F(UiPointerTest, ClickInsidePressesOnceAndOutsideDoesNot) {
    int presses = 0;
    // Canvas rect (260, 540)..(460, 740) is window (130, 270)..(230, 370).
    makeButton(e, "Play", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &presses);
    click(Vec2(180, 320));
    EXPECT_EQ(presses, 1);
    click(Vec2(129, 320));
    click(Vec2(180, 371));
    EXPECT_EQ(presses, 1);
    // Going down is not enough; the press comes on release.
    down(Vec2(131, 271));
    EXPECT_EQ(presses, 1);
    up(Vec2(229, 369));
    EXPECT_EQ(presses, 2);
}

TEST_F(UiPointerTest, ReleaseElsewhereCancelsAndPressedFeedbackFollowsThePointer) {
    int a = 0, b = 0;
    Button* left = makeButton(e, "Left", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(200, 200), &a);
    makeButton(e, "Right", canvas, Vec2(1, 0), Vec2(0, 0), Vec2(200, 200), &b);
    down(Vec2(50, 50));
    EXPECT_TRUE(left->pressedVisual);
    move(Vec2(150, 300)); // off every button
    EXPECT_FALSE(left->pressedVisual);
    move(Vec2(60, 60)); // back on it
    EXPECT_TRUE(left->pressedVisual);
    // Released on the other button: neither is pressed.
    up(Vec2(330, 50));
    EXPECT_FALSE(left->pressedVisual);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(UiPointerTest, DownAndUpInOneFrameIsAClick) {
    int presses = 0;
    makeButton(e, "Tap", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &presses);
    frame([&] {
        e.input().pointerDown(Vec2(180, 320));
        e.input().pointerUp(Vec2(180, 320));
    });
    EXPECT_EQ(presses, 1);
    // A second routing of the same frame (a scene with two event systems) changes nothing.
    Ui::processPointer(e);
    EXPECT_EQ(presses, 1);
    // Up and down again within one frame: the earlier press ends in a click, a new one starts.
    down(Vec2(180, 320));
    frame([&] {
        e.input().pointerUp(Vec2(180, 320));
        e.input().pointerDown(Vec2(180, 320));
    });
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(e.find("Tap")->getComponent<Button>()->pressedVisual);
    up(Vec2(180, 320));
    EXPECT_EQ(presses, 3);
}

TEST_F(UiPointerTest, TopmostElementWins) {
    int under = 0, over = 0, child = 0, high = 0;
    makeButton(e, "Under", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(400, 400), &under);
    // A later sibling overlapping the first is on top of it.
    makeButton(e, "Over", canvas, Vec2(0.5, 0.5), Vec2(100, 0), Vec2(200, 200), &over);
    click(Vec2(200, 320)); // overlap of both
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    click(Vec2(110, 320)); // only Under
    EXPECT_EQ(under, 1);

    // A child is above its parent.
    GameObject* parent = e.find("Under");
    makeButton(e, "Child", parent, Vec2(0, 0), Vec2(0, 0), Vec2(60, 60), &child);
    click(Vec2(95, 225)); // canvas (190, 450): inside Child at Under's bottom-left
    EXPECT_EQ(child, 1);
    EXPECT_EQ(under, 1);

    // A canvas of higher sort order is above the others, whatever the order of creation.
    GameObject* top = makeCanvas(e, "Top", 5);
    makeButton(e, "High", top, Vec2(0.5, 0.5), Vec2(100, 0), Vec2(100, 100), &high);
    GameObject* low = makeCanvas(e, "Low", -1);
    int lowPresses = 0;
    makeButton(e, "LowButton", low, Vec2(0.5, 0.5), Vec2(100, 0), Vec2(100, 100), &lowPresses);
    click(Vec2(230, 320));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(lowPresses, 0);
}

TEST_F(UiPointerTest, PartsOfAButtonPressItAndPanelsBlockWhatIsBelow) {
    int play = 0;
    Button* b = makeButton(e, "Play", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &play);
    // A label image on the button: pressing it presses the button.
    GameObject* label = makeRect(e, "Label", &b->gameObject(), Vec2(0.5, 0.5), Vec2(0, 0), Vec2(100, 40));
    label->addComponent<Image>();
    click(Vec2(180, 320));
    EXPECT_EQ(play, 1);
    // An image that does not take input lets the pointer through.
    GameObject* glass = makeRect(e, "Glass", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(720, 1280));
    Image* glassImage = glass->addComponent<Image>();
    glassImage->raycastTarget = false;
    click(Vec2(180, 320));
    EXPECT_EQ(play, 2);
    EXPECT_TRUE(Ui::buttonAt(e, Vec2(180, 320)) == b);
    // A panel background above the button blocks it.
    glassImage->raycastTarget = true;
    click(Vec2(180, 320));
    EXPECT_EQ(play, 2);
    EXPECT_TRUE(Ui::buttonAt(e, Vec2(180, 320)) == nullptr);
    EXPECT_TRUE(Ui::pointerOverUi(e));
}

TEST_F(UiPointerTest, HiddenPanelsAndUninteractableButtonsTakeNothing) {
    int below = 0, onPanel = 0;
    makeButton(e, "Below", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &below);
    GameObject* panel = makeRect(e, "GameOverPanel", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(400, 400));
    Button* restart = makeButton(e, "Restart", panel, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &onPanel);
    click(Vec2(180, 320));
    EXPECT_EQ(onPanel, 1);
    panel->setActive(false);
    click(Vec2(180, 320));
    EXPECT_EQ(onPanel, 1);
    EXPECT_EQ(below, 1);
    EXPECT_FALSE(Ui::pressButton(e, "Restart"));
    panel->setActive(true);
    restart->interactable = false;
    click(Vec2(180, 320));
    EXPECT_EQ(onPanel, 1);
    EXPECT_EQ(below, 1); // the button's own image still covers the one below
    EXPECT_FALSE(restart->pressedVisual);
}

TEST_F(UiPointerTest, PanelHiddenWhileHeldCancelsThePress) {
    int presses = 0;
    GameObject* panel = makeRect(e, "Panel", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(400, 400));
    Button* b = makeButton(e, "Ok", panel, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &presses);
    down(Vec2(180, 320));
    EXPECT_TRUE(b->pressedVisual);
    panel->setActive(false);
    EXPECT_FALSE(b->pressedVisual);
    up(Vec2(180, 320));
    panel->setActive(true);
    EXPECT_EQ(presses, 0);
}

TEST_F(UiPointerTest, PressByNameAndTextByName) {
    int presses = 0;
    makeButton(e, "Shop", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(100, 100), &presses);
    GameObject* label = makeRect(e, "Coins", canvas, Vec2(0, 1), Vec2(0, 0), Vec2(200, 50));
    label->addComponent<Text>()->text = "1250";
    LogCapture log;
    EXPECT_TRUE(Ui::pressButton(e, "Shop"));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Ui::pressButton(e, "Nothing"));
    EXPECT_TRUE(log.contains("no live button named 'Nothing'"));
    // An object with the name but no button.
    EXPECT_FALSE(Ui::pressButton(e, "Coins"));
    EXPECT_EQ(Ui::textOf(e, "Coins"), "1250");
    EXPECT_EQ(Ui::textOf(e, "Shop"), "");
    label->setActive(false);
    EXPECT_EQ(Ui::textOf(e, "Coins"), "");
    // The text shows in the scene dump.
    label->setActive(true);
    const std::string dump = e.dumpTree().dump();
    EXPECT_NE(dump.find("\"text\":\"1250\""), std::string::npos);
}

TEST_F(UiPointerTest, ButtonThatHidesItsPanelAndLoadsWorkIsPressedOnce) {
    int presses = 0;
    GameObject* panel = makeRect(e, "Panel", canvas, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(400, 400));
    Button* b = makeButton(e, "Close", panel, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(200, 200), &presses);
    b->onClick = [&] {
        ++presses;
        panel->setActive(false);
    };
    click(Vec2(180, 320));
    click(Vec2(180, 320));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(panel->activeSelf());
}

} // namespace
