// The carpet flight: the climb to the ceiling at 30, the hold, the end at flyTime + 3.1 and
// the fall with the stronger gravity until the landing.
#include "RunSceneFixture.h"

#include <cmath>

namespace {

using game::Controller;
using runtest::RunScene;

class ControllerFlightTest : public RunScene {};

TEST_F(ControllerFlightTest, AFlightClimbsToThirtyHoldsThereAndEndsOnTime) {
    load(true);
    frames(30);
    ASSERT_FLOAT_EQ(Controller::flyTime, 10.0f);
    // What the carpet pickup does.
    Controller::iFly = true;
    const double start = eng.time().time;
    frame();
    EXPECT_EQ(state(), "FlyUp");
    EXPECT_EQ(hero()->speedBonus, 2);
    ASSERT_TRUE(until([&] { return Controller::coinIsVisible; }, 3.0));
    EXPECT_DOUBLE_EQ(heroPos().y, 30.0);
    // Held exactly at the ceiling, running twice as fast.
    for (int i = 0; i < 120; ++i) {
        const double z = heroPos().z;
        frame();
        ASSERT_DOUBLE_EQ(heroPos().y, 30.0);
        ASSERT_NEAR(heroPos().z - z, Controller::speed * 4.0 * kFrame, 1e-3);
    }
    EXPECT_EQ(state(), "Fly");
    ASSERT_TRUE(until([&] { return !Controller::iFly; }, 20.0));
    EXPECT_NEAR(eng.time().time - start, 13.1, 1.5 * kFrame);
    EXPECT_FALSE(Controller::coinIsVisible);
    EXPECT_FLOAT_EQ(Controller::cF, 0.0f);
    // The stronger pull holds through the whole fall, every frame, until the landing.
    int airFrames = 0;
    float vy = hero()->moveDirection.y;
    while (!mover()->isGrounded() && airFrames < 180) {
        ASSERT_TRUE(hero()->setGrav) << "frame " << airFrames << " of the fall";
        ASSERT_FLOAT_EQ(hero()->gravity, 140.0f) << "frame " << airFrames << " of the fall";
        frame();
        ++airFrames;
        if (!mover()->isGrounded()) {
            // Each frame of the fall takes 140 x dt off the vertical speed.
            ASSERT_NEAR(hero()->moveDirection.y - vy, -140.0 * kFrame, 1e-3) << "frame " << airFrames;
        }
        vy = hero()->moveDirection.y;
    }
    ASSERT_TRUE(mover()->isGrounded());
    EXPECT_GT(airFrames, 30);
    frame();
    EXPECT_FLOAT_EQ(hero()->gravity, 130.0f);
    EXPECT_FALSE(hero()->setGrav);
    frames(3);
    EXPECT_EQ(state(), "Run");
}

// A carpet taken in the middle of a jump: the jump flag stays up through the flight, and the
// hero still comes down in the falling pose and runs on, not kneeling on the carpet's pose.
TEST_F(ControllerFlightTest, AFlightTakenMidJumpEndsInTheRunningPose) {
    load(true);
    frames(30);
    swipeUp();
    frames(6);
    ASSERT_TRUE(Controller::iJump);
    ASSERT_FALSE(mover()->isGrounded());
    Controller::iFly = true;
    ASSERT_TRUE(until([&] { return !Controller::iFly; }, 20.0));
    EXPECT_TRUE(Controller::iJump);
    EXPECT_EQ(state(), "JumpEnd");
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 5.0));
    frames(20);
    EXPECT_FALSE(Controller::iJump);
    EXPECT_EQ(state(), "Run");
    // The ray point is back at a runner's hips, not at a kneeling rider's.
    EXPECT_GT(hero()->raycast->position().y - heroPos().y, 1.0);
}

