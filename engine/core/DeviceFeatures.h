#pragma once
// What the device the game runs on offers beyond the screen and the input: whether the program
// may quit (a browser page cannot close itself), and a vibration motor for short pulses.
// The platform fills it in before the first scene loads. Engine::system<DeviceFeatures>().
#include "engine/core/Engine.h"

#include <functional>

namespace engine {

class DeviceFeatures : public EngineSystem {
public:
    explicit DeviceFeatures(Engine&) {}

    // False where quitting makes no sense (a browser page): the game hides its quit controls.
    bool canQuit = true;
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
    int pulses_ = 0;
    int lastPulseMs_ = 0;
};

} // namespace engine
