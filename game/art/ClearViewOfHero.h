#pragma once
// On a cloth hung across the street: once the hero has gone under it and the camera, which
// follows 10 behind, has not, the cloth stands between the camera and the hero. Then it is
// drawn see-through, more so the further the hero is past it, and solid again once the camera
// is by (or the hero is not past it).
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

class ClearViewOfHero : public engine::Component {
public:
    // The cloth's extent along the street in its object's space.
    double frontZ = 0.0;
    double backZ = 0.0;
    // How far past the cloth's front the hero goes while the cloth fades to its faintest.
    static constexpr double kFadeDistance = 1.5;

    void onStart() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "ClearViewOfHero"; }
    void describe(nlohmann::json& out) const override;

    // The see-through copies of the street material, from nearly solid to faintest.
    static const std::vector<engine::MaterialPtr>& fadedMaterials();
    // The level shown now: -1 solid, else an index into fadedMaterials().
    int level() const { return level_; }

private:
    engine::GameObject* hero_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    engine::MaterialPtr solid_;
    int level_ = -1;
};

} // namespace game
