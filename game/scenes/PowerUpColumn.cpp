#include "game/scenes/PowerUpColumn.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

namespace game {
namespace {
// Room kept for the column on the 720x1280 canvas: the right edge, from 230 below the top
// down to 760 below the top (the top bar with coins, score and lamps lies above it).
const engine::Vec2 kPowerUpColumnTopRight(-16.0, -230.0);
const engine::Vec2 kPowerUpColumnSize(170.0, 530.0);
} // namespace

engine::GameObject* buildPowerUpColumn(engine::Engine& engine, engine::GameObject* canvas) {
    engine::GameObject* column = engine.createObject("pwList", canvas);
    auto* rect = column->addComponent<engine::RectTransform>();
    rect->setAnchored(engine::Vec2(1.0, 1.0), kPowerUpColumnTopRight, kPowerUpColumnSize);
    rect->pivot = engine::Vec2(1.0, 1.0);
    return column;
}

} // namespace game
