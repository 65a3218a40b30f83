// The gamepad's state: presses and releases, the stick's flicks with their two thresholds,
// plugging in and out, the device used last, and pad events in input files.
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

namespace {

using engine::Gamepad;
using engine::InputDevice;
using engine::PadAxis;
using engine::PadButton;

TEST(Gamepad, ButtonsArePressedOnceAndReleasedOnce) {
    Gamepad pad;
    pad.buttonDown(PadButton::South);
    pad.buttonDown(PadButton::South); // a repeat is no new press
    EXPECT_TRUE(pad.pressed(PadButton::South));
    EXPECT_TRUE(pad.held(PadButton::South));
    EXPECT_FALSE(pad.pressed(PadButton::East));
    pad.beginFrame();
    EXPECT_FALSE(pad.pressed(PadButton::South));
    EXPECT_TRUE(pad.held(PadButton::South));
    pad.buttonUp(PadButton::South);
    EXPECT_TRUE(pad.released(PadButton::South));
    EXPECT_FALSE(pad.held(PadButton::South));
    pad.beginFrame();
    pad.buttonUp(PadButton::South);
    EXPECT_FALSE(pad.released(PadButton::South)) << "a button not held cannot be released";
}

TEST(Gamepad, AStickDirectionIsPressedPastTheOnThresholdAndLetGoUnderTheOffOne) {
    // Each case: the axis and its values frame by frame, and which frames press the direction.
    struct Case {
        PadAxis axis;
        PadButton direction;
        std::vector<double> values;
        std::vector<bool> pressedIn;
    };
    const Case cases[] = {
        // Exactly on the threshold is not past it; just past it is.
        {PadAxis::LeftX, PadButton::StickRight, {0.6, 0.61}, {false, true}},
        {PadAxis::LeftX, PadButton::StickLeft, {-0.6, -0.61}, {false, true}},
        // Pads report y growing downwards: a push up is negative.
        {PadAxis::LeftY, PadButton::StickUp, {-0.9}, {true}},
        {PadAxis::LeftY, PadButton::StickDown, {0.9}, {true}},
        // Held over the threshold: one press however long.
        {PadAxis::LeftX, PadButton::StickRight, {0.9, 1.0, 0.95, 0.8, 1.0}, {true, false, false, false, false}},
        // Back to 0.3 is not under it: no new press; under it re-arms.
        {PadAxis::LeftX, PadButton::StickRight, {0.9, 0.3, 0.9, 0.29, 0.9}, {true, false, false, false, true}},
        // The other stick and the triggers make no flicks.
        {PadAxis::RightX, PadButton::StickRight, {1.0}, {false}},
        {PadAxis::TriggerRight, PadButton::StickRight, {1.0}, {false}},
    };
    for (const Case& c : cases) {
        Gamepad pad;
        for (size_t i = 0; i < c.values.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << engine::padButtonName(c.direction) << " frame " << i);
            pad.beginFrame();
            pad.setAxis(c.axis, c.values[i]);
            EXPECT_EQ(pad.pressed(c.direction), c.pressedIn[i]);
        }
    }
}

TEST(Gamepad, AxesAreClampedAndTheLastPadPulledOutLetsGoOfEverything) {
    Gamepad pad;
    pad.setAxis(PadAxis::LeftX, 3.0);
    pad.setAxis(PadAxis::TriggerLeft, -0.5);
    EXPECT_DOUBLE_EQ(pad.axis(PadAxis::LeftX), 1.0);
    EXPECT_DOUBLE_EQ(pad.axis(PadAxis::TriggerLeft), 0.0);
    pad.added();
    pad.added();
    pad.buttonDown(PadButton::DpadUp);
    pad.removed();
    EXPECT_EQ(pad.connected(), 1);
    EXPECT_TRUE(pad.held(PadButton::DpadUp)) << "another pad is still in";
    pad.removed();
    pad.removed(); // never below none
    EXPECT_EQ(pad.connected(), 0);
    EXPECT_FALSE(pad.held(PadButton::DpadUp));
    EXPECT_FALSE(pad.held(PadButton::StickRight));
    EXPECT_DOUBLE_EQ(pad.axis(PadAxis::LeftX), 0.0);
}

