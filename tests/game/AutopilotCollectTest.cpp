// The bot collects: on a street of small test stretches with coin lines and prizes in lanes
// other than the hero's, it moves over for them when that is safe, and still survives.
#include "PickupSceneFixture.h"
#include "game/run/Autopilot.h"
#include "game/run/AutopilotPanels.h"
#include "game/run/ObRandom.h"
#include "game/run/RunSummary.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

using game::Controller;
using game::GameControll;

// Lanes at -2.5, 0, 2.5; stretches 49.65 long.
struct Layout {
    double wallLane;  // a tall wall across this lane (change lane)
    double wallZ;
    double coinLane;  // a line of coins
    double prizeLane; // a treasure
    const char* prize;
};

engine::Template stretchOf(engine::Template floor, Layout l) {
    return [floor, l](engine::Engine& e) {
        engine::GameObject* seg = floor(e);
        engine::GameObject* wall = e.createObject("Wall", seg);
        wall->setTag("Blocks");
        wall->transform().setLocalPosition(engine::Vec3(l.wallLane, 3.0, l.wallZ));
        wall->addComponent<engine::BoxCollider>()->size = engine::Vec3(2.2, 6.0, 1.0);
        auto* chooser = e.createObject("Chooser", seg)->addComponent<game::ObRandom>();
        engine::GameObject* line = e.createObject("CoinLine", &chooser->gameObject());
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* c = game::buildPickup(e, "Coin");
            c->transform().setParent(&line->transform(), false);
            c->transform().setLocalPosition(engine::Vec3(l.coinLane, 0.0, 8.0 + 3.0 * i));
        }
        line->setActive(false);
        chooser->coinLine.push_back(line);
        // Always a prize: every slot holds the same one.
        for (int i = 0; i < 25; ++i) {
            engine::GameObject* slot = game::buildPickup(e, l.prize);
            slot->transform().setParent(&chooser->gameObject().transform(), false);
            slot->transform().setLocalPosition(engine::Vec3(l.prizeLane, 0.0, 44.0));
            slot->setActive(false);
            chooser->powerUp.push_back(slot);
        }
        return seg;
    };
}

class AutopilotCollectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override {
        runtest::resetSharedRunState();
        engine::PreferenceStore::instance().deleteAll();
        engine::Log::setStderr(true);
    }
};

TEST_F(AutopilotCollectTest, TheBotTakesTheCoinLanesAndPrizesAndSurvives) {
    for (uint64_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Engine e;
        runtest::resetSharedRunState();
        engine::PreferenceStore::instance().deleteAll();
        e.random().setSeed(seed);
        game::GameSettings settings;
        settings.autopilot = true;
        game::registerGame(e, settings);
        e.loadSceneNow("main");
        // The bot plays on by itself: it never lets the hero die on purpose.
        for (auto* panels : e.componentsOfType<game::AutopilotPanels>()) panels->surrenderSeconds = 0.0;
        game::Generation* g = e.componentsOfType<game::Generation>().at(0);
        const engine::Template floor = g->floorPref;
        // Each lane a coin line or prize is in can be reached without passing a wall.
        g->obstraclePrefs = {stretchOf(floor, {0.0, 30.0, -2.5, -2.5, "Gold"}), stretchOf(floor, {-2.5, 20.0, 2.5, 0.0, "Book"}),
                             stretchOf(floor, {2.5, 35.0, 0.0, -2.5, "Vaza"})};
        // Stretches the hero has run past, and whether each showed a prize.
        std::map<uint64_t, bool> passed;
        for (int f = 0; f < 60 * 40; ++f) {
            e.input().beginFrame();
            e.runFrame(1.0 / 60.0);
            ASSERT_FALSE(Controller::iDie) << "at " << e.time().time << " s";
            const double heroZ = e.componentsOfType<Controller>().at(0)->transform().position().z;
            for (engine::GameObject* st : g->obstracles)
                if (auto* c = st->getComponentInChildren<game::ObRandom>(); c && st->transform().position().z + 46.0 < heroZ)
                    passed[st->id()] = c->chosenPowerUp >= 0;
        }
        nlohmann::json summary;
        game::writeRunSummary(e, summary);
        const nlohmann::json& got = summary["run"]["pickups"];
        // Forty seconds pass a couple of dozen stretches of 8 coins, a third of them with a prize.
        int shownPrizes = 0;
        for (auto [id, prize] : passed) shownPrizes += prize ? 1 : 0;
        ASSERT_GT(passed.size(), 15u);
        ASSERT_GT(shownPrizes, 3);
        // Most coins and prizes of the stretches passed, though most lie in another lane than
        // the one the hero is in when it first sees them.
        EXPECT_GE(GameControll::coin, 0.75 * 8.0 * passed.size()) << got.dump();
        const int prizes = got["treasures"]["mGold"].get<int>() + got["treasures"]["mBook"].get<int>() + got["treasures"]["mVaza"].get<int>();
        EXPECT_GE(prizes, 0.5 * shownPrizes) << got.dump();
        EXPECT_EQ(got["coin"].get<int>(), GameControll::coin);
    }
}

} // namespace

