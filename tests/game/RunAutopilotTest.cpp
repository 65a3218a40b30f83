// The bot plays the real run through synthetic finger drags.
#include "RunSceneFixture.h"
#include "game/run/Autopilot.h"

#include <nlohmann/json.hpp>

#include <set>

namespace {

using game::Controller;

class RunAutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
    }
    void TearDown() override { engine::Log::setStderr(true); }

    // Opens "main" with the bot playing, on a fresh shared run state.
    static void startBotRun(engine::Engine& eng, uint64_t seed) {
        runtest::resetSharedRunState();
        eng.random().setSeed(seed);
        game::GameSettings settings;
        settings.autopilot = true;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
    }
};

TEST_F(RunAutopilotTest, EveryDragIsReadAsOneSwipeAndTheBotDodgesForAWhile) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Engine eng;
        startBotRun(eng, seed);
        int dispatched = 0;
        std::set<float> lanes;
        bool jumped = false, rolled = false;
        for (int f = 0; f < 60 * 20; ++f) {
            eng.input().beginFrame();
            eng.runFrame(1.0 / 60.0);
            Controller* hero = eng.componentsOfType<Controller>().at(0);
            if (hero->direction != game::SwipeDirection::Null) ++dispatched;
            lanes.insert(hero->curPosition);
            jumped = jumped || Controller::iJump;
            rolled = rolled || hero->iRoll;
            ASSERT_FALSE(Controller::iDie) << "seed " << seed << " at " << eng.time().time << " s";
        }
        nlohmann::json bot;
        eng.componentsOfType<game::Autopilot>().at(0)->describe(bot);
        // Each drag the bot made became exactly one dispatched swipe (a drag still under way
        // at the end may not be read yet).
        EXPECT_GT(dispatched, 5) << "seed " << seed;
        EXPECT_LE(bot["swipes"].get<int>() - dispatched, 1) << "seed " << seed;
        EXPECT_GE(bot["swipes"].get<int>(), dispatched) << "seed " << seed;
        EXPECT_GE(lanes.size(), 2u) << "seed " << seed;
        EXPECT_TRUE(jumped || rolled) << "seed " << seed;
    }
}

TEST_F(RunAutopilotTest, ItReadsTheKindsOfObstacleInALane) {
    runtest::resetSharedRunState();
    engine::Engine eng;
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(eng, settings);
    eng.loadSceneNow("main");
    game::Generation* g = eng.componentsOfType<game::Generation>().at(0);
    g->obstraclePrefs = {g->floorPref};
    eng.runFrame(1.0 / 60.0);
    game::Autopilot* bot = eng.componentsOfType<game::Autopilot>().at(0);
    const double z = eng.componentsOfType<Controller>().at(0)->transform().position().z;
    auto block = [&](double x, double front, double bottom, double top) {
        engine::GameObject* o = eng.createObject("TestBlock");
        o->setTag("Blocks");
        o->transform().setPosition(engine::Vec3(x, (bottom + top) / 2.0, front + 0.5));
        o->addComponent<engine::BoxCollider>()->size = engine::Vec3(2.2, top - bottom, 1.0);
    };
    block(-2.5, z + 20.0, 0.0, 2.2);  // a crate to jump over
    block(0.0, z + 25.0, 1.2, 6.0);   // a banner to roll under
    block(2.5, z + 30.0, 0.0, 10.0);  // a wall to go round
    eng.runFrame(1.0 / 60.0);
    const game::Autopilot::Kind expected[] = {game::Autopilot::Kind::JumpOver, game::Autopilot::Kind::RollUnder,
                                              game::Autopilot::Kind::Wall};
    for (int lane = 0; lane < 3; ++lane) {
        const game::Autopilot::LaneView v = bot->readLane(lane);
        EXPECT_EQ(v.kind, expected[lane]) << "lane " << lane;
        EXPECT_NEAR(v.distance, 20.0 + 5.0 * lane, 1.0) << "lane " << lane;
    }
}

// At the top speed, three jump-overs 30 apart: a full jump lasts too long for the next one,
// so the plan counts on coming down fast once clear of each.
TEST_F(RunAutopilotTest, QuickJumpsFitByDroppingFastInBetween) {
    using game::Autopilot;
    const double v = 76.0;
    std::vector<Autopilot::Obstacle> row;
    for (double front : {20.0, 50.0, 80.0}) row.push_back({Autopilot::Kind::JumpOver, front, front + 1.3});
    const Autopilot::Plan p = Autopilot::plan(row, v, 0.0, 0.0, -1.0);
    ASSERT_TRUE(p.fits);
    ASSERT_EQ(p.moves.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // Read while the obstacle's front is 0.06 to 0.57 s ahead: the jump clears it.
        const double arrive = row[k].distance / v;
        EXPECT_GE(p.moves[k].at, arrive - 0.57) << k;
        EXPECT_LE(p.moves[k].at, arrive - 0.06) << k;
        // Sooner after the last jump than its landing by itself (0.667 s) would allow.
        if (k > 0) {
            EXPECT_LT(p.moves[k].at - p.moves[k - 1].at, 0.667) << k;
        }
    }
}

