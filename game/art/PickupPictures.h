#pragma once
// The painted pictures of the pickables: a round badge with the treasure for each treasure
// (the run's treasure effect and the menu's missions list show them), a badge with the
// power-up for each power-up's HUD indicator, and the ring gauge drawn over that badge as a
// filled image (radial fill from the top).
#include "engine/render/Texture.h"

#include <string>

namespace game {

// Pixels across of every pickup picture (square).
constexpr int kPickupPictureSize = 128;

// Paints a treasure's badge ("Book" .. "Vaza", with "Lamp"); fatal for other tags.
engine::TexturePtr paintTreasureIcon(const std::string& tag);
// Paints a power-up's badge ("Magnet", "Kover", "Bots", "Star"); the outer ring is left as a
// dim track for the gauge.
engine::TexturePtr paintPowerUpPicture(const std::string& tag);
// Paints a power-up's gauge: a bright ring over the badge's track, clear elsewhere.
engine::TexturePtr paintPowerUpGauge(const std::string& tag);
// The inner and outer radius of the gauge ring, in picture units (0..1 across).
constexpr float kGaugeInnerRadius = 0.405f;
constexpr float kGaugeOuterRadius = 0.495f;

} // namespace game
