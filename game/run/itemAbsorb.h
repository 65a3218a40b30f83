#pragma once
// The pickup component on the hero.
#include "engine/core/Component.h"

namespace game {

class itemAbsorb : public engine::Component {
public:
    // ---- Shared run state.
    static inline bool doubleCoin = false; // double coins are active
    static inline float cointimer = 0.0f;  // seconds of double coins used
    static inline bool getLamp = false;    // a lamp was just picked up; the HUD re-reads the count

    const char* typeName() const override { return "itemAbsorb"; }
};

} // namespace game
