// What the hero's pickup does for every tag: effect, state, saved counter, sound, removal;
// double coins, a second power-up of a kind, the carpet's silence, the shared treasure
// material and the lamp flag.
#include "PickupSceneFixture.h"
#include "engine/ui/Ui.h"
#include "engine/render/MeshRenderer.h"
#include "game/run/RunSummary.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace {

using game::Controller;
using game::GameControll;
using game::itemAbsorb;
namespace keys = game::keys;

class PickupTableTest : public pickuptest::PickupScene {
protected:
    size_t pwListChildren() { return eng.find("pwList")->transform().children().size(); }
};

// Every counter key, to check that a pickup changes only its own.
const game::SavedKey* const kCounters[] = {&keys::mBook, &keys::mPipe,  &keys::mEmerald, &keys::mGold, &keys::mKalyan,
                                           &keys::mLamp, &keys::mRubin, &keys::mUrna,    &keys::mVaza};

struct Row {
    const char* tag;
    const char* effect;          // field whose copy is shown; null: none
    engine::Vec3 offset;         // from the hero's position
    int coins;                   // added to the run's coins
    const char* counter;         // saved counter raised by one; null: none
    const char* sound;           // null: silence
    std::function<bool()> state; // the flag it raises (from a fresh run state); null: none
    bool treasureIcon;           // the shared material shows this tag's icon
};

