/*
 * Creates each street material on first request and keeps it in a function-local static, so later
 * callers share one object and a change made through one pointer shows for all.
 */
#include "game/art/StreetMaterials.h"

#include "game/art/Textures.h"

namespace game {

engine::MaterialPtr streetMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("Street", engine::ShaderKind::Street);
        material->setMainTexture(streetAtlasTexture());
    }
    return material;
}

engine::MaterialPtr streetFloorMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("StreetFloor", engine::ShaderKind::Street);
        material->setMainTexture(floorTileTexture());
    }
    return material;
}

std::vector<engine::MaterialPtr> streetBentMaterials() { return {streetMaterial(), streetFloorMaterial()}; }

} // namespace game
