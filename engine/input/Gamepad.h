#pragma once
// The gamepads of the current frame, seen as one pad: buttons held, pressed and released this
// frame, the axes, and the left stick's four directions as buttons of their own (a flick). A
// stick direction is pressed once when the stick passes flickOn and is let go only when it
// comes back under flickOff, so a stick held over the threshold is one press, not one per
// frame. Platforms (and scripts) feed events; the game reads the state.
#include <array>
#include <string>

namespace engine {

// The buttons by position (south = A on most pads), then the left stick's directions.
enum class PadButton {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    StickUp, StickDown, StickLeft, StickRight,
    Count
};

// Axes in -1..1 (x right, y down, as pads report them); the triggers in 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// "South", "DpadUp", ... for input files; Count when the name is unknown. The stick
// directions are not names of events: they follow the axes.
PadButton padButtonFromName(const std::string& name);
PadAxis padAxisFromName(const std::string& name);
const char* padButtonName(PadButton b);

class Gamepad {
public:
    // A stick direction is pressed past this share of the way and released under flickOff.
    static constexpr double flickOn = 0.6;
    static constexpr double flickOff = 0.3;

    bool held(PadButton b) const { return held_[index(b)]; }
    bool pressed(PadButton b) const { return pressed_[index(b)]; }
    bool released(PadButton b) const { return released_[index(b)]; }
    double axis(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    // A direction went down this frame on the d-pad or by a flick of the left stick.
    bool upPressed() const { return pressed(PadButton::DpadUp) || pressed(PadButton::StickUp); }
    bool downPressed() const { return pressed(PadButton::DpadDown) || pressed(PadButton::StickDown); }
    bool leftPressed() const { return pressed(PadButton::DpadLeft) || pressed(PadButton::StickLeft); }
    bool rightPressed() const { return pressed(PadButton::DpadRight) || pressed(PadButton::StickRight); }
    // Number of pads plugged in.
    int connected() const { return connected_; }
    // True when any button (stick directions included) was pressed this frame.
    bool anyPressed() const;

    // ---- Feeding ----
    // Clears the edges of the last frame.
    void beginFrame();
    void buttonDown(PadButton b);
    void buttonUp(PadButton b);
    // Sets an axis (clamped to its range); the left stick's directions follow.
    void setAxis(PadAxis a, double value);
    // A pad was plugged in / pulled out. With the last one gone everything is let go.
    void added();
    void removed();
    // Lets go of every button and centres the axes (focus loss, last pad removed).
    void releaseAll();

private:
    static size_t index(PadButton b) { return static_cast<size_t>(b); }
    void direction(PadButton b, double amount);
    static constexpr size_t kButtons = static_cast<size_t>(PadButton::Count);
    std::array<bool, kButtons> held_{}, pressed_{}, released_{};
    std::array<double, static_cast<size_t>(PadAxis::Count)> axes_{};
    int connected_ = 0;
};

} // namespace engine