TEST_F(PickupTableTest, EveryTagActsAsItsRowSays) {
    const engine::Vec3 coinAt(1.5, 13.0, 5.0), powerAt(0.0, 2.0, 15.0), treasureAt(0.0, 7.5, -7.0);
    auto treasure = [&](const char* tag, const char* counter) {
        return Row{tag, "itemEffectObject", treasureAt, 0, counter, "Power", nullptr, true};
    };
    const std::vector<Row> rows = {
        {"Coin", "prefCoinDie", coinAt, 1, nullptr, "Coin", nullptr, false},
        {"Magnet", "prefmagnetDie", powerAt, 0, nullptr, "Power", [] { return Controller::iMagnet; }, false},
        {"Kover", nullptr, {}, 0, nullptr, "Power", [] { return Controller::iFly; }, false},
        {"Bots", "preftapDie", powerAt, 0, nullptr, "Power", [] { return Controller::doubleJump; }, false},
        {"Star", "prefdoubleDie", powerAt, 0, nullptr, "Power", [] { return itemAbsorb::doubleCoin; }, false},
        treasure("Book", "mBook"),
        treasure("Pipe", "mPipe"),
        treasure("Emerald", "mEmerald"),
        treasure("Gold", "mGold"),
        treasure("Kalyan", "mKalyan"),
        {"Lamp", "itemEffectObject", treasureAt, 0, "mLamp", "Power", [] { return itemAbsorb::getLamp; }, true},
        treasure("Rubin", "mRubin"),
        treasure("Urna", "mUrna"),
        treasure("Vaza", "mVaza"),
        {"Blocks", nullptr, {}, 0, nullptr, nullptr, nullptr, false},
        {"Untagged", nullptr, {}, 0, nullptr, nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        start();
        // Distinct counters before the pickup, so that a wrong key shows.
        for (size_t i = 0; i < std::size(kCounters); ++i) keys::setInt(*kCounters[i], int(10 * (i + 1)));
        const bool before = row.state && row.state();
        engine::GameObject* item = eng.createObject("Item");
        item->setTag(row.tag);
        const uint64_t id = item->id();
        const engine::Vec3 p = heroPos();
        pickup()->absorb(*item);

        // The effect, where the row puts it, with the hero's rotation.
        const auto fx = effects();
        if (row.effect) {
            ASSERT_EQ(fx.size(), 1u);
            EXPECT_EQ(fx[0]->name(), std::string("fx:") + row.effect);
            const engine::Vec3 at = fx[0]->transform().position();
            EXPECT_NEAR(glm::distance(at, p + row.offset), 0.0, 1e-6);
        } else {
            EXPECT_TRUE(fx.empty());
        }
        EXPECT_EQ(GameControll::coin, row.coins);
        if (row.state) {
            EXPECT_FALSE(before);
            EXPECT_TRUE(row.state());
        }
        for (size_t i = 0; i < std::size(kCounters); ++i) {
            const bool mine = row.counter && std::string(kCounters[i]->name) == row.counter;
            EXPECT_EQ(keys::getInt(*kCounters[i]), int(10 * (i + 1)) + (mine ? 1 : 0)) << kCounters[i]->name;
        }
        EXPECT_EQ(sounds("Coin"), row.sound && std::string(row.sound) == "Coin" ? 1 : 0);
        EXPECT_EQ(sounds("Power"), row.sound && std::string(row.sound) == "Power" ? 1 : 0);
        if (row.treasureIcon) {
            EXPECT_EQ(game::treasureEffectMaterial()->mainTexture(), game::treasureIcon(row.tag));
        }
        // Picked objects go at the end of the frame; others stay.
        frame();
        EXPECT_EQ(eng.findById(id) == nullptr, row.sound != nullptr);
    }
}

TEST_F(PickupTableTest, TheCountersAreMadeAtStartAndExistingOnesKept) {
    keys::setInt(keys::mGold, 7);
    keys::setInt(keys::mLamp, 3);
    start();
    for (const game::SavedKey* k : kCounters) EXPECT_TRUE(keys::has(*k)) << k->name;
    EXPECT_EQ(keys::getInt(keys::mGold), 7);
    EXPECT_EQ(keys::getInt(keys::mLamp), 3);
    EXPECT_EQ(keys::getInt(keys::mVaza), 0);
}

TEST_F(PickupTableTest, TheStartClearsDoubleCoinsLeftFromAnEarlierRun) {
    itemAbsorb::doubleCoin = true;
    itemAbsorb::cointimer = 4.0f;
    start();
    EXPECT_FALSE(itemAbsorb::doubleCoin);
    EXPECT_FLOAT_EQ(itemAbsorb::cointimer, 0.0f);
}

TEST_F(PickupTableTest, DoubleCoinsDoubleCoinsButNotTreasures) {
    start();
    auto take = [&](const char* tag) {
        engine::GameObject* o = eng.createObject(tag);
        o->setTag(tag);
        pickup()->absorb(*o);
        frame();
    };
    take("Coin");
    EXPECT_EQ(GameControll::coin, 1);
    take("Star");
    take("Coin");
    take("Coin");
    EXPECT_EQ(GameControll::coin, 5);
    take("Emerald");
    EXPECT_EQ(keys::getInt(keys::mEmerald), 1);
    // Once they run out, coins count one again.
    ASSERT_TRUE(until([] { return !itemAbsorb::doubleCoin; }, Controller::doubleCoinTime + 1.0));
    take("Coin");
    EXPECT_EQ(GameControll::coin, 6);
}

TEST_F(PickupTableTest, ASecondPowerUpAddsOneDurationAndNoSecondPanel) {
    // Three seconds into a 10-second power-up, a second one: the counter goes from 3 to -7,
    // so 17 seconds are left (the carpet's flight runs 3.1 s past its duration).
    struct Case {
        const char* tag;
        float* counter;
        std::function<bool()> on;
        engine::GameObject* itemAbsorb::*panel;
        double endsAfter;
    };
    const std::vector<Case> cases = {
        {"Magnet", &Controller::cM, [] { return Controller::iMagnet; }, &itemAbsorb::mPanel, 17.0},
        {"Bots", &Controller::cJ, [] { return Controller::doubleJump; }, &itemAbsorb::bPanel, 17.0},
        {"Star", &itemAbsorb::cointimer, [] { return itemAbsorb::doubleCoin; }, &itemAbsorb::sPanel, 17.0},
        {"Kover", &Controller::cF, [] { return Controller::iFly; }, &itemAbsorb::kPanel, 20.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        runtest::resetSharedRunState();
        start();
        ASSERT_FLOAT_EQ(Controller::magnetTime, 10.0f);
        auto take = [&] {
            engine::GameObject* o = eng.createObject(c.tag);
            o->setTag(c.tag);
            pickup()->absorb(*o);
        };
        take();
        frame();
        engine::GameObject* panel = pickup()->*c.panel;
        ASSERT_NE(panel, nullptr);
        seconds(3.0);
        const float before = *c.counter;
        EXPECT_NEAR(before, 3.0f, 2.0f / 60.0f);
        take();
        EXPECT_FLOAT_EQ(*c.counter, before - 10.0f);
        frame();
        EXPECT_EQ(pickup()->*c.panel, panel);
        EXPECT_EQ(pwListChildren(), 1u);
        const double from = eng.time().time;
        ASSERT_TRUE(until([&] { return !c.on(); }, 30.0));
        EXPECT_NEAR(eng.time().time - from, c.endsAfter - (before - 3.0f), 2.0 / 60.0);
    }
}

TEST_F(PickupTableTest, TheCarpetShowsNoEffectButSoundsThePowerUp) {
    start();
    engine::GameObject* carpet = place("Kover", 0.0, heroPos().z + 8.0);
    const uint64_t id = carpet->id();
    ASSERT_TRUE(until([&] { return eng.findById(id) == nullptr; }, 2.0));
    EXPECT_TRUE(Controller::iFly);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(sounds("Power"), 1);
    EXPECT_NE(pickup()->kPanel, nullptr);
}

TEST_F(PickupTableTest, AllTreasureEffectsShareOneMaterialShowingTheLastIcon) {
    start();
    for (const char* tag : {"Book", "Gold"}) {
        engine::GameObject* o = eng.createObject(tag);
        o->setTag(tag);
        pickup()->absorb(*o);
        frames(10);
    }
    const auto fx = effects();
    ASSERT_EQ(fx.size(), 2u);
    for (engine::GameObject* e : fx) {
        // It travels with the hero and is drawn with the shared material.
        EXPECT_EQ(e->transform().parent(), &hero()->transform());
        auto* r = e->getComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material, game::treasureEffectMaterial());
    }
    EXPECT_EQ(game::treasureEffectMaterial()->mainTexture(), game::treasureIcon("Gold"));
    // They go after their lifetime.
    seconds(game::kPickupEffectSeconds);
    EXPECT_TRUE(effects().empty());
}

TEST_F(PickupTableTest, TheLampRaisesTheFlagAfterItsCounter) {
    start();
    keys::setInt(keys::mLamp, 2);
    engine::GameObject* lamp = place("Lamp", 0.0, heroPos().z + 8.0);
    const uint64_t id = lamp->id();
    // The flag is raised at the pickup; the run's HUD, which showed no lamps since the count
    // was set behind its back, re-reads the count only then, and lowers the flag.
    EXPECT_EQ(engine::Ui::textOf(eng, "LampsPlateText"), "0");
    ASSERT_TRUE(until([&] { return eng.findById(id) == nullptr; }, 2.0));
    frames(1);
    EXPECT_EQ(engine::Ui::textOf(eng, "LampsPlateText"), "3");
    EXPECT_FALSE(itemAbsorb::getLamp);
    EXPECT_EQ(keys::getInt(keys::mLamp), 3);
}

} // namespace

