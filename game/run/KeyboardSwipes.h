#pragma once
// Desktop keys as swipes: the arrows, WASD and Space become short synthetic drags of the
// primary pointer, so a key press goes through the same swipe recognition as a finger (and
// keeps its rules: a roll only on the ground, a fast drop in the air). A gamepad's d-pad, a
// flick of its left stick (one swipe per flick) and its south button (a jump) are played alike. Presses that come while
// a drag is still under way wait their turn, so two quick presses are two quick swipes. Its
// object must be made before the hero's, so that a drag reaches the input before the hero
// reads it. A real finger or mouse button held down keeps the keys waiting. The drags are
// synthetic presses: the UI never takes them for a press on a button, and while a panel's
// buttons have the keyboard (Ui::keyboardNavigating) the keys are left to them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <deque>

namespace game {

class KeyboardSwipes : public engine::Component {
public:
    enum class Gesture { Left, Right, Up, Down };
    // Length of a drag as a share of the screen's width (a swipe needs more than 1/15).
    double dragShare = 0.25;
    // At most this many presses wait for their drag; more are dropped.
    size_t maxQueued = 3;

    void onUpdate() override;
    const char* typeName() const override { return "KeyboardSwipes"; }

private:
    std::deque<Gesture> queued_;
    bool dragging_ = false;
    engine::Vec2 from_{0.0}, to_{0.0};
};

} // namespace game
