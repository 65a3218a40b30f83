// Desktop keys play the run through the same swipes as a finger.
#include "RunSceneFixture.h"

namespace {

using engine::Key;
using runtest::RunScene;

class KeyboardSwipesTest : public RunScene {
protected:
    // Presses a key for one frame, then runs a few frames for its drag to be read.
    void tap(Key k) {
        frame([&](engine::Input& in) { in.keyDown(k); });
        frame([&](engine::Input& in) { in.keyUp(k); });
        frames(2);
    }
};

TEST_F(KeyboardSwipesTest, ArrowsWasdAndSpaceAreLaneChangesJumpsAndRolls) {
    struct Case {
        Key key;
        float lane;
        bool jumps, rolls;
    };
    const Case cases[] = {
        {Key::Left, -2.5f, false, false}, {Key::A, -2.5f, false, false}, {Key::Right, 2.5f, false, false},
        {Key::D, 2.5f, false, false},     {Key::Up, 0.0f, true, false},  {Key::W, 0.0f, true, false},
        {Key::Space, 0.0f, true, false},  {Key::Down, 0.0f, false, true}, {Key::S, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        runtest::resetSharedRunState();
        load(true);
        frames(10);
        tap(c.key);
        EXPECT_FLOAT_EQ(hero()->curPosition, c.lane);
        EXPECT_EQ(game::Controller::iJump, c.jumps);
        EXPECT_EQ(hero()->iRoll, c.rolls);
    }
}

TEST_F(KeyboardSwipesTest, QuickPressesAreQuickSwipesAndAHeldFingerGoesFirst) {
    load(true);
    frames(10);
    tap(Key::Right);
    ASSERT_FLOAT_EQ(hero()->curPosition, 2.5f);
    // Two presses in two frames: the second waits for the first drag, then crosses on.
    frame([&](engine::Input& in) { in.keyDown(Key::Left); });
    frame([&](engine::Input& in) {
        in.keyUp(Key::Left);
        in.keyDown(Key::A);
    });
    frame([&](engine::Input& in) { in.keyUp(Key::A); });
    frames(3);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);

    // A finger on the screen: the key waits until it is lifted, and the finger's swipe counts.
    const engine::Vec2 c(eng.input().screenWidth() / 2.0, eng.input().screenHeight() / 2.0);
    frame([&](engine::Input& in) {
        in.pointerDown(c);
        in.keyDown(Key::Right);
    });
    frame([&](engine::Input& in) {
        in.keyUp(Key::Right);
        in.pointerMove(c + engine::Vec2(0, 150));
    });
    EXPECT_TRUE(game::Controller::iJump);
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f);
    frame([&](engine::Input& in) { in.pointerUp(c + engine::Vec2(0, 150)); });
    frames(3);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
}

} // namespace