TEST(Gamepad, TheLastDeviceIsTheOneOfTheLatestRealPress) {
    engine::Input in;
    EXPECT_EQ(in.lastDevice(), InputDevice::Pointer);
    in.keyDown(engine::Key::Left);
    EXPECT_EQ(in.lastDevice(), InputDevice::Keys);
    in.padAxis(PadAxis::LeftX, 0.4); // drift, no flick
    EXPECT_EQ(in.lastDevice(), InputDevice::Keys);
    in.padAxis(PadAxis::LeftX, 0.9);
    EXPECT_EQ(in.lastDevice(), InputDevice::Gamepad);
    in.keyDown(engine::Key::Enter);
    in.padButtonDown(PadButton::East);
    EXPECT_EQ(in.lastDevice(), InputDevice::Gamepad);
    EXPECT_TRUE(in.backPressed()) << "the east button is back";
    in.syntheticPointerDown(engine::Vec2(10, 10)); // keys as swipes, a bot
    EXPECT_EQ(in.lastDevice(), InputDevice::Gamepad);
    in.pointerUp(engine::Vec2(10, 10));
    in.touchBegan(3, engine::Vec2(5, 5));
    EXPECT_EQ(in.lastDevice(), InputDevice::Pointer);
    in.beginFrame();
    EXPECT_FALSE(in.backPressed());
    EXPECT_TRUE(in.backHeld());
    in.releaseAll();
    EXPECT_FALSE(in.backHeld()) << "focus loss lets go of the pad too";
}

TEST(GamepadScript, PadEventsAreReadAndFedInTimeOrder) {
    engine::ScriptedInput s;
    std::string error;
    ASSERT_TRUE(s.parse("0.0 pad-added\n0.1 pad-down South\n0.2 pad-axis LeftY -0.8\n0.3 pad-up South\n0.4 pad-removed\n", "t", error))
        << error;
    engine::Input in;
    s.feed(0.0, in);
    EXPECT_EQ(in.gamepad().connected(), 1);
    in.beginFrame();
    s.feed(0.1, in);
    EXPECT_TRUE(in.gamepad().pressed(PadButton::South));
    in.beginFrame();
    s.feed(0.2, in);
    EXPECT_TRUE(in.gamepad().pressed(PadButton::StickUp));
    EXPECT_DOUBLE_EQ(in.gamepad().axis(PadAxis::LeftY), -0.8);
    in.beginFrame();
    s.feed(0.3, in);
    EXPECT_TRUE(in.gamepad().released(PadButton::South));
    in.beginFrame();
    s.feed(0.4, in);
    EXPECT_EQ(in.gamepad().connected(), 0);
    EXPECT_FALSE(in.gamepad().held(PadButton::StickUp));
}

TEST(GamepadScript, BadPadLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 pad-down", "t:1: 'pad-down' needs a pad button name"},
        {"1 pad-down Jump", "t:1: unknown pad button 'Jump'"},
        {"1 pad-down StickUp", "t:1: unknown pad button 'StickUp'"},
        {"1 pad-axis LeftZ 0.5", "t:1: unknown pad axis 'LeftZ'"},
        {"1 pad-axis LeftX", "t:1: 'pad-axis' needs a value from -1 to 1"},
        {"1 pad-axis LeftX 1.01", "t:1: 'pad-axis' needs a value from -1 to 1"},
        {"1 pad-axis LeftX -1.01", "t:1: 'pad-axis' needs a value from -1 to 1"},
        {"1 pad-added 2", "t:1: unexpected text '2' after the event"},
    };
    for (const Case& c : cases) {
        engine::ScriptedInput s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "t", error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
    // The bounds themselves are values.
    engine::ScriptedInput s;
    std::string error;
    EXPECT_TRUE(s.parse("1 pad-axis LeftX 1\n1 pad-axis LeftX -1\n", "t", error)) << error;
}

} // namespace
