#include "game/run/ObRandom.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/run/Controller.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

void show(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

} // namespace

void ObRandom::onStart() {
    if (engine::GameObject* hero = engine().findWithTag("Player")) tPlayer = &hero->transform();
    // Exactly one of the arrangements shows.
    if (!coinLine.empty()) {
        chosenLine = random().range(0, static_cast<int>(coinLine.size()));
        show(coinLine[static_cast<size_t>(chosenLine)], true);
    }
    // One stretch in three draws a slot out of 25; fewer slots leave the rest of the draws empty.
    if (random().range(0, 3) == 2) {
        const int slot = random().range(0, kPowerUpDraws);
        if (slot < static_cast<int>(powerUp.size())) {
            chosenPowerUp = slot;
            show(powerUp[static_cast<size_t>(slot)], true);
        }
    }
}

void ObRandom::onUpdate() {
    if (!tPlayer || !airCoin) return;
    const engine::Vec3 here = transform().position();
    if (glm::distance(tPlayer->position(), here) < kAirCoinsFar && glm::distance(tPlayer->position(), here) > kAirCoinsNear &&
        Controller::coinIsVisible)
        show(airCoin, true);
    if (glm::distance(tPlayer->position(), here) > kAirCoinsFar) show(airCoin, false);
    if (!Controller::iFly) show(airCoin, false);
}

void ObRandom::describe(nlohmann::json& out) const {
    out["coinLine"] = chosenLine;
    out["powerUp"] = chosenPowerUp;
    out["airCoin"] = airCoin && airCoin->activeSelf();
}

} // namespace game
