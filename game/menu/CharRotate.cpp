/*
 * While the shop is open, turns the stand hero by touch; while it is closed, holds it at a yaw of
 * 180 degrees. Each update applies the turn already recognised before it reads the touches, so a
 * swipe found in one frame starts turning the hero in the next.
 */
#include "game/menu/CharRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/menu/Shops.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

void CharRotate::onUpdate() {
    if (!Player) return;
    if (!Shops::store) {
        Player->setEulerAngles(engine::Vec3(0.0, 180.0, 0.0));
        return;
    }
    // The turn of a 60 Hz frame, scaled by this frame's length: the same speed at any display rate.
    const double turn = kTurnPerFrame * time().deltaTime * kReferenceRate;
    if (hasSwiped && deltaX > 0.0f) Player->rotateLocal(engine::Vec3(0.0, turn, 0.0));
    else if (hasSwiped && deltaX < 0.0f) Player->rotateLocal(engine::Vec3(0.0, -turn, 0.0));

    for (const engine::Touch& t : input().touches()) {
        switch (t.phase) {
        case engine::TouchPhase::Began: initialTouch = t; break;
        case engine::TouchPhase::Moved:
            if (hasSwiped) break;
            // Start minus current, so a drag to the left is positive: from x 300 to 290 gives 10,
            // which turns the hero by +3 degrees in a 1/60 s frame.
            deltaX = static_cast<float>(initialTouch.position.x - t.position.x);
            distance = std::abs(deltaX);
            if (distance != 0.0f) hasSwiped = true;
            break;
        case engine::TouchPhase::Ended:
            hasSwiped = false;
            initialTouch = engine::Touch{};
            distance = 0.0f;
            break;
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Canceled: break;
        }
    }
}

void CharRotate::describe(nlohmann::json& out) const {
    out["hasSwiped"] = hasSwiped;
    out["deltaX"] = deltaX;
    out["distance"] = distance;
}

} // namespace game