namespace {

// What the bot counts in each lane: coins 1, prizes more; coins nothing under the magnet;
// only what lies in the range asked for and on the street.
TEST(AutopilotPickupWorth, CountsWhatEachLaneShowsAhead) {
    engine::Log::setStderr(false);
    runtest::resetSharedRunState();
    engine::PreferenceStore::instance().deleteAll();
    engine::Engine e;
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(e, settings);
    e.loadSceneNow("main");
    // The bot plays on by itself: it never lets the hero die on purpose.
    for (auto* panels : e.componentsOfType<game::AutopilotPanels>()) panels->surrenderSeconds = 0.0;
    game::Generation* g = e.componentsOfType<game::Generation>().at(0);
    g->obstraclePrefs = {g->floorPref};
    e.runFrame(1.0 / 60.0);
    const double z = e.componentsOfType<Controller>().at(0)->transform().position().z;
    // A stretch of our own in the generator's list: three coins in the left lane (one of
    // them high, at flight height), a treasure on the right, a hidden coin in the middle.
    engine::GameObject* seg = e.createObject("Stretch");
    seg->transform().setPosition(engine::Vec3(0.0, 0.0, z));
    auto* chooser = e.createObject("Chooser", seg)->addComponent<game::ObRandom>();
    engine::GameObject* line = e.createObject("Line", &chooser->gameObject());
    for (double ahead : {10.0, 20.0, 70.0}) {
        engine::GameObject* coin = game::buildPickup(e, "Coin");
        coin->transform().setParent(&line->transform(), false);
        coin->transform().setLocalPosition(engine::Vec3(-2.5, 0.0, ahead));
    }
    engine::GameObject* high = game::buildPickup(e, "Coin");
    high->transform().setParent(&line->transform(), false);
    high->transform().setLocalPosition(engine::Vec3(-2.5, 29.0, 15.0));
    engine::GameObject* hidden = game::buildPickup(e, "Coin");
    hidden->transform().setParent(&line->transform(), false);
    hidden->transform().setLocalPosition(engine::Vec3(0.0, 0.0, 12.0));
    hidden->setActive(false);
    engine::GameObject* gold = game::buildPickup(e, "Gold");
    gold->transform().setParent(&chooser->gameObject().transform(), false);
    gold->transform().setLocalPosition(engine::Vec3(2.5, 0.0, 30.0));
    line->setActive(false);
    gold->setActive(false);
    chooser->coinLine = {line};
    chooser->powerUp = {gold};
    g->obstracles.push_back(seg);
    game::Autopilot* bot = e.componentsOfType<game::Autopilot>().at(0);
    // The chooser shows its one line; the treasure is shown as if drawn.
    e.runFrame(1.0 / 60.0);
    ASSERT_TRUE(line->activeSelf());
    gold->setActive(true);
    chooser->shownPowerUpId = gold->id();
    seg->transform().setPosition(engine::Vec3(0.0, 0.0, e.componentsOfType<Controller>().at(0)->transform().position().z));
    struct Case {
        bool magnet;
        int lane;
        double from, to;
        double worth;
    };
    for (const Case& c : {Case{false, 0, 0.0, 60.0, 2.0}, Case{false, 0, 0.0, 80.0, 3.0}, Case{false, 0, 15.0, 60.0, 1.0},
                          Case{false, 1, 0.0, 100.0, 0.0}, Case{false, 2, 0.0, 60.0, game::Autopilot::kPrizeWorth},
                          Case{false, 2, 0.0, 29.0, 0.0}, Case{true, 0, 0.0, 80.0, 0.0},
                          Case{true, 2, 0.0, 60.0, game::Autopilot::kPrizeWorth}}) {
        SCOPED_TRACE(testing::Message() << "lane " << c.lane << " from " << c.from << " to " << c.to << " magnet " << c.magnet);
        Controller::iMagnet = c.magnet;
        EXPECT_DOUBLE_EQ(bot->pickupWorth(c.lane, c.from, c.to), c.worth);
    }
    runtest::resetSharedRunState();
    engine::Log::setStderr(true);
}

} // namespace

