#pragma once
// Drives the street's bending shader: lets a sideways and an up/down bend drift between
// limits at a pace set by the run speed, and writes them with the bend distance and the
// fog colour into every listed material. With the player's reduced motion the street holds a
// still, gentle bend (no sideways offset, the lower up/down limit) instead of swaying.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <vector>

namespace game {

class ShaderSeting : public engine::Component {
public:
    // The street's shared materials that receive the values.
    std::vector<engine::MaterialPtr> blocksMaterialList;
    // Sideways limit (5..35): the offset swings between -moveX and +moveX.
    float moveX = 5.0f;
    // Up/down limit (1..30): the offset swings between -moveY / 3 and +moveY.
    float moveY = 1.0f;
    // The bend distance written to "_Dist" (1..100).
    float distance = 1.0f;
    // Drift directions: true towards the positive limit.
    bool ok = false;
    bool ok2 = false;
    // Current sideways and up/down offsets.
    float xPos = 0.0f;
    float yPos = 0.0f;
    // The run speed taken once at start; sets the pace.
    float speedMove = 0.0f;
    // The fog colour written to "_Color".
    engine::Vec4f fogColor{1.0f};

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "ShaderSeting"; }
    void describe(nlohmann::json& out) const override;

private:
    // Writes the distance, offsets and fog colour into every listed material.
    void writeMaterials();
};

} // namespace game
