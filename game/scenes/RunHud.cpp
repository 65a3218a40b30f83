#include "game/scenes/RunHud.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

namespace game {

RunHud buildRunHud(engine::Engine& engine) {
    RunHud hud;
    hud.canvas = engine.createObject("HUD");
    hud.canvas->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);
    return hud;
}

} // namespace game
