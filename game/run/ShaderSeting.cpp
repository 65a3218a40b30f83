/*
 * Eases two bend offsets between their limits, each with its own direction flag, and copies them
 * to the materials. A step covers a share of the distance left, so the drift slows towards a limit
 * and turns just short of it.
 */
#include "game/run/ShaderSeting.h"

#include "engine/core/Time.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/services/PlayerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

void ShaderSeting::onStart() { speedMove = Controller::speed; }

void ShaderSeting::onUpdate() {
    if (GameControll::pause || Controller::iDie) return;
    if (PlayerSettings::reducedMotion()) {
        // Reduced motion: the street keeps a still, gentle bend instead of swaying.
        xPos = 0.0f;
        // The flags ok and ok2 are left as they are, so swaying later carries on from this bend.
        yPos = moveY / -3.0f;
        writeMaterials();
        return;
    }
    const float dt = static_cast<float>(time().deltaTime);
    // With dt 0.02, speed 17 and divisor 85 the share is 0.004. The upper clamp keeps a long frame
    // from overshooting the limit.
    auto share = [&](float divisor) { return std::clamp(dt * speedMove / divisor, 0.0f, 1.0f); };

    if (ok) {
        xPos = xPos + (moveX - xPos) * share(85.0f);
        // Easing only creeps up on the limit, so the turn needs the 0.01 margin: with moveX 5 it
        // comes at 4.99.
        if (xPos >= moveX - 0.01f) ok = !ok;
    } else {
        xPos = xPos + (-moveX - xPos) * share(100.0f);
        if (xPos <= 0.01f - moveX) ok = !ok;
    }
    if (ok2) {
        yPos = yPos + (moveY - yPos) * share(35.0f);
        if (yPos >= moveY - 0.01f) ok2 = !ok2;
    } else {
        const float target = moveY / -3.0f;
        yPos = yPos + (target - yPos) * share(45.0f);
        if (yPos <= target + 0.01f) ok2 = !ok2;
    }
    writeMaterials();
}

void ShaderSeting::writeMaterials() {
    for (const engine::MaterialPtr& m : blocksMaterialList) {
        if (!m) continue;
        m->setFloat("_Dist", distance);
        m->setVector("_QOffset", engine::Vec4f(xPos, yPos, 0.0f, 0.0f));
        m->setColor("_Color", fogColor);
    }
}

void ShaderSeting::describe(nlohmann::json& out) const {
    out["xPos"] = xPos;
    out["yPos"] = yPos;
    out["ok"] = ok;
    out["ok2"] = ok2;
    out["speedMove"] = speedMove;
}

} // namespace game
