/*
 * Turns raw pad events into held flags plus pressed and released edges that last until the next
 * beginFrame. All pads write to the same flags. Left stick movement goes through setAxis into the
 * same button path, so a flick produces edges just as a real button does.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>

namespace engine {
namespace {
// Must stay in PadButton order: lookups cast between index and enum in both directions.
constexpr std::array<const char*, static_cast<size_t>(PadButton::Count)> kButtonNames = {
    "South", "East", "West", "North", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "StickUp", "StickDown", "StickLeft", "StickRight"};
constexpr std::array<const char*, static_cast<size_t>(PadAxis::Count)> kAxisNames = {"LeftX", "LeftY", "RightX",
                                                                                       "RightY", "TriggerLeft", "TriggerRight"};
} // namespace

PadButton padButtonFromName(const std::string& name) {
    // Only real buttons: the stick's directions come from its axes.
    for (size_t i = 0; i < static_cast<size_t>(PadButton::StickUp); ++i)
        if (name == kButtonNames[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

PadAxis padAxisFromName(const std::string& name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (name == kAxisNames[i]) return static_cast<PadAxis>(i);
    return PadAxis::Count;
}

const char* padButtonName(PadButton b) { return b == PadButton::Count ? "?" : kButtonNames[static_cast<size_t>(b)]; }

bool Gamepad::anyPressed() const { return std::find(pressed_.begin(), pressed_.end(), true) != pressed_.end(); }

void Gamepad::beginFrame() {
    pressed_.fill(false);
    released_.fill(false);
}

void Gamepad::buttonDown(PadButton b) {
    if (b == PadButton::Count) return;
    // The edge is set only on a change from up to down, so a repeated down event adds no second
    // press.
    if (!held_[index(b)]) pressed_[index(b)] = true;
    held_[index(b)] = true;
}

void Gamepad::buttonUp(PadButton b) {
    if (b == PadButton::Count) return;
    if (held_[index(b)]) released_[index(b)] = true;
    held_[index(b)] = false;
}

// With thresholds 0.6 and 0.3, a stick going 0.7, 0.4, 0.2 presses, stays held, then releases.
void Gamepad::direction(PadButton b, double amount) {
    if (!held(b) && amount > flickOn) buttonDown(b);
    else if (held(b) && amount < flickOff) buttonUp(b);
}

void Gamepad::setAxis(PadAxis a, double value) {
    if (a == PadAxis::Count) return;
    const bool trigger = a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
    value = std::clamp(value, trigger ? 0.0 : -1.0, 1.0);
    axes_[static_cast<size_t>(a)] = value;
    // Pads report y growing downwards: a push up is a negative y.
    if (a == PadAxis::LeftX) {
        // Both directions are fed every time: a jump from 0.8 to -0.8 releases right and presses
        // left in one call.
        direction(PadButton::StickRight, value);
        direction(PadButton::StickLeft, -value);
    } else if (a == PadAxis::LeftY) {
        direction(PadButton::StickDown, value);
        direction(PadButton::StickUp, -value);
    }
}

void Gamepad::added() { ++connected_; }

void Gamepad::removed() {
    // Stops at zero, so a surplus removal cannot cancel out a later added().
    connected_ = std::max(0, connected_ - 1);
    if (connected_ == 0) releaseAll();
}

// Goes through buttonUp so that held buttons still show a released edge this frame.
void Gamepad::releaseAll() {
    for (size_t i = 0; i < kButtons; ++i)
        if (held_[i]) buttonUp(static_cast<PadButton>(i));
    axes_.fill(0.0);
}

} // namespace engine