TEST_F(ControllerFlightTest, TheCarpetShowsOnlyDuringTheFlight) {
    load(true);
    frames(10);
    engine::GameObject* carpet = hero()->jpuckObject;
    ASSERT_NE(carpet, nullptr);
    EXPECT_FALSE(carpet->activeSelf());
    Controller::flyTime = 1.0f;
    Controller::iFly = true;
    frame();
    EXPECT_TRUE(carpet->activeSelf());
    // Shown, at the ceiling, until flyTime + 3 ...
    ASSERT_TRUE(until([&] { return Controller::cF >= 3.9f; }, 6.0));
    EXPECT_TRUE(carpet->activeSelf());
    EXPECT_TRUE(Controller::coinIsVisible);
    EXPECT_FLOAT_EQ(hero()->gravity, 130.0f);
    EXPECT_DOUBLE_EQ(heroPos().y, 30.0);
    // ... and hidden for the last tenth of a second, when the descent begins.
    ASSERT_TRUE(until([&] { return Controller::cF >= 4.0f; }, 6.0));
    EXPECT_FALSE(carpet->activeSelf());
    EXPECT_FALSE(Controller::coinIsVisible);
    EXPECT_FLOAT_EQ(hero()->gravity, 140.0f);
    EXPECT_TRUE(Controller::iFly);
}

TEST_F(ControllerFlightTest, LaneChangesInTheAirShowTheFlyingTurnsWithoutBumps) {
    load(true);
    frames(10);
    Controller::iFly = true;
    seconds(1.5);
    swipeLeft();
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    EXPECT_EQ(state(), "FlyLeft");
    ASSERT_TRUE(until([&] { return state() == "Fly"; }, 3.0));
    const int hits = played("Hit");
    swipeLeft();
    EXPECT_EQ(state(), "Fly");
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    // No bump in the air.
    EXPECT_EQ(played("Hit"), hits);
}

TEST_F(ControllerFlightTest, TheShadowFollowsTheJumpAndHidesInTheAirWithoutOne) {
    load(true);
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    swipeRight();
    seconds(0.5);
    engine::GameObject* s = hero()->ShadowPlane;
    ASSERT_NE(s, nullptr);
    const double depth = 43.0 / 7.0;
    // Jumping: shown, below the hero by the jump velocity over 7, wherever the hero is.
    swipeUp();
    frames(4);
    ASSERT_FALSE(mover()->isGrounded());
    ASSERT_TRUE(Controller::iJump);
    hero()->setShadow();
    EXPECT_TRUE(s->activeSelf());
    EXPECT_NEAR(s->transform().position().y, heroPos().y - depth, 1e-4);
    EXPECT_NEAR(s->transform().position().x, heroPos().x, 1e-9);
    EXPECT_NEAR(s->transform().position().z, heroPos().z, 1e-9);
    ASSERT_TRUE(until([&] { return mover()->isGrounded() && !Controller::iJump; }, 2.0));
    frames(2);
    // On the ground: shown at 0.1 under the hero.
    hero()->setShadow();
    EXPECT_TRUE(s->activeSelf());
    EXPECT_NEAR(s->transform().position().y, 0.1, 1e-9);
    EXPECT_NEAR(s->transform().position().x, heroPos().x, 1e-9);
    // In the air without a jump (lifted, nothing counted): hidden.
    engine::Vec3 p = heroPos();
    p.y = 5.0;
    hero()->transform().setPosition(p);
    frame();
    ASSERT_FALSE(mover()->isGrounded());
    ASSERT_EQ(hero()->jumpUsed, 0);
    hero()->setShadow();
    EXPECT_FALSE(s->activeSelf());
    // A boots jump counts a jump without closing it: in the air, hidden as well.
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    Controller::doubleJump = true;
    swipeUp();
    frames(3);
    ASSERT_EQ(hero()->jumpUsed, 1);
    ASSERT_FALSE(Controller::iJump);
    hero()->setShadow();
    EXPECT_FALSE(s->activeSelf());
    // The second boots jump closes it: shown again, under the hero.
    swipeUp();
    frames(2);
    ASSERT_TRUE(Controller::iJump);
    hero()->setShadow();
    EXPECT_TRUE(s->activeSelf());
    EXPECT_NEAR(s->transform().position().y, heroPos().y - depth, 1e-4);
}

TEST_F(ControllerFlightTest, TheShadowHidesInTheAirAndShowsOnTheGround) {
    load(true);
    frames(10);
    engine::GameObject* s = hero()->ShadowPlane;
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->activeSelf());
    EXPECT_NEAR(s->transform().position().y, 0.1, 1e-5);
    EXPECT_NEAR(s->transform().position().z, heroPos().z, 2.0);
    Controller::iFly = true;
    seconds(0.5);
    EXPECT_FALSE(s->activeSelf());
}

} // namespace
