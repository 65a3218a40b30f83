/*
 * Gives the engine its table of scenes by name and hooks the run's figures into the engine's
 * summary. No scene is built here: each entry is a function that builds its scene when called.
 */
#include "game/Game.h"

#include "engine/core/Engine.h"
#include "game/run/RunSummary.h"
#include "game/scenes/FlightDemoScene.h"
#include "game/scenes/PickupDemoScene.h"
#include "game/scenes/HeroLineupScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/ShopDemoScene.h"
#include "game/scenes/TestStreetScene.h"
#include "game/services/UiSounds.h"

#include <nlohmann/json.hpp>

namespace game {

void registerGame(engine::Engine& engine, const GameSettings& settings) {
    UiSounds::installButtonTaps();
    // The settings are captured by value, so the builder keeps its own copy and the caller's
    // object need not outlive this call.
    engine.registerScene("main", [settings](engine::Engine& e) { buildMainScene(e, settings); });
    engine.registerScene("menu", [settings](engine::Engine& e) { buildMenuScene(e, settings); });
    engine.registerScene("test-street", buildTestStreetScene);
    engine.registerScene("flight-demo", [settings](engine::Engine& e) { buildFlightDemoScene(e, settings); });
    engine.registerScene("pickup-demo", [settings](engine::Engine& e) { buildPickupDemoScene(e, settings); });
    // The menu with its shop window open, for a look at the shop.
    engine.registerScene("shop-demo", [settings](engine::Engine& e) { buildShopDemoScene(e, settings); });
    // The four heroes side by side in rich outfits.
    engine.registerScene("hero-lineup", [settings](engine::Engine& e) { buildHeroLineupScene(e, settings); });
    // Appends to a list, so registering twice on one engine would add the writer twice.
    engine.summaryWriters.push_back([&engine](nlohmann::json& out) { writeRunSummary(engine, out); });
}

// Has to match a name registered above.
std::string firstScene() { return "menu"; }

} // namespace game