namespace {

// A floor stretch whose only pickables are a row of air coins in one lane.
engine::Template airStretch(engine::Template floor, double lane) {
    return [floor, lane](engine::Engine& e) {
        engine::GameObject* seg = floor(e);
        auto* chooser = e.createObject("Chooser", seg)->addComponent<game::ObRandom>();
        chooser->coinLine.push_back(e.createObject("NoCoins", &chooser->gameObject()));
        chooser->coinLine.back()->setActive(false);
        engine::GameObject* air = e.createObject("AirCoins", &chooser->gameObject());
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* c = game::buildPickup(e, "Coin");
            c->transform().setParent(&air->transform(), false);
            c->transform().setLocalPosition(engine::Vec3(lane, 29.0, 10.0 + 5.0 * i));
        }
        air->setActive(false);
        chooser->airCoin = air;
        return seg;
    };
}

TEST(AutopilotFlight, TheBotFliesToTheLanesOfTheAirCoins) {
    engine::Log::setStderr(false);
    runtest::resetSharedRunState();
    engine::PreferenceStore::instance().deleteAll();
    // The longest carpet: 35 seconds.
    game::keys::setInt(game::keys::k_LvL, 5);
    engine::Engine e;
    e.random().setSeed(9);
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(e, settings);
    e.loadSceneNow("main");
    // The bot plays on by itself: it never lets the hero die on purpose.
    for (auto* panels : e.componentsOfType<game::AutopilotPanels>()) panels->surrenderSeconds = 0.0;
    game::Generation* g = e.componentsOfType<game::Generation>().at(0);
    g->obstraclePrefs = {airStretch(g->floorPref, -2.5), airStretch(g->floorPref, 2.5), airStretch(g->floorPref, 0.0)};
    e.runFrame(1.0 / 60.0);
    Controller::iFly = true;
    int shown = 0;
    std::map<uint64_t, int> seen;
    for (int f = 0; f < 60 * 25; ++f) {
        e.input().beginFrame();
        e.runFrame(1.0 / 60.0);
        ASSERT_TRUE(Controller::iFly);
        // Stretches whose air coins were on and that the hero has passed.
        const double heroZ = e.componentsOfType<Controller>().at(0)->transform().position().z;
        for (engine::GameObject* st : g->obstracles)
            if (auto* c = st->getComponentInChildren<game::ObRandom>(); c && c->airCoin && c->airCoin->activeSelf())
                seen[st->id()] = st->transform().position().z + 36.0 < heroZ ? 6 : 0;
    }
    for (auto [id, n] : seen) shown += n;
    // Most of the air coins of the stretches passed.
    ASSERT_GT(shown, 90);
    EXPECT_GE(GameControll::coin, 0.8 * shown) << GameControll::coin << " of " << shown;
    runtest::resetSharedRunState();
    engine::Log::setStderr(true);
}

} // namespace
