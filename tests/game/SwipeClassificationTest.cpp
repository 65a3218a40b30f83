// Reading pointer drags as swipes, in the real run scene with a finger-like pointer.
#include "RunSceneFixture.h"

namespace {

using game::SwipeDirection;
using runtest::RunScene;

// One row of the table: a drag and the direction it must be read as. dx and dy are the drag in
// screen pixels, with positive dy meaning up, so (0, 120) is a Jump and (0, -120) a Duck. The text
// in what is added to a failure message to show which row broke.
struct SwipeCase {
    const char* what;
    double dx, dy;
    SwipeDirection expected;
};

// Screen 540 wide: the shortest swipe is longer than 540 / 15 = 36 pixels.
const SwipeCase kCases[] = {
    {"tap", 0, 0, SwipeDirection::Null},
    {"short wiggle", 20, 20, SwipeDirection::Null},
    {"exactly the minimum length", 36, 0, SwipeDirection::Null},
    {"just past the minimum length", 37, 0, SwipeDirection::Right},
    {"straight up", 0, 120, SwipeDirection::Jump},
    {"straight down", 0, -120, SwipeDirection::Duck},
    {"flat right", 120, 0, SwipeDirection::Right},
    {"flat left", -120, 0, SwipeDirection::Left},
    {"steep up and right", 40, 100, SwipeDirection::Jump},
    {"steep up and left", -40, 100, SwipeDirection::Jump},
    {"steep down and right", 40, -100, SwipeDirection::Duck},
    {"steep down and left", -40, -100, SwipeDirection::Duck},
    {"shallow right and up", 100, 40, SwipeDirection::Right},
    {"shallow right and down", 100, -40, SwipeDirection::Right},
    {"shallow left and up", -100, 40, SwipeDirection::Left},
    {"shallow left and down", -100, -40, SwipeDirection::Left},
    {"diagonal up right", 80, 80, SwipeDirection::Null},
    {"diagonal up left", -80, 80, SwipeDirection::Null},
    {"diagonal down right", 80, -80, SwipeDirection::Null},
    {"diagonal down left", -80, -80, SwipeDirection::Null},
};

class SwipeClassificationTest : public RunScene {};

TEST_F(SwipeClassificationTest, DragsAreReadByTheirAngleAndLength) {
    load(true);
    frames(5);
    // The rows share one loaded scene, so each drag must leave no press behind for the next one.
    // The checks are EXPECT, so a failing row does not hide the rows after it.
    for (const SwipeCase& c : kCases) {
        EXPECT_EQ(swipe(c.dx, c.dy), c.expected) << c.what;
        EXPECT_EQ(hero()->iTouchStateFlag, 0) << c.what << ": the press is no longer tracked";
        frames(2);
    }
}

TEST_F(SwipeClassificationTest, TheRuleAgreesWithTheDragsOnTheBoundaries) {
    // The rule itself, on vectors a finger cannot place exactly.
    EXPECT_EQ(game::Controller::classify(0.0f, 0.0f, 36.0f), SwipeDirection::Null);
    // The third argument is the minimum length. 50 is above 36, so only the angle decides here.
    EXPECT_EQ(game::Controller::classify(0.0f, 50.0f, 36.0f), SwipeDirection::Jump);
    EXPECT_EQ(game::Controller::classify(0.0f, -50.0f, 36.0f), SwipeDirection::Duck);
    EXPECT_EQ(game::Controller::classify(50.0f, 0.0f, 36.0f), SwipeDirection::Right);
    EXPECT_EQ(game::Controller::classify(-50.0f, 0.0f, 36.0f), SwipeDirection::Left);
    // Equal parts along both axes give no direction. The next two lines show how sharp that edge
    // is: at (50, 49) the larger horizontal part already wins, and at (49, 50) the vertical one
    // does.
    EXPECT_EQ(game::Controller::classify(50.0f, 50.0f, 36.0f), SwipeDirection::Null);
    EXPECT_EQ(game::Controller::classify(50.0f, 49.0f, 36.0f), SwipeDirection::Right);
    EXPECT_EQ(game::Controller::classify(49.0f, 50.0f, 36.0f), SwipeDirection::Jump);
}

TEST_F(SwipeClassificationTest, ASwipeIsReadWhileTheFingerMovesAndOnlyOncePerPress) {
    load(true);
    frames(5);
    // The press lands halfway across the 540 wide screen, and the later positions are given as
    // offsets from it.
    const engine::Vec2 c(270, 480);
    frame([&](engine::Input& in) { in.pointerDown(c); });
    EXPECT_EQ(hero()->iTouchStateFlag, 1);
    // Not long enough yet: still tracking.
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(-20, 0)); });
    // 20 pixels is below the minimum of 36, so no direction is set and the press stays open.
    EXPECT_EQ(hero()->direction, SwipeDirection::Null);
    EXPECT_EQ(hero()->iTouchStateFlag, 1);
    // Long enough while the finger is still down.
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(-80, 0)); });
    // The drag is now 80 pixels from the press, past the 36 minimum, so it is read without waiting
    // for the release.
    EXPECT_EQ(hero()->direction, SwipeDirection::Left);
    // One swipe left takes the hero from 0 to -2.5.
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    // Moving on, even back across the screen, does nothing until the next press.
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(300, 0)); });
    frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(300, 200)); });
    // A drag of 300 to the right is long enough to count as Right and would bring the hero back to
    // 0. Staying at -2.5 proves that the press was used up by the first swipe.
    EXPECT_EQ(hero()->direction, SwipeDirection::Null);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    frame([&](engine::Input& in) { in.pointerUp(c + engine::Vec2(300, 200)); });
    // The release above ends the used press, so this new one is read again and moves the hero from
    // -2.5 back to 0.
    EXPECT_EQ(swipeRight(), SwipeDirection::Right);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
}

TEST_F(SwipeClassificationTest, AShortPressReleasedStopsTracking) {
    load(true);
    frames(5);
    const engine::Vec2 c(270, 480);
    frame([&](engine::Input& in) { in.pointerDown(c); });
    // An offset of (10, 5) is about 11 pixels long, well under 36, so the release has to close the
    // press without any swipe having been read.
    frame([&](engine::Input& in) { in.pointerUp(c + engine::Vec2(10, 5)); });
    EXPECT_EQ(hero()->iTouchStateFlag, 0);
    EXPECT_EQ(hero()->direction, SwipeDirection::Null);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
}

TEST_F(SwipeClassificationTest, NoSwipeIsReadWhilePausedOrDead) {
    load(true);
    frames(5);
    game::GameControll::pause = true;
    swipeLeft();
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
    // Pause is lifted before the second half, so that being dead is the only thing left that can
    // block the swipe.
    game::GameControll::pause = false;
    frames(2);
    game::Controller::iDie = true;
    swipeLeft();
    // The position is still the starting 0, so neither of the two swipes left moved the hero.
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
}

} // namespace
