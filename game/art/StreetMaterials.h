#pragma once
// The street's shared materials. Everything of the street is drawn with one of these, so the
// run's shader driver bends and fogs the whole street by writing to this short list.
#include "engine/render/Material.h"

#include <vector>

namespace game {

// Houses, obstacles and decoration: vertex colours times the street atlas, bent and fogged.
engine::MaterialPtr streetMaterial();
// The roadway: repeating floor tiles, bent and fogged.
engine::MaterialPtr streetFloorMaterial();
// Both of the above, in that order.
std::vector<engine::MaterialPtr> streetBentMaterials();

} // namespace game
