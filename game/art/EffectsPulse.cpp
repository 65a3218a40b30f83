#include "game/art/EffectsPulse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

double EffectsPulse::scaleAt(double seconds) const {
    if (duration <= 0.0) return toScale;
    double t = seconds / duration;
    if (loop) {
        // A smooth breath: from, to, from again over two durations.
        const double phase = std::fmod(t, 2.0);
        const double k = 0.5 - 0.5 * std::cos(phase * 3.14159265358979323846);
        return fromScale + (toScale - fromScale) * k;
    }
    t = std::clamp(t, 0.0, 1.0);
    const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
    return fromScale + (toScale - fromScale) * eased;
}

void EffectsPulse::onEnabled() {
    // Every showing starts the growth again (the shield and death effects are shown and hidden).
    elapsed_ = 0.0;
    transform().setLocalScale(engine::Vec3(scaleAt(0.0)));
}

void EffectsPulse::onUpdate() {
    elapsed_ += time().deltaTime;
    transform().setLocalScale(engine::Vec3(scaleAt(elapsed_)));
    if (spin != engine::Vec3(0.0)) transform().rotateLocal(spin * time().deltaTime);
}

} // namespace game
