// The stand's turntable: fixed facing while the shop is closed, 3 degrees a frame in the
// direction of a gesture's first move, and the touch rules.
#include "OutfitTestSupport.h"

#include "engine/input/MouseInput.h"
#include "game/menu/CharRotate.h"

#include <cmath>

using namespace game;
using engine::Input;
using engine::Vec2;

namespace {

class CharRotateTest : public outfittest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hero = eng.createObject("Stand");
        hero->transform().setEulerAngles(engine::Vec3(0.0, 90.0, 0.0));
        turntable = hero->addComponent<CharRotate>();
        turntable->Player = &hero->transform();
        Shops::store = true;
    }
    // Yaw turned since the fixed facing, in degrees (-180..180).
    double turned() const {
        double y = hero->transform().eulerAngles().y - 180.0;
        while (y > 180.0) y -= 360.0;
        while (y < -180.0) y += 360.0;
        return y;
    }
    // Snaps the stand to the fixed facing with one closed frame, then opens the shop again.
    void face() {
        Shops::store = false;
        frame();
        Shops::store = true;
    }
    void began(int id, double x, double y = 500.0) {
        frame([=](Input& in) { in.touchBegan(id, Vec2(x, y)); });
    }
    void moved(int id, double x, double y = 500.0) {
        frame([=](Input& in) { in.touchMoved(id, Vec2(x, y)); });
    }
    void ended(int id, double x, double y = 500.0) {
        frame([=](Input& in) { in.touchEnded(id, Vec2(x, y)); });
    }

    engine::GameObject* hero = nullptr;
    CharRotate* turntable = nullptr;
};

TEST_F(CharRotateTest, WhileClosedTheStandFacesTheCameraAndTouchesAreNotRead) {
    Shops::store = false;
    frame();
    EXPECT_NEAR(hero->transform().eulerAngles().y, 180.0, 1e-6);
    EXPECT_NEAR(hero->transform().eulerAngles().x, 0.0, 1e-6);
    began(0, 300);
    moved(0, 200);
    frames(3);
    EXPECT_NEAR(turned(), 0.0, 1e-6);
    EXPECT_FALSE(turntable->turning());
}

TEST_F(CharRotateTest, ASwipeTurnsThreeDegreesAFrameInItsFirstDirectionUntilLifted) {
    struct Case {
        const char* label;
        double to;   // x of the first move from 300
        double back; // x of a later move
        double perFrame;
    };
    const Case cases[] = {{"left", 250.0, 420.0, 3.0}, {"right", 380.0, 100.0, -3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        face();
        began(0, 300);
        moved(0, c.to);
        EXPECT_NEAR(turned(), 0.0, 1e-6); // the move frame measures; turning starts next frame
        frames(2);
        EXPECT_NEAR(turned(), 2 * c.perFrame, 1e-6);
        moved(0, c.back); // reversing changes nothing
        EXPECT_NEAR(turned(), 3 * c.perFrame, 1e-6);
        frame(); // stopping the finger changes nothing either
        EXPECT_NEAR(turned(), 4 * c.perFrame, 1e-6);
        ended(0, c.back);
        EXPECT_NEAR(turned(), 5 * c.perFrame, 1e-6);
        frames(3);
        EXPECT_NEAR(turned(), 5 * c.perFrame, 1e-6);
        EXPECT_FALSE(turntable->turning());
    }
}

TEST_F(CharRotateTest, ATapOrAVerticalMoveDoesNotTurnALaterHorizontalMoveDoes) {
    face();
    began(0, 300);
    ended(0, 300);
    frames(2);
    EXPECT_NEAR(turned(), 0.0, 1e-6);

    began(0, 300, 400);
    moved(0, 300, 600);
    frames(2);
    EXPECT_NEAR(turned(), 0.0, 1e-6);
    EXPECT_FALSE(turntable->turning());
    moved(0, 301, 600);
    frame();
    EXPECT_NEAR(turned(), -3.0, 1e-6);
}

TEST_F(CharRotateTest, ACancelledTouchDoesNotStopATurnALaterEndDoes) {
    face();
    began(0, 300);
    moved(0, 200);
    frame([](Input& in) { in.touchCanceled(0, Vec2(200, 500)); });
    frames(2);
    EXPECT_NEAR(turned(), 9.0, 1e-6);
    EXPECT_TRUE(turntable->turning());
    began(1, 100);
    ended(1, 100);
    frames(2);
    EXPECT_NEAR(turned(), 15.0, 1e-6); // the end frame still turned, then it stopped
}

TEST_F(CharRotateTest, ClosingSnapsBackAndAGestureLeftTurningResumesOnReopening) {
    face();
    began(0, 300);
    moved(0, 200);
    frames(4);
    ASSERT_NEAR(turned(), 12.0, 1e-6);
    Shops::store = false;
    frame();
    EXPECT_NEAR(turned(), 0.0, 1e-6);
    // Closed: even an ended touch is not seen.
    ended(0, 200);
    Shops::store = true;
    frames(2);
    EXPECT_NEAR(turned(), 6.0, 1e-6);
    began(0, 300);
    ended(0, 300);
    frame();
    EXPECT_NEAR(turned(), 12.0, 1e-6);
}

TEST_F(CharRotateTest, ASecondFingerThatBeginsReplacesTheGesturesStart) {
    // Finger 0 from 300 to 200 alone would turn +3 a frame; measured from finger 1 at 100 it is -3.
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        face();
        began(0, 300);
        if (second) began(1, 100);
        moved(0, 200);
        frame();
        EXPECT_NEAR(turned(), second ? -3.0 : 3.0, 1e-6);
        ended(0, 200);
        if (second) ended(1, 100);
    }
}

TEST_F(CharRotateTest, AMouseDragIsATouchAsWellAsThePointer) {
    face();
    frame([](Input& in) { engine::MouseInput::leftDown(in, Vec2(300, 500)); });
    EXPECT_TRUE(eng.input().pointerPressed());
    ASSERT_EQ(eng.input().touchCount(), 1);
    EXPECT_EQ(eng.input().touches()[0].phase, engine::TouchPhase::Began);
    frame([](Input& in) { engine::MouseInput::moved(in, Vec2(240, 500), true, true); });
    EXPECT_EQ(eng.input().touches()[0].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(eng.input().pointerPosition().x, 240.0);
    frame();
    EXPECT_NEAR(turned(), 3.0, 1e-6);
    frame([](Input& in) { engine::MouseInput::leftUp(in, Vec2(240, 500)); });
    EXPECT_TRUE(eng.input().pointerReleased());
    EXPECT_EQ(eng.input().touches()[0].phase, engine::TouchPhase::Ended);
    frames(2);
    EXPECT_NEAR(turned(), 6.0, 1e-6);
    EXPECT_EQ(eng.input().touchCount(), 0);
    // A move with the button up is no touch; a finger on the pointer keeps the mouse off it.
    frame([](Input& in) { engine::MouseInput::moved(in, Vec2(100, 500), false, false); });
    EXPECT_EQ(eng.input().touchCount(), 0);
    EXPECT_EQ(eng.input().pointerPosition().x, 240.0);
}

} // namespace
