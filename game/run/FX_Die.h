#pragma once
// Spins an effect object about its own axes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class FX_Die : public engine::Component {
public:
    // Turning rate in degrees per second about the object's own x, y and z axes.
    engine::Vec3f rotation{0.0f};

    void onUpdate() override;
    const char* typeName() const override { return "FX_Die"; }
};

} // namespace game
