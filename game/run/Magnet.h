#pragma once
// The magnet's reach: a trigger volume that travels with the hero. While the magnet is on,
// a coin reported inside it is pulled towards a point on the hero and shrinks on the way;
// the hero's own volume then picks it up.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace game {

class Magnet : public engine::Component {
public:
    // The point the coins fly to.
    engine::GameObject* magnetAbsorbPos = nullptr;
    // The pull goes on; shared by every running pull of this magnet.
    bool isLoop = false;
    // The coin being pulled: the one last reported inside the volume. Shared by every pull.
    engine::Collider* b = nullptr;

    // Closer than this to magnetAbsorbPos, a coin has arrived and the pull stops.
    static constexpr double kArrival = 4.0;
    // The scale the coins shrink towards.
    static constexpr double kSmallScale = 0.25;

    // Starts one more pull of a "Coin" in the volume while the magnet is on and the run goes on.
    void onTriggerStay(engine::Collider& other) override;
    const char* typeName() const override { return "Magnet"; }
    void describe(nlohmann::json& out) const override;

    // Pulls started so far and pulls still running (for tests and the scene dump).
    int started() const { return started_; }
    int running() const { return running_; }

private:
    // One pull: a step each frame, after the frame's updates, while isLoop holds.
    engine::Routine Com();
    // The coin b refers to, or null when it is gone.
    engine::GameObject* currentCoin() const;

    uint64_t coinId_ = 0;
    int started_ = 0;
    int running_ = 0;
};

} // namespace game
