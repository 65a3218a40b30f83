#pragma once
// On the shop's stand hero: while the knives are browsed, the knife in the hand is held up
// beside the hero instead, larger, blade up, turning slowly, so that its length, curve, guard
// and colours show (in the hand it lies along the forearm, out of sight from the front). Any
// other time the knife stays in the hand as worn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/art/HeroOutfit.h"

namespace game {

class Shops;

class KnifeShowcase : public engine::Component {
public:
    // Where the shown knife's guard stands, in the stand hero's own space (its right side,
    // chest high, a little towards the front), how much larger it shows, and how fast it turns.
    static inline const engine::Vec3 kAt{-1.1, 1.75, 0.35};
    static constexpr double kScale = 1.5;
    static constexpr double kTurnDegreesPerSecond = 50.0;

    void setRig(const HeroOutfit& rig) { rig_ = rig; }
    // The knife shown beside the hero now, or null.
    engine::GameObject* shown() const { return shown_; }

    void onLateUpdate() override;
    const char* typeName() const override { return "KnifeShowcase"; }

private:
    void putBack();
    HeroOutfit rig_;
    Shops* shop_ = nullptr;
    engine::GameObject* shown_ = nullptr;
    double turned_ = 0.0;
};

} // namespace game
