// Lanes: swipes left and right, bumps at the edges of the street, quick double swipes and
// the side rays that push the hero back a lane.
#include "RunSceneFixture.h"

#include <cmath>

namespace {

using runtest::RunScene;

class ControllerLaneTest : public RunScene {};

TEST_F(ControllerLaneTest, SwipesMoveAmongTheThreeLanesAndTheHeroFollows) {
    load(true);
    frames(10);
    EXPECT_FLOAT_EQ(hero()->swipeDistance, 2.5f);
    swipeLeft();
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    EXPECT_EQ(state(), "TurnLeft");
    // A lane change whooshes, once.
    EXPECT_EQ(played("Lane"), 1);
    EXPECT_EQ(played("Bump"), 0);
    // The approach closes a share 6 x dt of the gap every frame: close after a second.
    seconds(1.0);
    EXPECT_NEAR(heroPos().x, -2.5, 0.01);
    swipeRight();
    swipeRight();
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
    EXPECT_EQ(state(), "TurnRight");
    seconds(1.0);
    EXPECT_NEAR(heroPos().x, 2.5, 0.01);
}

TEST_F(ControllerLaneTest, TheLaneApproachIsExponential) {
    load(true);
    frames(10);
    swipeLeft(); // the lane changes in the move frame; one more frame follows in swipe()
    const double x0 = heroPos().x;
    frame();
    const double x1 = heroPos().x;
    // Each frame covers 10 percent of what is left (6 / 60).
    EXPECT_NEAR((x1 - x0) / (-2.5 - x0), 0.1, 1e-6);
}

TEST_F(ControllerLaneTest, ASwipeAgainstTheEdgeBumpsOnTheGroundOnly) {
    load(true);
    frames(10);
    swipeLeft();
    seconds(1.0);
    anim()->animationState = &game::AnimationManager::Run;
    frame();
    const int swipes = played("Lane");
    swipeLeft();
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    EXPECT_EQ(state(), "TurnRight");
    // The bump against the edge is a knock of its own: neither the swish nor the death thud.
    EXPECT_EQ(played("Bump"), 1);
    EXPECT_EQ(played("Hit"), 0);
    EXPECT_EQ(played("Lane"), swipes);
    // The mirror image on the right edge.
    seconds(1.0);
    swipeRight();
    swipeRight();
    ASSERT_FLOAT_EQ(hero()->curPosition, 2.5f);
    seconds(1.0);
    anim()->animationState = &game::AnimationManager::Run;
    frame();
    swipeRight();
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
    EXPECT_EQ(state(), "TurnLeft");
    EXPECT_EQ(played("Bump"), 2);
    EXPECT_EQ(played("Hit"), 0);

    // While jumping the same swipe changes nothing and makes no sound.
    seconds(1.0);
    swipeUp();
    ASSERT_TRUE(game::Controller::iJump);
    const std::string before = state();
    const size_t heard = sounds().started().size();
    swipeRight();
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(sounds().started().size(), heard);
}

TEST_F(ControllerLaneTest, TwoQuickSwipesCrossTheStreet) {
    load(true);
    frames(10);
    swipeRight();
    seconds(1.2);
    ASSERT_FLOAT_EQ(hero()->curPosition, 2.5f);
    swipeLeft();
    swipeLeft();
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    seconds(1.0);
    EXPECT_NEAR(heroPos().x, -2.5, 0.05);
}

TEST_F(ControllerLaneTest, EachLaneChangeResetsTheGravityFactorOneSecondAfterItsOwnStart) {
    load(true);
    frames(10);
    // In flight nothing else touches the factor (no ground contact).
    game::Controller::iFly = true;
    ASSERT_TRUE(until([] { return game::Controller::coinIsVisible; }, 3.0));
    const engine::Vec2 c(270, 480);
    auto quickLeft = [&] {
        frame([&](engine::Input& in) { in.pointerDown(c); });
        frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(-150, 0)); });
        const double t = eng.time().time;
        frame([&](engine::Input& in) { in.pointerUp(c + engine::Vec2(-150, 0)); });
        return t;
    };
    const double first = quickLeft();
    const double second = quickLeft();
    hero()->gPower = 5;
    ASSERT_TRUE(until([&] { return hero()->gPower == 1; }, 2.0));
    EXPECT_NEAR(eng.time().time - first, 1.0, 1.5 * kFrame);
    hero()->gPower = 5;
    ASSERT_TRUE(until([&] { return hero()->gPower == 1; }, 2.0));
    EXPECT_NEAR(eng.time().time - second, 1.0, 1.5 * kFrame);
}

TEST_F(ControllerLaneTest, AnObstacleBesideTheHeroPushesItBackALane) {
    load(true);
    frames(10);
    swipeRight();
    seconds(1.0);
    ASSERT_FLOAT_EQ(hero()->curPosition, 2.5f);
    // A long wall from x 0.5 to 1.7: 0.3 beyond the reach of the left ray (2.5 - 0.5).
    const engine::Vec3 p = heroPos();
    addBlock(1.1, p.z - 5.0, engine::Vec3(1.2, 9.0, 200.0));
    swipeLeft();
    // The left ray touches the wall: pushed back to the right lane.
    frames(5);
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
    EXPECT_FALSE(game::Controller::iDie);
}

TEST_F(ControllerLaneTest, SideRaysStillWorkWhilePausedAndTheHeroCatchesUpAfterwards) {
    load(true);
    frames(10);
    game::GameControll::pause = true;
    const engine::Vec3 p = heroPos();
    const double x = p.x;
    // Something right beside the hero on its right, from x 0.3 to 1.3 (the ray reaches 0.5).
    addBlock(0.8, p.z - 2.0, engine::Vec3(1.0, 9.0, 6.0));
    frames(3);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    EXPECT_EQ(heroPos().x, x);
    game::GameControll::pause = false;
    seconds(1.0);
    EXPECT_LT(heroPos().x, -2.0);
}

} // namespace
