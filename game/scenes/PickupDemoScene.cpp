#include "game/scenes/PickupDemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/art/Pickups.h"
#include "game/run/Generation.h"
#include "game/run/ObRandom.h"
#include "game/scenes/MainScene.h"

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// How far ahead of the hero's start the demo's pickups lie.
const std::vector<std::pair<const char*, double>> kLaidOut = {
    {"Magnet", 30.0}, {"Star", 45.0}, {"Bots", 60.0}, {"Gold", 120.0}, {"Kover", 260.0}};

// Coin lines in each lane, power-up slots and a row of air coins added to a stretch.
engine::Template withCoins(engine::Template stretch) {
    return [stretch](engine::Engine& e) {
        engine::GameObject* seg = stretch(e);
        auto* chooser = e.createObject("ObRandom", seg)->addComponent<ObRandom>();
        auto holder = [&](const char* name) {
            engine::GameObject* o = e.createObject(name, &chooser->gameObject());
            o->setActive(false);
            return o;
        };
        for (int lane = 0; lane < 3; ++lane) {
            engine::GameObject* line = holder("CoinLine");
            for (int i = 0; i < 10; ++i) {
                engine::GameObject* c = buildPickup(e, "Coin");
                c->transform().setParent(&line->transform(), false);
                c->transform().setLocalPosition(engine::Vec3(-2.5 + 2.5 * lane, 0.0, 5.0 + 3.0 * i));
            }
            chooser->coinLine.push_back(line);
        }
        for (const char* tag : {"Magnet", "Kover", "Bots", "Star", "Emerald", "Lamp"}) {
            engine::GameObject* slot = buildPickup(e, tag);
            slot->transform().setParent(&chooser->gameObject().transform(), false);
            slot->transform().setLocalPosition(engine::Vec3(0.0, 0.0, 44.0));
            slot->setActive(false);
            chooser->powerUp.push_back(slot);
        }
        engine::GameObject* air = holder("AirCoins");
        for (int i = 0; i < 18; ++i) {
            engine::GameObject* c = buildPickup(e, "Coin");
            c->transform().setParent(&air->transform(), false);
            c->transform().setLocalPosition(engine::Vec3(2.5 * (i / 6 - 1), 29.0, 4.0 + 7.0 * (i % 6)));
        }
        chooser->airCoin = air;
        return seg;
    };
}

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
    for (Generation* g : engine.componentsOfType<Generation>()) {
        for (engine::Template& t : g->obstraclePrefs) t = withCoins(t);
        g->floorPref = withCoins(g->floorPref);
    }
    engine.createObject("PickupLayout")->addComponent<PickupLayout>();
}

} // namespace game
