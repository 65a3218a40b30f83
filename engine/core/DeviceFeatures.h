#pragma once
// What the device the game runs on offers beyond the screen and the input: whether the program
// may quit (a browser page cannot close itself), whether it can go fullscreen and where a tap
// does so at once, and a vibration motor for short pulses.
// The platform fills it in before the first scene loads. Engine::system<DeviceFeatures>().
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine {

class DeviceFeatures : public EngineSystem {
public:
    explicit DeviceFeatures(Engine&) {}

    // False where quitting makes no sense (a browser page): the game hides its quit controls.
    bool canQuit = true;
    // False where the screen cannot be taken over (a browser without the Fullscreen API): the
    // game offers no fullscreen switch.
    bool canFullscreen = true;

    // A browser switches to fullscreen only inside the player's own tap, before the game sees
    // it: the game names the screen rectangle (x, y, width, height in pointer coordinates) of
    // its fullscreen switch every frame it is shown, and the platform acts on a tap there
    // itself. The platform clears it before every frame.
    void showFullscreenSwitch(const Vec4& rect) {
        switch_ = rect;
        hasSwitch_ = true;
    }
    void clearFullscreenSwitch() { hasSwitch_ = false; }
    // True when `p` lies on the switch shown in the last frame.
    bool onFullscreenSwitch(const Vec2& p) const {
        return hasSwitch_ && p.x >= switch_.x && p.x <= switch_.x + switch_.z && p.y >= switch_.y && p.y <= switch_.y + switch_.w;
    }

    // The platform's vibration, given the pulse's length in milliseconds; empty where the
    // device has none.
    std::function<void(int)> vibrate;

    // A short pulse of the vibration motor (counted also where there is none, for tests).
    void pulse(int ms) {
        ++pulses_;
        lastPulseMs_ = ms;
        if (vibrate) vibrate(ms);
    }
    // Pulses asked for so far, and the length of the last one.
    int pulses() const { return pulses_; }
    int lastPulseMs() const { return lastPulseMs_; }

private:
    Vec4 switch_{0.0};
    bool hasSwitch_ = false;
    int pulses_ = 0;
    int lastPulseMs_ = 0;
};

} // namespace engine
