#pragma once
// A trigger volume around the hero: while the revive shield is up (and the run is not
// paused), every obstacle that stays in it is hidden for the rest of its stretch.
#include "engine/core/Component.h"

namespace game {

class ignoreColl : public engine::Component {
public:
    // Hides a "Blocks" object in the volume while the shield is up and the run goes on.
    void onTriggerStay(engine::Collider& other) override;
    const char* typeName() const override { return "ignoreColl"; }
};

} // namespace game
