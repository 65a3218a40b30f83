/*
 * Turns mouse events into calls on an Input, the pointer call before the touch call with the same
 * position, and keeps no state itself.
 */
#include "engine/input/MouseInput.h"

#include "engine/input/Input.h"

namespace engine {

void MouseInput::leftDown(Input& in, const Vec2& p) {
    in.pointerDown(p);
    in.touchBegan(touchId, p);
}

void MouseInput::leftUp(Input& in, const Vec2& p) {
    in.pointerUp(p);
    in.touchEnded(touchId, p);
}

void MouseInput::moved(Input& in, const Vec2& p, bool leftHeld, bool movePointer) {
    if (movePointer) in.pointerMove(p);
    if (leftHeld) in.touchMoved(touchId, p);
}

} // namespace engine
