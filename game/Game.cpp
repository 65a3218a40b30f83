#include "game/Game.h"

#include "engine/core/Engine.h"
#include "game/scenes/DemoScene.h"

namespace game {

void registerGame(engine::Engine& engine, const GameSettings& settings) {
    (void)settings;
    engine.registerScene("main", buildDemoScene);
}

std::string firstScene() { return "main"; }

} // namespace game