// A roll refuses every down swipe until it ends, a jump out of it included: two jump-overs a
// fast drop apart, the first not before 0.3 s, fit only by dropping fast in between; while a
// roll runs past the moment that drop would be read they do not fit, once it has ended by then
// they fit as before.
TEST_F(RunAutopilotTest, NoFastDropIsPlannedWhileARollRefusesIt) {
    using game::Autopilot;
    const double v = 40.0;
    const std::vector<Autopilot::Obstacle> row = {{Autopilot::Kind::JumpOver, 15.0, 16.3}, {Autopilot::Kind::JumpOver, 38.0, 39.3}};
    // The drop is read two frames after the hero is clear of the first jump-over.
    const double drop = (row[0].back + 0.6) / v + 2.0 / 60.0;
    const Autopilot::Plan free = Autopilot::plan(row, v, 0.3, 0.3, -1.0);
    ASSERT_TRUE(free.fits);
    ASSERT_EQ(free.moves.size(), 2u);
    EXPECT_LT(free.moves[1].at - free.moves[0].at, 0.667) << "sooner than a landing by itself";
    EXPECT_FALSE(Autopilot::plan(row, v, 0.3, 0.3, -1.0, {}, 0.5, 10.0).fits);
    EXPECT_FALSE(Autopilot::plan(row, v, 0.3, 0.3, -1.0, {}, 0.5, drop + 0.01).fits);
    EXPECT_TRUE(Autopilot::plan(row, v, 0.3, 0.3, -1.0, {}, 0.5, drop - 0.01).fits);
}

// A down swipe read once the hero has landed starts a roll, and a roll refuses the drop the
// next jump may need: a hero two frames above the street with a jump-over ahead lands and jumps
// it without rolling first.
TEST_F(RunAutopilotTest, NoFastDropIsSwipedAFrameBeforeTheLanding) {
    engine::Engine eng;
    startBotRun(eng, 1);
    game::Generation* g = eng.componentsOfType<game::Generation>().at(0);
    g->obstraclePrefs = {g->floorPref};
    for (int f = 0; f < 30; ++f) eng.runFrame(1.0 / 60.0);
    Controller* hero = eng.componentsOfType<Controller>().at(0);
    ASSERT_FALSE(Controller::iDie);
    const engine::Vec3 p = hero->transform().position();
    // Falling fast, two frames from the street; a crate 0.45 s ahead (its jump due soon after).
    hero->transform().setPosition(engine::Vec3(p.x, 0.9, p.z));
    hero->moveDirection.y = -30.0f;
    const double v = Controller::speed * 2.0 * hero->speedBonus;
    engine::GameObject* o = eng.createObject("TestBlock");
    o->setTag("Blocks");
    o->transform().setPosition(engine::Vec3(p.x, 1.1, p.z + v * 0.45 + 0.5));
    o->addComponent<engine::BoxCollider>()->size = engine::Vec3(2.2, 2.2, 1.0);
    bool rolled = false, jumped = false;
    for (int f = 0; f < 30 && !jumped; ++f) {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
        rolled = rolled || hero->iRoll;
        jumped = Controller::iJump;
    }
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(rolled) << "a down swipe made just before the landing turned into a roll";
    EXPECT_FALSE(Controller::iDie);
}

// At the top speed, on the real street of random segments, the bot gets through every
// pattern it meets: each is passable with the hero's own timing.
// The fastest a run goes: the speed it reaches after three hours of running.
TEST_F(RunAutopilotTest, TheStreetIsPassableAtTheFastestSpeedOfARun) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        engine::Engine eng;
        startBotRun(eng, seed);
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
        Controller* hero = eng.componentsOfType<Controller>().at(0);
        const float fastest = Controller::speedAfter(3.0 * 3600.0, hero->speedAddDistance);
        hero->speedAddDistance = 1e12f;
        Controller::speed = fastest;
        const double z0 = hero->transform().position().z;
        for (int f = 0; f < 60 * 16; ++f) {
            eng.input().beginFrame();
            eng.runFrame(1.0 / 60.0);
            ASSERT_FALSE(Controller::iDie) << "seed " << seed << " at " << eng.time().time << " s, "
                                           << hero->transform().position().z - z0 << " down the street";
        }
        // Some 900 units: a good eighteen segments.
        EXPECT_GT(hero->transform().position().z - z0, 850.0) << "seed " << seed;
    }
}

} // namespace
