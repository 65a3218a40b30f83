// The down swipe: a roll on the ground, a fast drop in the air.
#include "RunSceneFixture.h"

namespace {

using game::Controller;
using runtest::RunScene;

class ControllerRollTest : public RunScene {
protected:
    void settle() {
        ASSERT_TRUE(until([&] { return mover()->isGrounded() && !Controller::iJump; }, 3.0));
        frames(10); // the sounds are heard from 0.1 s on
    }
    engine::GameObject* shadow() { return hero()->ShadowPlane; }
};

TEST_F(ControllerRollTest, ARollShrinksTheCapsuleForThreeQuartersOfASecond) {
    load(true);
    settle();
    ASSERT_NE(shadow(), nullptr);
    EXPECT_DOUBLE_EQ(mover()->height(), 4.0);
    const engine::Vec2 c(270, 480);
    frame([&](engine::Input& in) { in.pointerDown(c); });
    const int swipes = played("Roll");
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(0, -150)); });
    const double started = eng.time().time;
    EXPECT_TRUE(hero()->iRoll);
    EXPECT_EQ(played("Roll"), swipes + 1);
    EXPECT_DOUBLE_EQ(mover()->height(), 1.0);
    EXPECT_DOUBLE_EQ(mover()->center().y, 0.5);
    EXPECT_DOUBLE_EQ(shadow()->transform().localScale().x, 2.3);
    frame();
    EXPECT_EQ(state(), "Roll");
    ASSERT_TRUE(until([&] { return !hero()->iRoll; }, 2.0));
    EXPECT_NEAR(eng.time().time - started, 0.75, 1.5 * kFrame);
    // The roll clip lasts as long as the roll, and hands over to running at its end.
    EXPECT_TRUE(until([&] { return state() == "Run"; }, 3 * kFrame)) << state();
    EXPECT_DOUBLE_EQ(mover()->height(), 4.0);
    EXPECT_DOUBLE_EQ(mover()->center().y, 2.0);
    EXPECT_DOUBLE_EQ(shadow()->transform().localScale().x, 2.0);
}

TEST_F(ControllerRollTest, TheRollClipLowersTheRayPoint) {
    load(true);
    settle();
    ASSERT_NE(hero()->raycast, nullptr);
    EXPECT_NEAR(hero()->raycast->position().y, 1.6, 0.3);
    swipeDown();
    frames(10);
    EXPECT_LE(hero()->raycast->position().y, 0.6);
}

TEST_F(ControllerRollTest, ASecondRollSwipeWhileRollingIsIgnored) {
    load(true);
    settle();
    swipeDown();
    ASSERT_TRUE(hero()->iRoll);
    frames(10);
    const size_t heard = sounds().started().size();
    swipeDown();
    // Ignored without a sound.
    EXPECT_EQ(sounds().started().size(), heard);
    const double t = eng.time().time;
    // The first roll still ends on its own schedule.
    ASSERT_TRUE(until([&] { return !hero()->iRoll; }, 2.0));
    EXPECT_LT(eng.time().time - t, 0.75 - 10 * kFrame);
}

TEST_F(ControllerRollTest, ADownSwipeInTheAirDropsFastAndDoesNotRoll) {
    load(true);
    settle();
    // A plain jump for reference.
    swipeUp();
    const double t0 = eng.time().time;
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    const double plain = eng.time().time - t0;
    seconds(0.5);
    swipeUp();
    frames(6);
    const double t1 = eng.time().time;
    const int swipes = played("Roll");
    swipeDown();
    EXPECT_EQ(hero()->gPower, 5);
    EXPECT_EQ(played("Roll"), swipes + 1);
    EXPECT_FALSE(hero()->iRoll);
    EXPECT_DOUBLE_EQ(mover()->height(), 4.0);
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    EXPECT_LT(eng.time().time - t0 - (t1 - t0), plain - 0.2);
    // Ground contact ends the fast drop.
    frames(2);
    EXPECT_EQ(hero()->gPower, 1);
}

TEST_F(ControllerRollTest, ARollJustAfterAFastDropEndsWithTheEarlierDownRun) {
    load(true);
    settle();
    swipeUp();
    frames(20);
    const double dropAt = eng.time().time;
    swipeDown();
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    swipeDown();
    ASSERT_TRUE(hero()->iRoll);
    ASSERT_TRUE(until([&] { return !hero()->iRoll; }, 2.0));
    // The fast drop's run of Down ends 0.75 s after it started, and with it the roll.
    EXPECT_NEAR(eng.time().time - dropAt, 0.75 + 2 * kFrame, 1.5 * kFrame);
}

TEST_F(ControllerRollTest, ADownSwipeWhileFlyingDoesNothing) {
    load(true);
    settle();
    Controller::iFly = true;
    frames(10);
    const int swipes = played("Roll");
    swipeDown();
    EXPECT_FALSE(hero()->iRoll);
    EXPECT_EQ(hero()->gPower, 1);
    // Only its sound.
    EXPECT_EQ(played("Roll"), swipes + 1);
}

} // namespace
