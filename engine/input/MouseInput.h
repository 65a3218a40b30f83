#pragma once
// How a desktop mouse feeds the input: the left button drives the primary pointer and, while
// it is down, a touch of its own (so that a drag turns what a finger's swipe would turn).
#include "engine/core/Math.h"

namespace engine {

class Input;

class MouseInput {
public:
    // Finger id of the mouse's touch; real fingers count up from 0.
    static constexpr int touchId = 1 << 20;
    // The left button went down / came up at p (pixels, y up).
    static void leftDown(Input& in, const Vec2& p);
    static void leftUp(Input& in, const Vec2& p);
    // The mouse moved to p; movePointer is false while a finger drives the pointer.
    static void moved(Input& in, const Vec2& p, bool leftHeld, bool movePointer);
};

} // namespace engine
