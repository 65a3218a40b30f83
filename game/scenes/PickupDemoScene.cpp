#include "game/scenes/PickupDemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/art/Pickups.h"
#include "game/scenes/MainScene.h"

#include <utility>
#include <vector>

namespace game {
namespace {

// How far ahead of the hero's start the demo's pickups lie.
const std::vector<std::pair<const char*, double>> kLaidOut = {
    {"Magnet", 30.0}, {"Star", 45.0}, {"Bots", 60.0}, {"Gold", 120.0}, {"Kover", 260.0}};

// Lays the demo's pickups out once the street is placed.
class PickupLayout : public engine::Component {
public:
    void onStart() override {
        engine::GameObject* hero = engine().findWithTag("Player");
        if (!hero) return;
        const engine::Vec3 at = hero->transform().position();
        // One in each lane, so that whatever lane the hero runs in meets them.
        for (const auto& [tag, ahead] : kLaidOut)
            for (double x : {-2.5, 0.0, 2.5}) {
                engine::GameObject* o = buildPickup(engine(), tag);
                o->transform().setPosition(at + engine::Vec3(x, 0.0, ahead));
            }
    }
    const char* typeName() const override { return "PickupLayout"; }
};

} // namespace

void buildPickupDemoScene(engine::Engine& engine, const GameSettings& settings) {
    buildMainScene(engine, settings);
    engine.createObject("PickupLayout")->addComponent<PickupLayout>();
}

} // namespace game
