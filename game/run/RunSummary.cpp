/*
 * Collects the static run state, the saved counters and details of the first hero, generator and
 * pickup component the engine lists into one JSON object. The object is built locally and moved
 * into the summary as the last step. Some keys depend on what exists at the time of the call, such
 * as "hero", "segments" and "human", so a reader of the summary must cope with their absence.
 */
#include "game/run/RunSummary.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/menu/Shops.h"
#include "game/run/AnimationManager.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/run/RunTally.h"
#include "game/run/itemAbsorb.h"
#include "game/services/SavedKeys.h"
#include "game/services/ZarvinAds.h"

#include <nlohmann/json.hpp>

namespace game {

void writeRunSummary(engine::Engine& engine, nlohmann::json& out) {
    nlohmann::json r;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // every entry here must keep its name first.
    r["Controller"] = {
        {"speed", Controller::speed},
        {"Distance", Controller::Distance},
        {"jumpHeight", Controller::jumpHeight},
        {"kd", Controller::kd},
        {"iFly", Controller::iFly},
        {"iDie", Controller::iDie},
        {"iJump", Controller::iJump},
        {"iMagnet", Controller::iMagnet},
        {"doubleJump", Controller::doubleJump},
        {"coinIsVisible", Controller::coinIsVisible},
        {"cF", Controller::cF},
        {"cJ", Controller::cJ},
        {"cM", Controller::cM},
        {"doubleCoinTime", Controller::doubleCoinTime},
        {"flyTime", Controller::flyTime},
        {"doubleJumpTime", Controller::doubleJumpTime},
        {"magnetTime", Controller::magnetTime},
    };
    r["GameControll"] = {
        {"coin", GameControll::coin},
        {"pause", GameControll::pause},
        {"SaveMe", GameControll::SaveMe},
        {"loadS", GameControll::loadS},
    };
    r["itemAbsorb"] = {
        {"doubleCoin", itemAbsorb::doubleCoin},
        {"cointimer", itemAbsorb::cointimer},
        {"getLamp", itemAbsorb::getLamp},
    };
    // The double braces matter: with a single pair of braces this would become a two-element array
    // instead of an object.
    r["Shops"] = {{"store", Shops::store}};
    const auto heroes = engine.componentsOfType<Controller>();
    if (!heroes.empty()) {
        const Controller* c = heroes.front();
        const engine::Vec3 p = c->transform().position();
        // The position has plain numbers in its braces and so becomes an array of three.
        r["hero"] = {{"curPosition", c->curPosition}, {"position", {p.x, p.y, p.z}}};
        // The key is left out when the hero's object carries no AnimationManager.
        if (const auto* am = c->gameObject().getComponent<AnimationManager>()) r["animationState"] = am->stateName();
    }
    const auto generators = engine.componentsOfType<Generation>();
    if (!generators.empty())
        r["segments"] = {{"buildings", generators.front()->buildings.size()},
                         {"obstracles", generators.front()->obstracles.size()}};
    // What the run collected: coins of the run, pickups by tag, power-ups picked, and the saved
    // treasure counters and lamps in hand.
    {
        nlohmann::json pickups;
        // This is the coin total, in which a coin picked during double coins adds 2;
        // picked["Coin"] below counts pieces. Ten coins, four of them doubled, add 14 here and 10
        // there.
        pickups["coin"] = GameControll::coin;
        // Created as an object so that a run without pickups writes {}; a default-constructed json
        // would be written as null.
        nlohmann::json picked = nlohmann::json::object();
        int powerUps = 0;
        if (const auto absorbers = engine.componentsOfType<itemAbsorb>(); !absorbers.empty())
            for (const auto& [tag, n] : absorbers.front()->pickedCounts()) {
                picked[tag] = n;
                // Two "Magnet", one "Star" and 40 "Coin" give powerUps 3, while all three tags
                // appear in picked. A new power-up tag has to be added to this test as well.
                if (tag == "Magnet" || tag == "Kover" || tag == "Bots" || tag == "Star") powerUps += n;
            }
        pickups["picked"] = std::move(picked);
        pickups["powerUps"] = powerUps;
        nlohmann::json treasures;
        // These are saved totals that carry over between runs, unlike the picked counts above. The
        // lamp counter is written separately as "lamps".
        for (const SavedKey* key : {&keys::mBook, &keys::mPipe, &keys::mEmerald, &keys::mGold, &keys::mKalyan, &keys::mRubin,
                                    &keys::mUrna, &keys::mVaza})
            treasures[key->name] = keys::getInt(*key);
        pickups["treasures"] = std::move(treasures);
        pickups["lamps"] = keys::getInt(keys::mLamp);
        r["pickups"] = std::move(pickups);
    }
    // RunRestart has statics with the same names; the values written here are the ones of
    // RunTally.
    r["deaths"] = RunTally::deaths;
    r["firstDeathTime"] = RunTally::firstDeathTime;
    r["longestRun"] = RunTally::longestRun;

    // ---- The run's lifecycle and advertisements: best score (saved), runs started, revives,
    // game overs and the advertising events the wrapper handled, by handler.
    r["bestScore"] = keys::getFloat(keys::HighScore);
    r["runs"] = RunTally::runs;
    r["revivesByLamp"] = RunTally::revivesByLamp;
    r["revivesByVideo"] = RunTally::revivesByVideo;
    r["gameOvers"] = RunTally::gameOvers;
    nlohmann::json ads = nlohmann::json::object();
    for (const auto& [handler, n] : ZarvinAds::eventCounts()) ads[handler] = n;
    r["adEvents"] = std::move(ads);

    // ---- The human-like bot over every run: its swipes, the misreads among them, and how long
    // before the first death the last misread came (null: none came before it, or no death).
    if (RunTally::humanSwipes > 0) {
        nlohmann::json human = {{"swipes", RunTally::humanSwipes}, {"late", RunTally::humanLate}, {"wrong", RunTally::humanWrong}};
        // With misreads at 12, 57.5 and 63 s and the first death at 60 s this gives 2.5: the one
        // at 63 came after the death and is passed over.
        const double since = RunTally::firstDeathTime >= 0 ? RunTally::sinceLastMisread(RunTally::firstDeathTime) : -1.0;
        // A negative result means no value and becomes null. Both arms are json because the two
        // results of the conditional need a common type.
        human["misreadBeforeFirstDeath"] = since >= 0 ? nlohmann::json(since) : nlohmann::json(nullptr);
        r["human"] = std::move(human);
    }
    // Replaces an earlier "run" entry and leaves the summary's other keys alone. r is moved from,
    // so new fields must be added above.
    out["run"] = std::move(r);
}

} // namespace game
