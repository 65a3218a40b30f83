/*
 * Keeps a street around the moving hero by recycling two independent chains along z. onStart puts
 * the hero at startPosition and lays seven building and four obstacle segments from there.
 * onUpdate then drops a chain's oldest segment once the hero is far enough from it and adds a new
 * one beyond the newest, so each list keeps its length and its order.
 */
#include "game/run/Generation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

namespace game {

engine::GameObject* Generation::place(const engine::Template& t, double z) {
    return engine().instantiate(t, engine::Vec3(0.0, 0.0, z), engine::identityQuat());
}

const engine::Template& Generation::pick(const std::vector<engine::Template>& prefs) {
    if (prefs.empty()) engine::fatalError("Generation: a segment list of the scene is empty");
    return prefs[static_cast<size_t>(random().range(0, static_cast<int>(prefs.size())))];
}

const engine::Template& Generation::chooseObstacle(double z) {
    if (nextObstacle)
        if (const engine::Template* chosen = nextObstacle(z)) return *chosen;
    return pick(obstraclePrefs);
}

void Generation::onStart() {
    engine::GameObject* hero = engine().findWithTag("Player");
    if (!hero) engine::fatalError("Generation: the scene has no object tagged \"Player\"");
    if (!floorPref) engine::fatalError("Generation: the scene gives no floor segment");
    tPlayer = &hero->transform();
    // Both chains begin here; a hero left elsewhere could be out of range of the oldest segments
    // and make onUpdate replace them at once.
    tPlayer->setPosition(startPosition);
    for (int i = 0; i < 7; ++i) {
        newPosition.z = startPosition.z + static_cast<double>(buildLength) * i;
        buildings.push_back(place(pick(buildPrefs), newPosition.z));
    }
    for (int i = 0; i < 4; ++i) {
        newPositionOb.z = startPosition.z + static_cast<double>(obstracleLength) * i;
        // chooseObstacle is first asked at i = 2, about 99.3 past the start.
        const engine::Template& t = i < 2 ? floorPref : chooseObstacle(newPositionOb.z);
        obstracles.push_back(place(t, newPositionOb.z));
    }
}

void Generation::onUpdate() {
    // Until onStart has run the lists are empty too, and front() and back() below need a segment.
    if (!tPlayer) return;
    const engine::Vec3 hero = tPlayer->position();
    {
        engine::GameObject* oldest = buildings.front();
        engine::GameObject* newest = buildings.back();
        if (glm::distance(hero, oldest->transform().position()) > 2.0 * static_cast<double>(buildLength)) {
            // Measured from the newest segment, not from the hero, so the spacing stays even
            // whatever the frame time: the first one added lies 7 * 37 = 259 past the start.
            const double z = newest->transform().position().z + static_cast<double>(buildLength);
            buildings.pop_front();
            engine().destroy(oldest);
            buildings.push_back(place(pick(buildPrefs), z));
        }
    }
    {
        engine::GameObject* oldest = obstracles.front();
        engine::GameObject* newest = obstracles.back();
        if (glm::distance(hero, oldest->transform().position()) > static_cast<double>(obstracleLength)) {
            const double z = newest->transform().position().z + static_cast<double>(obstracleLength);
            obstracles.pop_front();
            engine().destroy(oldest);
            obstracles.push_back(place(chooseObstacle(z), z));
        }
    }
}

void Generation::onLateUpdate() {
    engine::Time& t = engine().time();
    // A target of 120 becomes 60, while 30 stays as it is.
    if (t.targetFrameRate >= 55) t.targetFrameRate = 60;
}

void Generation::describe(nlohmann::json& out) const {
    out["buildings"] = buildings.size();
    out["obstracles"] = obstracles.size();
    if (!buildings.empty()) out["oldestBuildingZ"] = buildings.front()->transform().position().z;
    if (!obstracles.empty()) out["oldestObstacleZ"] = obstracles.front()->transform().position().z;
}

} // namespace game
