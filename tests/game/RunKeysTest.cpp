// Desktop keys on the run: P and Escape pause and resume, focus loss pauses, and the arrows'
// synthetic swipes never press the UI's buttons.
#include "RunLifecycleFixture.h"
#include "engine/ui/UiFocus.h"

namespace {

using engine::Key;
using game::GameControll;
using runtest::RunLifecycle;

// Every test must call start() first: it loads the scene holding the HUD canvas and the hero that
// these helpers and checks use.
class RunKeysTest : public RunLifecycle {
protected:
    // Press and release go in separate frames and two idle frames follow, so one tap takes four
    // frames, about 0.07 s. The timing in the game-over test counts on this.
    void tap(Key k) {
        frame([&](engine::Input& in) { in.keyDown(k); });
        frame([&](engine::Input& in) { in.keyUp(k); });
        frames(2);
    }
    // A button over the whole HUD, so that the screen's centre is on it.
    engine::Button* centreButton(bool focusable) {
        engine::GameObject* canvas = eng.find("HUD");
        engine::GameObject* o = eng.createObject("CentreButton", canvas);
        // Anchors from 0 to 1 on both axes stretch the rect over its whole parent, whatever the
        // screen size.
        o->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
        o->addComponent<engine::Image>();
        auto* b = o->addComponent<engine::Button>();
        // Decides whether the arrows may take this button as a focus target; the two arrow tests
        // differ in this flag.
        b->focusable = focusable;
        b->onClick = [this] { ++centrePresses; };
        return b;
    }
    int centrePresses = 0;
};

TEST_F(RunKeysTest, PAndEscapePauseAndResume) {
    // start() reloads the scene for the second key, but the engine and the static pause flag carry
    // over, so each round has to end unpaused.
    for (Key k : {Key::P, Key::Escape}) {
        start();
        frames(5);
        tap(k);
        EXPECT_TRUE(GameControll::pause) << engine::keyName(k);
        EXPECT_TRUE(shown("PausePanel"));
        tap(k);
        EXPECT_FALSE(shown("PausePanel"));
        // The second tap hides the panel at once, while pause clears only after the 3-2-1 count,
        // so the flag is checked after it.
        countdown();
        EXPECT_FALSE(GameControll::pause) << engine::keyName(k);
    }
}

TEST_F(RunKeysTest, FocusLossOrMinimisingPausesUntilThePlayerResumes) {
    struct Case {
        engine::AppEvent lost, back;
    };
    for (Case c : {Case{engine::AppEvent::FocusLost, engine::AppEvent::FocusGained},
                   Case{engine::AppEvent::Minimized, engine::AppEvent::Restored}}) {
        start();
        frames(5);
        eng.appEvents.raise(c.lost);
        EXPECT_TRUE(GameControll::pause);
        EXPECT_TRUE(shown("PausePanel"));
        eng.appEvents.raise(c.back);
        // Half a second of frames gives a wrong automatic resume time to show.
        frames(30);
        EXPECT_TRUE(GameControll::pause) << "stays paused";
        ASSERT_TRUE(press(game::runButton::resume));
        countdown();
        EXPECT_FALSE(GameControll::pause);
    }
}

TEST_F(RunKeysTest, NoPauseByKeyWhileTheHeroIsDead) {
    start();
    die();
    // These frames and the tap make six, well short of the half second after which the game-over
    // panel appears.
    frames(2);
    tap(Key::P);
    eng.appEvents.raise(engine::AppEvent::FocusLost);
    EXPECT_FALSE(GameControll::pause);
    EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(RunKeysTest, ArrowSwipesNeverPressAButtonUnderTheCentre) {
    start();
    frames(5);
    engine::Button* b = centreButton(false);
    // Proves the button really lies under the centre; without this, zero presses below would mean
    // nothing.
    ASSERT_EQ(engine::Ui::buttonAt(eng, engine::Vec2(eng.input().screenWidth() / 2.0, eng.input().screenHeight() / 2.0)), b);
    tap(Key::Left);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f) << "the swipe reached the hero";
    tap(Key::Right);
    tap(Key::Up);
    EXPECT_EQ(centrePresses, 0);
    EXPECT_FALSE(b->pressedVisual);
    // A real press on it works.
    const engine::Vec2 c(eng.input().screenWidth() / 2.0, eng.input().screenHeight() / 2.0);
    frame([&](engine::Input& in) { in.pointerDown(c); });
    frame([&](engine::Input& in) { in.pointerUp(c); });
    EXPECT_EQ(centrePresses, 1);
}

TEST_F(RunKeysTest, WithAPanelsButtonsUpTheArrowsMoveTheFocusInsteadOfSwiping) {
    start();
    frames(5);
    centreButton(true);
    // Kept from before the tap, so that an unchanged value shows no swipe reached the hero.
    const float lane = hero()->curPosition;
    tap(Key::Left);
    EXPECT_FLOAT_EQ(hero()->curPosition, lane);
    ASSERT_NE(eng.system<engine::UiFocus>().focused(), nullptr);
    EXPECT_EQ(eng.system<engine::UiFocus>().focused()->gameObject().name(), "CentreButton");
    EXPECT_EQ(centrePresses, 0);
    tap(Key::Enter);
    EXPECT_EQ(centrePresses, 1);
}

TEST_F(RunKeysTest, TheGameOverPanelIsPlayableByKeyboard) {
    start();
    die();
    // The game over comes half a second after the death: 30 frames at 60 per second, and one more.
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    // Reading order: the two video rows, then restart and menu.
    const auto list = eng.system<engine::UiFocus>().candidates();
    // Stops the test here on a wrong count, since the lines below index up to list[3].
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].button->gameObject().name(), game::runButton::videoCoins);
    EXPECT_EQ(list[1].button->gameObject().name(), game::runButton::videoLives);
    EXPECT_EQ(list[2].button->gameObject().name(), game::runButton::restart);
    EXPECT_EQ(list[3].button->gameObject().name(), game::runButton::menu);
    tap(Key::Down);  // shows the focus on the coins video
    tap(Key::Down);  // the lamp video
    tap(Key::Down);  // restart or menu, the nearest below
    // Down may land on either button of the last row; Right makes the end point the same.
    tap(Key::Right); // menu
    EXPECT_EQ(eng.system<engine::UiFocus>().focused()->gameObject().name(), game::runButton::menu);
    // Space also jumps: in the panel's first 0.3 s it presses nothing.
    tap(Key::Space);
    // Four taps of four frames came before, so Space went down on the 17th frame after the panel
    // check, about 0.28 s in.
    EXPECT_EQ(eng.activeScene(), "main");
    frames(10);
    // Now the press falls on the 31st frame, about 0.52 s in, past the guard.
    tap(Key::Space);
    EXPECT_EQ(eng.activeScene(), "menu");
}

