/*
 * Waits out the delay, then presses and releases the pointer on the named button over two frames.
 * After that the done flag makes each later update return at once.
 */
#include "game/menu/MenuAutopilot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"

namespace game {

void MenuAutopilot::onUpdate() {
    if (done_) return;
    waited_ += time().deltaTime;
    if (waited_ < delaySeconds) return;
    engine::GameObject* target = engine().find(button);
    engine::Vec4 r(0.0);
    // A button that cannot be found or has no screen rectangle is simply tried again in the next
    // frame.
    if (!target || !engine::Ui::screenRectOf(engine(), *target, r)) return;
    const engine::Vec2 centre(r.x + r.z / 2.0, r.y + r.w / 2.0);
    // Down in one frame, up in the next: a tap.
    if (!down_) {
        input().pointerDown(centre);
        down_ = true;
    } else {
        input().pointerUp(centre);
        done_ = true;
    }
}

} // namespace game
