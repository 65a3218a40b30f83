#pragma once
// The window's fullscreen state as the game sees it: the platform reports what the window is
// and carries out what the game asks for at the start of the next frame. Headless nothing
// carries a request out; the wish stays readable. Engine::system<WindowMode>().
#include "engine/core/Engine.h"

namespace engine {

class WindowMode : public EngineSystem {
public:
    explicit WindowMode(Engine&) {}

    // True while the window covers the screen (as last reported by the platform).
    bool fullscreen() const { return fullscreen_; }
    // The state the game asked for last (the window's own state until it asks).
    bool wanted() const { return wanted_; }
    // Asks for fullscreen on or off.
    void request(bool fullscreen) {
        wanted_ = fullscreen;
        pending_ = true;
    }
    // The platform: takes the pending request, if any (true, with its state in `fullscreen`).
    bool takeRequest(bool& fullscreen) {
        if (!pending_) return false;
        pending_ = false;
        fullscreen = wanted_;
        return true;
    }
    // The platform: the window's state now.
    void reported(bool fullscreen) {
        fullscreen_ = fullscreen;
        if (!pending_) wanted_ = fullscreen;
    }

private:
    bool fullscreen_ = false;
    bool wanted_ = false;
    bool pending_ = false;
};

} // namespace engine
