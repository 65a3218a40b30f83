/*
 * Draws a stretch's coins and pick-ups once in onStart, then in onUpdate keeps its air coins in
 * step with the hero's distance and flight. The start-up draws record object ids, and shownLine,
 * shownPowerUp and describe look objects up by id, so a removed object reads as null or false. The
 * line has to be chosen before the power-up, because makeWayFor finds the coins to hide through
 * shownLineId.
 */
#include "game/run/ObRandom.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/run/Controller.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Accepts null, and calls setActive only on a real change, so onUpdate can call it every frame.
void show(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

} // namespace

engine::GameObject* ObRandom::shownLine() const { return shownLineId ? engine().findById(shownLineId) : nullptr; }
engine::GameObject* ObRandom::shownPowerUp() const { return shownPowerUpId ? engine().findById(shownPowerUpId) : nullptr; }

void ObRandom::onStart() {
    if (engine::GameObject* hero = engine().findWithTag("Player")) tPlayer = &hero->transform();
    if (airCoin) airCoinId = airCoin->id();
    // Exactly one of the arrangements shows.
    if (!coinLine.empty()) {
        chosenLine = random().range(0, static_cast<int>(coinLine.size()));
        show(coinLine[static_cast<size_t>(chosenLine)], true);
        if (coinLine[static_cast<size_t>(chosenLine)]) shownLineId = coinLine[static_cast<size_t>(chosenLine)]->id();
    }
    // One stretch in three draws a slot out of 25; fewer slots leave the rest of the draws empty.
    if (random().range(0, 3) == 2) {
        // With 5 slots, a given stretch shows a power-up with chance 1/3 * 5/25, or 1 in 15.
        const int slot = random().range(0, kPowerUpDraws);
        if (slot < static_cast<int>(powerUp.size())) {
            chosenPowerUp = slot;
            show(powerUp[static_cast<size_t>(slot)], true);
            if (powerUp[static_cast<size_t>(slot)]) shownPowerUpId = powerUp[static_cast<size_t>(slot)]->id();
            makeWayFor(powerUp[static_cast<size_t>(slot)]);
        }
    }
}

void ObRandom::makeWayFor(engine::GameObject* shownSlot) {
    engine::GameObject* line = shownLine();
    if (!line || !shownSlot || slotReach <= 0.0) return;
    const engine::Vec3 at = shownSlot->transform().position();
    // Only direct children of the line are measured, and a coin exactly at slotReach stays.
    for (engine::Transform* coin : line->transform().children())
        if (glm::distance(coin->position(), at) < slotReach) show(&coin->gameObject(), false);
}

void ObRandom::onUpdate() {
    // Air coins that were one picked object are gone once it is picked.
    if (airCoin && !engine().findById(airCoinId)) airCoin = nullptr;
    if (!tPlayer || !airCoin) return;
    const engine::Vec3 here = transform().position();
    if (glm::distance(tPlayer->position(), here) < kAirCoinsFar && glm::distance(tPlayer->position(), here) > kAirCoinsNear &&
        Controller::coinIsVisible)
        show(airCoin, true);
    // Between the two tests lies a gap: at 75 or nearer neither applies, so coins already on stay
    // on as the hero reaches them.
    if (glm::distance(tPlayer->position(), here) > kAirCoinsFar) show(airCoin, false);
    // Comes last so that it overrides the switch-on above whenever the hero is not flying.
    if (!Controller::iFly) show(airCoin, false);
}

void ObRandom::describe(nlohmann::json& out) const {
    out["coinLine"] = chosenLine;
    out["powerUp"] = chosenPowerUp;
    const engine::GameObject* air = airCoinId ? engine().findById(airCoinId) : nullptr;
    out["airCoin"] = air && air->activeSelf();
}

} // namespace game
