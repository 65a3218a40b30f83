/*
 * Each accepted report of a coin records the coin and its id, raises the loop flag and starts a
 * coroutine that moves the coin a share of the remaining way every frame. Overlapping pulls read
 * the same fields, so they all move the newest coin and their steps add up within a frame. The
 * pull that sees it arrive lowers the flag, which ends the others at their next step.
 */
#include "game/run/Magnet.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

void Magnet::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("Coin") || !Controller::iMagnet || GameControll::pause) return;
    b = &other;
    coinId_ = other.gameObject().id();
    // A pulled coin moves: its volume has to be tested against the hero's as it comes.
    if (!other.moving) {
        other.moving = true;
        other.refreshShape();
    }
    isLoop = true;
    ++started_;
    startRoutine(Com());
}

// Goes by the id and never dereferences b, which may point at a coin already destroyed.
engine::GameObject* Magnet::currentCoin() const {
    if (!b || coinId_ == 0) return nullptr;
    engine::GameObject* coin = engine().findById(coinId_);
    if (!coin || coin->pendingRemoval()) return nullptr;
    return coin;
}

engine::Routine Magnet::Com() {
    ++running_;
    while (isLoop) {
        engine::GameObject* coin = currentCoin();
        if (!coin || !magnetAbsorbPos) break;
        const engine::Vec3 target = magnetAbsorbPos->transform().position();
        const double smooth = time().smoothDeltaTime;
        // The clamp keeps a long frame from overshooting. With speed 30 and a smoothed frame of
        // 0.02 s, f is 0.6 and g 0.1: a coin 20 away is 8 away after one step, and its scale goes
        // from 1 to 0.925.
        const double f = std::clamp(static_cast<double>(Controller::speed) * smooth, 0.0, 1.0);
        engine::Transform& t = coin->transform();
        const engine::Vec3 p = t.position();
        t.setPosition(p + (target - p) * f);
        const double g = std::clamp(static_cast<double>(Controller::speed) / 6.0 * smooth, 0.0, 1.0);
        const engine::Vec3 s = t.localScale();
        t.setLocalScale(s + (engine::Vec3(kSmallScale) - s) * g);
        if (glm::distance(t.position(), target) < kArrival) isLoop = false;
        co_await engine::WaitFrame{};
    }
    --running_;
}

void Magnet::describe(nlohmann::json& out) const {
    out["isLoop"] = isLoop;
    out["running"] = running_;
}

} // namespace game
