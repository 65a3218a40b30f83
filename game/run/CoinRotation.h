#pragma once
// A trigger volume ahead of the hero: a coin entering it starts its spin, so that only the
// coins the player is about to meet animate.
#include "engine/core/Component.h"

namespace game {

class CoinRotation : public engine::Component {
public:
    // Starts the default clip of a "Coin" that enters the volume; anything else is ignored.
    void onTriggerEnter(engine::Collider& other) override;
    const char* typeName() const override { return "CoinRotation"; }
};

} // namespace game
