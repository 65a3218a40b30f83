#pragma once
// Makes an effect object come alive: grows it from one scale to another with an ease-out
// (or breathes between them when looping) and spins it about its own axes. Visual only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class EffectsPulse : public engine::Component {
public:
    // Uniform scale at the start and at the end of the growth.
    double fromScale = 1.0;
    double toScale = 1.0;
    // Seconds the growth takes (or one breath when looping).
    double duration = 1.0;
    // Breathe back and forth for ever instead of growing once.
    bool loop = false;
    // Turning rate in degrees per second about the object's own x, y and z axes.
    engine::Vec3 spin{0.0};

    // The uniform scale at `seconds` after the start.
    double scaleAt(double seconds) const;

    void onEnabled() override;
    void onUpdate() override;
    const char* typeName() const override { return "EffectsPulse"; }

private:
    double elapsed_ = 0.0;
};

} // namespace game
