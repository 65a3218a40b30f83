// Gravity and jumps: height and air time, the boots' second jump and its counting.
#include "RunSceneFixture.h"

#include <algorithm>

namespace {

using game::Controller;
using runtest::RunScene;

class ControllerJumpTest : public RunScene {
protected:
    // Runs until the hero is on the ground again; returns the highest y seen and the time.
    struct Flight {
        double apex = 0.0;
        double airTime = 0.0;
    };
    Flight flyUntilLanded(double maxSeconds = 3.0) {
        Flight f;
        const double start = eng.time().time;
        frame();
        for (int i = 0; i < maxSeconds * 60 && !mover()->isGrounded(); ++i) {
            f.apex = std::max(f.apex, heroPos().y);
            frame();
        }
        f.airTime = eng.time().time - start;
        return f;
    }
    void settle() {
        ASSERT_TRUE(until([&] { return mover()->isGrounded() && !Controller::iJump; }, 3.0));
        frames(2);
    }
};

TEST_F(ControllerJumpTest, AJumpRisesAboutSevenUnitsAndLastsTwoThirdsOfASecond) {
    load(true);
    settle();
    const engine::Vec2 c(270, 480);
    frame([&](engine::Input& in) { in.pointerDown(c); });
    const double y0 = heroPos().y;
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(0, 150)); });
    EXPECT_TRUE(Controller::iJump);
    EXPECT_EQ(hero()->jumpUsed, 1);
    const std::string s = state();
    EXPECT_TRUE(s == "JumpStart" || s == "JumpStart2") << s;
    const Flight f = flyUntilLanded();
    EXPECT_NEAR(f.apex - y0, 7.1, 0.35);
    EXPECT_NEAR(f.airTime, 0.66, 0.06);
    // The landing test clears the jump at the first frame on the ground.
    frames(2);
    EXPECT_FALSE(Controller::iJump);
    EXPECT_EQ(hero()->jumpUsed, 0);
}

TEST_F(ControllerJumpTest, TheDrawPicksTheSecondJumpClipOneTimeInThree) {
    struct Case {
        int draw;
        const char* state;
    };
    for (const Case c : {Case{0, "JumpStart"}, Case{1, "JumpStart2"}, Case{2, "JumpStart"}}) {
        load(true);
        settle();
        frames(10); // the sounds are heard from 0.1 s on
        const int swipes = played("Jump");
        forceDraws({c.draw});
        hero()->startRoutine(hero()->Jump());
        EXPECT_EQ(eng.random().forcedLeft(), 0u) << c.draw;
        EXPECT_TRUE(Controller::iJump);
        EXPECT_FLOAT_EQ(hero()->moveDirection.y, 43.0f);
        frame();
        EXPECT_EQ(state(), c.state) << c.draw;
        EXPECT_EQ(played("Jump"), swipes + 1);
    }
    // With the boots there is no draw: always the first clip.
    load(true);
    settle();
    Controller::doubleJump = true;
    forceDraws({1});
    hero()->startRoutine(hero()->Jump());
    EXPECT_EQ(eng.random().forcedLeft(), 1u);
    EXPECT_EQ(anim()->animationState, &game::AnimationManager::JumpStart);
    eng.random().clearForced();
}

TEST_F(ControllerJumpTest, TheLandingGraceIsUsedOnceAndLaterJumpsLandAtOnce) {
    load(true);
    settle();
    // A jump cut short by a fast drop lands well before 0.3 s; returns the frames spent on the
    // ground while the jump still counted.
    auto shortJump = [&] {
        const double start = eng.time().time;
        swipeUp();
        swipeDown();
        EXPECT_EQ(hero()->gPower, 5);
        EXPECT_TRUE(until([&] { return mover()->isGrounded(); }, 1.0));
        EXPECT_LT(eng.time().time - start, 0.27);
        int grounded = 0;
        while (Controller::iJump && grounded < 60) {
            ++grounded;
            frame();
        }
        seconds(0.8); // the drop's Down run ends
        return grounded;
    };
    // The first jump of the hero waits for its 0.3 s of grace; the grace is not given again.
    const int first = shortJump();
    EXPECT_GE(first, 2);
    EXPECT_LT(hero()->timeJumping, 0.0f);
    const int second = shortJump();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(hero()->jumpUsed, 0);
}

