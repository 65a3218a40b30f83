#pragma once
// Keyboard focus of the UI: which button the arrows, Tab, Enter and Space act on (and a
// gamepad's d-pad, left stick and south button). The
// candidates are the live, interactable, focusable buttons of the topmost panel: the top-level
// child of a canvas that holds the topmost such button (later siblings and higher canvases are
// above). The first navigation key shows the focus on the first candidate (top-left first);
// arrows move it to the nearest candidate in their direction, Tab to the next in reading order
// (wrapping); Enter or Space presses it. The focused button is drawn with a ring
// (UiDrawList). Engine::system<UiFocus>().
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Button;

class UiFocus : public EngineSystem {
public:
    explicit UiFocus(Engine& engine) : engine_(engine) {}

    // Moves or presses by this frame's keys (once per frame).
    void process();
    // The focusable buttons of the topmost panel, in reading order (top row first, then left
    // to right), with their window rects.
    struct Candidate {
        Button* button = nullptr;
        Vec4 rect{0.0};
    };
    std::vector<Candidate> candidates() const;
    // The focused button while it is still a candidate, else null.
    Button* focused() const;
    // Focuses a button (null clears the focus).
    void focus(Button* button);
    // For the next `seconds`, Space and the pad's south button (the keys that also steer a
    // game) press nothing: a panel that has just come up over play is not pressed by a key
    // meant for the play. Enter still presses; the arrows still move the focus.
    void holdSteeringPresses(double seconds);
    // How long a panel shown over play keeps the steering keys from pressing it.
    static constexpr double kSteeringHoldSeconds = 0.3;

private:
    Engine& engine_;
    uint64_t focusedObject_ = 0;
    int64_t lastFrame_ = -1;
    // The steering keys press nothing before this time (the engine's unscaled seconds).
    double steeringHeldUntil_ = -1.0;
};

} // namespace engine