TEST(InputSynthetic, OnlyRealPressesReachButtons) {
    struct Case {
        bool synthetic;
        int presses;
    };
    // Each case builds its own engine, so no pointer state or button passes from one to the other.
    for (Case c : {Case{false, 1}, Case{true, 0}}) {
        engine::Engine eng;
        engine::Log::setStderr(false);
        eng.input().setScreenSize(720, 1280);
        engine::GameObject* canvas = eng.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::GameObject* o = eng.createObject("B", canvas);
        o->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
        o->addComponent<engine::Image>();
        int presses = 0;
        o->addComponent<engine::Button>()->onClick = [&] { ++presses; };
        const engine::Vec2 p(360, 640);
        eng.input().beginFrame();
        if (c.synthetic) eng.input().syntheticPointerDown(p);
        else eng.input().pointerDown(p);
        EXPECT_EQ(eng.input().pointerSynthetic(), c.synthetic);
        engine::Ui::processPointer(eng);
        eng.runFrame(1.0 / 60.0);
        eng.input().beginFrame();
        // Both cases release through the ordinary pointerUp, so only the way the press arrived can
        // change the count.
        eng.input().pointerUp(p);
        eng.runFrame(1.0 / 60.0);
        engine::Ui::processPointer(eng);
        EXPECT_EQ(presses, c.presses) << c.synthetic;
        // The log switch is static and this test has no fixture to restore it, so it is turned
        // back on here.
        engine::Log::setStderr(true);
    }
}

} // namespace