TEST_F(ControllerJumpTest, WithoutBootsAJumpInTheAirOnlyResetsTheGravityFactor) {
    load(true);
    settle();
    swipeUp();
    frames(5);
    hero()->gPower = 5;
    const float vy = hero()->moveDirection.y;
    const int swipes = played("Jump");
    swipeUp();
    EXPECT_EQ(hero()->gPower, 1);
    EXPECT_EQ(hero()->jumpUsed, 1);
    EXPECT_LT(hero()->moveDirection.y, vy);
    EXPECT_EQ(played("Jump"), swipes);
}

TEST_F(ControllerJumpTest, BootsGiveASecondJumpInTheAir) {
    load(true);
    settle();
    Controller::doubleJump = true;
    swipeUp();
    EXPECT_EQ(hero()->jumpUsed, 1);
    EXPECT_FALSE(Controller::iJump);
    // In the air with iJump clear, the falling step shows the landing clip.
    EXPECT_EQ(state(), "JumpEnd");
    frames(12);
    ASSERT_FALSE(mover()->isGrounded());
    const double y1 = heroPos().y;
    swipeUp();
    EXPECT_EQ(hero()->jumpUsed, 2);
    EXPECT_TRUE(Controller::iJump);
    const Flight f = flyUntilLanded();
    // The second jump starts from where the first one had got to.
    EXPECT_GT(f.apex, y1 + 5.0);
    frames(2);
    EXPECT_EQ(hero()->jumpUsed, 0);
    // A third swipe in the air of a new double jump is refused.
    swipeUp();
    frames(12);
    swipeUp();
    frames(5);
    swipeUp();
    EXPECT_EQ(hero()->jumpUsed, 2);
}

TEST_F(ControllerJumpTest, ASingleBootsJumpLeavesOneJumpCountedAfterLanding) {
    load(true);
    settle();
    Controller::doubleJump = true;
    swipeUp();
    flyUntilLanded();
    frames(5);
    // The landing test only runs while iJump is set: the count stays.
    EXPECT_EQ(hero()->jumpUsed, 1);
    swipeUp();
    // So the next boots jump counts as the second and closes the jump.
    EXPECT_EQ(hero()->jumpUsed, 2);
    EXPECT_TRUE(Controller::iJump);
    frames(12);
    const float vy = hero()->moveDirection.y;
    swipeUp();
    EXPECT_EQ(hero()->jumpUsed, 2);
    EXPECT_LT(hero()->moveDirection.y, vy);
}

TEST_F(ControllerJumpTest, AJumpWhileFlyingIsRefusedButResetsTheGravityFactor) {
    load(true);
    settle();
    Controller::iFly = true;
    frames(10);
    hero()->gPower = 5;
    const size_t heard = sounds().started().size();
    swipeUp();
    EXPECT_EQ(hero()->gPower, 1);
    EXPECT_EQ(hero()->jumpUsed, 0);
    EXPECT_FALSE(Controller::iJump);
    EXPECT_EQ(sounds().started().size(), heard);
}

TEST_F(ControllerJumpTest, LeavingTheGroundWithoutAJumpShowsTheFallingClip) {
    load(true);
    settle();
    // Lift the hero: no jump, no flight, in the air.
    engine::Vec3 p = heroPos();
    p.y = 6.0;
    hero()->transform().setPosition(p);
    frames(2);
    EXPECT_EQ(state(), "JumpEnd");
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    EXPECT_EQ(state(), "Run");
}

} // namespace
