// A gamepad plays the run as the keys do: the d-pad, a flick of the stick and the south button
// become the same swipes; Start pauses and resumes; on panels the d-pad moves the focus, the
// south button presses and the east one goes back. Events come from input-file lines.
#include "RunLifecycleFixture.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UiFocus.h"

namespace {

using engine::Key;
using game::GameControll;
using runtest::RunLifecycle;

class GamepadRunTest : public RunLifecycle {
protected:
    // Plays input-file lines (times from now), one frame at a time, then `after` more frames.
    void play(const std::string& lines, int after = 3) {
        engine::ScriptedInput script;
        std::string error;
        ASSERT_TRUE(script.parse(lines, "pad", error)) << error;
        const double t0 = eng.time().unscaledTime;
        while (!script.finished()) frame([&](engine::Input& in) { script.feed(eng.time().unscaledTime + kFrame - t0, in); });
        frames(after);
    }
    // What the hero did: lane, jumping, rolling.
    struct Moves {
        float lane;
        bool jumps, rolls;
    };
    Moves moves() { return {hero()->curPosition, game::Controller::iJump, hero()->iRoll}; }
    std::string focusedName() {
        engine::Button* b = eng.system<engine::UiFocus>().focused();
        return b ? b->gameObject().name() : "";
    }
};

TEST_F(GamepadRunTest, PadMovesAreTheKeysMoves) {
    struct Case {
        const char* pad;
        const char* keys;
    };
    const Case cases[] = {
        {"0 pad-down DpadLeft\n0.05 pad-up DpadLeft\n", "0 key-down Left\n0.05 key-up Left\n"},
        {"0 pad-down DpadRight\n0.05 pad-up DpadRight\n", "0 key-down Right\n0.05 key-up Right\n"},
        {"0 pad-down DpadUp\n0.05 pad-up DpadUp\n", "0 key-down Up\n0.05 key-up Up\n"},
        {"0 pad-down South\n0.05 pad-up South\n", "0 key-down Space\n0.05 key-up Space\n"},
        {"0 pad-down DpadDown\n0.05 pad-up DpadDown\n", "0 key-down Down\n0.05 key-up Down\n"},
        {"0 pad-axis LeftX -0.9\n0.05 pad-axis LeftX 0\n", "0 key-down Left\n0.05 key-up Left\n"},
        {"0 pad-axis LeftX 0.9\n0.05 pad-axis LeftX 0\n", "0 key-down Right\n0.05 key-up Right\n"},
        {"0 pad-axis LeftY -0.9\n0.05 pad-axis LeftY 0\n", "0 key-down Up\n0.05 key-up Up\n"},
        {"0 pad-axis LeftY 0.9\n0.05 pad-axis LeftY 0\n", "0 key-down Down\n0.05 key-up Down\n"},
        // Two quick moves queue up as two quick key presses do.
        {"0 pad-down DpadRight\n0.02 pad-up DpadRight\n0.04 pad-down DpadLeft\n0.06 pad-up DpadLeft\n0.08 pad-down DpadLeft\n",
         "0 key-down Right\n0.02 key-up Right\n0.04 key-down Left\n0.06 key-up Left\n0.08 key-down Left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        std::vector<Moves> seen[2];
        for (int k = 0; k < 2; ++k) {
            runtest::resetSharedRunState();
            start();
            frames(10);
            engine::ScriptedInput script;
            std::string error;
            ASSERT_TRUE(script.parse(k == 0 ? c.pad : c.keys, "t", error)) << error;
            const double t0 = eng.time().unscaledTime;
            for (int i = 0; i < 20; ++i) {
                frame([&](engine::Input& in) { script.feed(eng.time().unscaledTime + kFrame - t0, in); });
                seen[k].push_back(moves());
            }
        }
        bool moved = false;
        for (size_t i = 0; i < seen[0].size(); ++i) {
            EXPECT_FLOAT_EQ(seen[0][i].lane, seen[1][i].lane) << "frame " << i;
            EXPECT_EQ(seen[0][i].jumps, seen[1][i].jumps) << "frame " << i;
            EXPECT_EQ(seen[0][i].rolls, seen[1][i].rolls) << "frame " << i;
            moved = moved || seen[0][i].lane != 0.0f || seen[0][i].jumps || seen[0][i].rolls;
        }
        EXPECT_TRUE(moved) << "the hero did something";
    }
}

TEST_F(GamepadRunTest, AStickHeldOverTheThresholdIsOneSwipe) {
    start();
    frames(10);
    const int swipes = played("Lane");
    // Held far left for a second: one lane to the left, one swipe sound, no bump on the edge.
    play("0 pad-axis LeftX -0.95\n0.5 pad-axis LeftX -1\n1.0 pad-axis LeftX -0.7\n", 30);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    EXPECT_EQ(played("Lane") - swipes, 1);
    // Easing back to 0.4 does not re-arm it; under the lower threshold and out again does.
    play("0 pad-axis LeftX 0.4\n0.1 pad-axis LeftX 0.9\n", 30);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
    EXPECT_EQ(played("Lane") - swipes, 2);
    play("0 pad-axis LeftX 0.8\n0.1 pad-axis LeftX 0.35\n0.2 pad-axis LeftX 0.9\n", 30);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f) << "0.35 is not under the release threshold";
    play("0 pad-axis LeftX 0.1\n0.1 pad-axis LeftX 0.9\n", 30);
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
}

TEST_F(GamepadRunTest, StartPausesAndResumesAndEastOnlyResumes) {
    start();
    frames(5);
    play("0 pad-down East\n0.05 pad-up East\n");
    EXPECT_FALSE(GameControll::pause) << "back does not pause a running hero";
    play("0 pad-down Start\n0.05 pad-up Start\n");
    EXPECT_TRUE(GameControll::pause);
    EXPECT_TRUE(shown("PausePanel"));
    play("0 pad-down Start\n0.05 pad-up Start\n");
    EXPECT_FALSE(shown("PausePanel"));
    countdown();
    EXPECT_FALSE(GameControll::pause);
    play("0 pad-down Start\n0.05 pad-up Start\n0.2 pad-down East\n0.25 pad-up East\n");
    countdown();
    EXPECT_FALSE(GameControll::pause) << "back closes the pause panel";
    EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(GamepadRunTest, OnAPanelThePadMovesTheFocusAndPressesInsteadOfSwiping) {
    start();
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    const float lane = hero()->curPosition;
    // As the keys do it: the first move shows the focus, then down, down, right.
    play("0 pad-down DpadDown\n0.02 pad-up DpadDown\n0.1 pad-axis LeftY 0.9\n0.15 pad-axis LeftY 0\n"
         "0.2 pad-down DpadDown\n0.22 pad-up DpadDown\n0.3 pad-axis LeftX 0.9\n0.35 pad-axis LeftX 0\n");
    EXPECT_EQ(focusedName(), game::runButton::menu);
    EXPECT_FLOAT_EQ(hero()->curPosition, lane);
    EXPECT_EQ(text("PanelHintText"), "D-pad: move \u00B7 A: choose") << "the hint speaks of the pad";
    frame([](engine::Input& in) { in.keyDown(Key::Tab); });
    frame([](engine::Input& in) { in.keyUp(Key::Tab); });
    EXPECT_EQ(text("PanelHintText"), "Arrows: move \u00B7 Enter: choose");
    // Tab went round to the first button; back to menu with the pad.
    play("0 pad-down DpadDown\n0.02 pad-up DpadDown\n0.1 pad-down DpadDown\n0.12 pad-up DpadDown\n"
         "0.2 pad-down DpadRight\n0.22 pad-up DpadRight\n");
    EXPECT_EQ(focusedName(), game::runButton::menu);
    play("0 pad-down South\n0.02 pad-up South\n");
    EXPECT_EQ(eng.activeScene(), "menu");
}

TEST_F(GamepadRunTest, WhileAPanelsButtonsAreUpThePadIsTheirsNotTheHeros) {
    start();
    frames(5);
    // A focusable button over the whole HUD, as a panel's would be.
    engine::GameObject* o = eng.createObject("CentreButton", eng.find("HUD"));
    o->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    o->addComponent<engine::Image>();
    int presses = 0;
    o->addComponent<engine::Button>()->onClick = [&] { ++presses; };
    play("0 pad-down DpadLeft\n0.02 pad-up DpadLeft\n0.1 pad-axis LeftX 0.9\n0.15 pad-axis LeftX 0\n");
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
    EXPECT_EQ(focusedName(), "CentreButton");
    play("0 pad-down South\n0.02 pad-up South\n");
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(game::Controller::iJump) << "south pressed the button, it did not jump";
}

TEST_F(GamepadRunTest, TheShopIsBrowsedAndLeftWithThePad) {
    eng.loadSceneNow("menu");
    frames(5);
    for (int i = 0; i < 8; ++i) play("0 pad-down DpadDown\n0.02 pad-up DpadDown\n", 1);
    // From the middle of the row three to the left.
    for (int i = 0; i < 3; ++i) play("0 pad-down DpadLeft\n0.02 pad-up DpadLeft\n", 1);
    ASSERT_EQ(focusedName(), "ShopButton");
    play("0 pad-down South\n0.02 pad-up South\n", 3);
    ASSERT_TRUE(game::Shops::store);
    game::Shops* shop = eng.componentsOfType<game::Shops>().at(0);
    const int first = shop->currentItem();
    play("0 pad-down DpadRight\n0.02 pad-up DpadRight\n0.1 pad-axis LeftX 0.9\n0.15 pad-axis LeftX 0\n", 3);
    EXPECT_EQ(shop->currentItem(), first + 2) << "the d-pad and a flick each step once";
    play("0 pad-down East\n0.05 pad-up East\n", 5);
    EXPECT_FALSE(game::Shops::store) << "back leaves the shop";
}

TEST_F(GamepadRunTest, ARunFromTheMenuThroughARevivePlayedWithThePadAlone) {
    game::keys::setInt(game::keys::mLamp, 1);
    eng.loadSceneNow("menu");
    frames(5);
    // The play button is the menu's big one: move onto it and press.
    const auto list = eng.system<engine::UiFocus>().candidates();
    ASSERT_FALSE(list.empty());
    // Down to the row of screens at the bottom, then up onto play just above it.
    for (int i = 0; i < 8; ++i) play("0 pad-down DpadDown\n0.02 pad-up DpadDown\n", 1);
    EXPECT_EQ(focusedName(), "LeaderBoardButton") << "the middle of the row";
    play("0 pad-axis LeftY -1\n0.05 pad-axis LeftY 0\n", 1);
    ASSERT_EQ(focusedName(), "PlayButton");
    play("0 pad-down South\n0.02 pad-up South\n", 5);
    ASSERT_EQ(eng.activeScene(), "main");
    frames(10);
    generation()->obstraclePrefs = {generation()->floorPref};
    die();
    frames(3);
    ASSERT_TRUE(shown("SaveLifePanel"));
    play("0 pad-down DpadUp\n0.02 pad-up DpadUp\n");
    for (int i = 0; i < 4 && focusedName() != game::runButton::reviveLamp; ++i) play("0 pad-down DpadUp\n0.02 pad-up DpadUp\n", 1);
    ASSERT_EQ(focusedName(), game::runButton::reviveLamp);
    // (A itself also jumps: the offer takes it once it has been up for a moment.)
    seconds(0.3);
    play("0 pad-down South\n0.02 pad-up South\n");
    EXPECT_FALSE(game::Controller::iDie);
    EXPECT_EQ(game::keys::getInt(game::keys::mLamp), 0);
}

} // namespace
