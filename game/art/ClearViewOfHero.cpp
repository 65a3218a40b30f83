/*
 * Each late update compares the hero's and the camera's z with the cloth's extent and picks a fade
 * level, which decides the renderer's material. The faded materials are shared by all cloths,
 * while each cloth remembers its own solid one in onStart, which has to run before the first
 * update.
 */
#include "game/art/ClearViewOfHero.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/StreetMaterials.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

const std::vector<engine::MaterialPtr>& ClearViewOfHero::fadedMaterials() {
    static const std::vector<engine::MaterialPtr> materials = [] {
        std::vector<engine::MaterialPtr> v;
        for (float alpha : {0.7f, 0.45f, 0.25f}) {
            auto m = std::make_shared<engine::Material>("StreetSeeThrough", engine::ShaderKind::Transparent);
            m->setMainTexture(streetMaterial()->mainTexture());
            m->setMainColor(engine::Vec4f(1.0f, 1.0f, 1.0f, alpha));
            m->renderQueue = 5;
            v.push_back(std::move(m));
        }
        return v;
    }();
    return materials;
}

void ClearViewOfHero::onStart() {
    hero_ = engine().findWithTag("Player");
    renderer_ = gameObject().getComponent<engine::MeshRenderer>();
    // Taken before any swap, or a faded copy could be kept as the solid look.
    if (renderer_) solid_ = renderer_->material;
}

void ClearViewOfHero::onLateUpdate() {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!hero_ || !renderer_ || !cam) return;
    const double z = transform().position().z;
    const double past = hero_->transform().position().z - (z + frontZ);
    const bool between = past > 0.0 && cam->transform().position().z < z + backZ;
    int level = -1;
    if (between) {
        const int levels = static_cast<int>(fadedMaterials().size());
        // At 0.7 past the front, 0.7 / 1.5 * 3 is 1.4, so level 1 (alpha 0.45); at 3 past it is 6,
        // held to the last level, 2.
        level = std::min(levels - 1, static_cast<int>(std::floor(past / kFadeDistance * levels)));
    }
    if (level == level_) return;
    level_ = level;
    renderer_->material = level < 0 ? solid_ : fadedMaterials()[static_cast<size_t>(level)];
}

} // namespace game

namespace game {
void ClearViewOfHero::describe(nlohmann::json& out) const { out["seeThrough"] = level_; }
} // namespace game