namespace {

// The headless summary tells what the run collected.
TEST_F(PickupTableTest, TheSummaryListsCoinsPickupsTreasuresAndLamps) {
    start();
    game::keys::setInt(game::keys::mLamp, 4);
    for (const char* tag : {"Coin", "Coin", "Coin", "Magnet", "Star", "Gold", "Gold", "Urna", "Lamp"}) {
        engine::GameObject* o = eng.createObject(tag);
        o->setTag(tag);
        pickup()->absorb(*o);
        frame();
    }
    nlohmann::json summary;
    game::writeRunSummary(eng, summary);
    const nlohmann::json& got = summary["run"]["pickups"];
    EXPECT_EQ(got["coin"], 3);
    EXPECT_EQ(got["picked"], nlohmann::json({{"Coin", 3}, {"Magnet", 1}, {"Star", 1}, {"Gold", 2}, {"Urna", 1}, {"Lamp", 1}}));
    EXPECT_EQ(got["powerUps"], 2);
    EXPECT_EQ(got["treasures"]["mGold"], 2);
    EXPECT_EQ(got["treasures"]["mUrna"], 1);
    EXPECT_EQ(got["treasures"]["mVaza"], 0);
    EXPECT_EQ(got["lamps"], 5);
}

} // namespace

namespace {

// With four different upgrade levels a second pickup of a kind adds that kind's own duration:
// magnet level 1 (15 s), carpet level 2 (20 s), double coins level 3 (25 s), boots level 4 (30 s).
TEST_F(PickupTableTest, ASecondPowerUpAddsItsOwnLevelsDuration) {
    keys::setInt(keys::m_LvL, 1);
    keys::setInt(keys::k_LvL, 2);
    keys::setInt(keys::d_LvL, 3);
    keys::setInt(keys::b_LvL, 4);
    start();
    struct Case {
        const char* tag;
        float* counter;
        float duration;
    };
    const Case cases[] = {
        {"Magnet", &Controller::cM, 15.0f},
        {"Kover", &Controller::cF, 20.0f},
        {"Star", &itemAbsorb::cointimer, 25.0f},
        {"Bots", &Controller::cJ, 30.0f},
    };
    auto take = [&](const char* tag) {
        engine::GameObject* o = eng.createObject(tag);
        o->setTag(tag);
        pickup()->absorb(*o);
    };
    for (const Case& c : cases) take(c.tag);
    seconds(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const float before = *c.counter;
        EXPECT_NEAR(before, 2.0f, 2.0f / 60.0f);
        take(c.tag);
        EXPECT_FLOAT_EQ(*c.counter, before - c.duration);
    }
}

// The hero's capsule and its mover may both report the same pickable in one physics step:
// the second report finds it already taken and changes nothing.
TEST_F(PickupTableTest, APickableReportedTwiceInOneStepIsTakenOnce) {
    struct Case {
        const char* tag;
        int coins;
        const game::SavedKey* counter;
        const char* sound;
    };
    const Case cases[] = {
        {"Coin", 1, nullptr, "Coin"},
        {"Star", 0, nullptr, "Power"},
        {"Magnet", 0, nullptr, "Power"},
        {"Emerald", 0, &keys::mEmerald, "Power"},
        {"Lamp", 0, &keys::mLamp, "Power"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        start();
        engine::GameObject* item = eng.createObject("Item");
        item->setTag(c.tag);
        pickup()->absorb(*item);
        pickup()->absorb(*item);
        EXPECT_EQ(GameControll::coin, c.coins);
        if (c.counter) {
            EXPECT_EQ(keys::getInt(*c.counter), 1);
        }
        EXPECT_EQ(sounds(c.sound), 1);
        EXPECT_LE(effects().size(), 1u);
        EXPECT_EQ(pickup()->pickedCounts().at(c.tag), 1);
        // Not extended by the second report either.
        EXPECT_FLOAT_EQ(itemAbsorb::cointimer, 0.0f);
        EXPECT_FLOAT_EQ(Controller::cM, 0.0f);
        frame();
        EXPECT_EQ(eng.findById(item->id()), nullptr);
    }
}

} // namespace
