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

private:
    Engine& engine_;
    uint64_t focusedObject_ = 0;
    int64_t lastFrame_ = -1;
};

} // namespace engine
