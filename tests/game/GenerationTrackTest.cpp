// The endless street: start positions, the first two floor segments, recycling by
// three-dimensional distance, gap-free chains and the frame-rate guard.
#include "RunSceneFixture.h"

#include "game/art/StreetObstacles.h"

#include <cmath>
#include <list>
#include <vector>
#include <string>

namespace {

using game::Controller;
using runtest::RunScene;

class GenerationTrackTest : public RunScene {
protected:
    // Loads "main" with templates that name their copies, so the chains can be read.
    void loadNamed(bool clearStreet) {
        load(clearStreet);
        game::Generation* g = generation();
        auto named = [](engine::Template t, std::string name) {
            return engine::Template([t, name](engine::Engine& e) {
                engine::GameObject* o = t(e);
                o->setName(name);
                return o;
            });
        };
        g->floorPref = named(g->floorPref, "floor");
        for (auto& t : g->obstraclePrefs) t = named(t, "obstacle");
        for (auto& t : g->buildPrefs) t = named(t, "building");
    }
    // Checks the counts and that each chain lies end to end.
    void expectChains() {
        game::Generation* g = generation();
        ASSERT_EQ(g->buildings.size(), 7u);
        ASSERT_EQ(g->obstracles.size(), 4u);
        double last = 0;
        bool first = true;
        for (engine::GameObject* b : g->buildings) {
            const engine::Vec3 p = b->transform().position();
            EXPECT_EQ(p.x, 0.0);
            EXPECT_EQ(p.y, 0.0);
            if (!first) {
                EXPECT_NEAR(p.z - last, 37.0, 1e-6);
            }
            last = p.z;
            first = false;
        }
        first = true;
        for (engine::GameObject* o : g->obstracles) {
            const double z = o->transform().position().z;
            if (!first) {
                EXPECT_NEAR(z - last, 49.65, 1e-5);
            }
            last = z;
            first = false;
        }
    }
};

TEST_F(GenerationTrackTest, TheStreetStartsFarBackWithTwoFloorSegments) {
    loadNamed(false);
    frame();
    game::Generation* g = generation();
    // Placed at the start, then one frame of running.
    EXPECT_GT(heroPos().z, -99000.0);
    EXPECT_LT(heroPos().z, -99000.0 + 1.0);
    expectChains();
    EXPECT_DOUBLE_EQ(g->buildings.front()->transform().position().z, -99000.0);
    EXPECT_NEAR(g->buildings.back()->transform().position().z, -98778.0, 1e-6);
    const double expectedOb[] = {-99000.0, -98950.35, -98900.70, -98851.05};
    const char* expectedName[] = {"floor", "floor", "obstacle", "obstacle"};
    int i = 0;
    for (engine::GameObject* o : g->obstracles) {
        EXPECT_NEAR(o->transform().position().z, expectedOb[i], 1e-4);
        EXPECT_EQ(o->name(), expectedName[i]);
        ++i;
    }
}

TEST_F(GenerationTrackTest, RecyclingKeepsElevenSegmentsEndToEndAndNeverUsesTheFloorAgain) {
    loadNamed(true);
    game::Generation* g = generation();
    int replacedB = 0, replacedO = 0;
    frame();
    engine::GameObject* oldestB = g->buildings.front();
    engine::GameObject* oldestO = g->obstracles.front();
    for (int i = 0; i < 60 * 25; ++i) {
        frame();
        if (g->buildings.front() != oldestB) ++replacedB;
        if (g->obstracles.front() != oldestO) ++replacedO;
        oldestB = g->buildings.front();
        oldestO = g->obstracles.front();
        const engine::Vec3 h = heroPos();
        // The oldest origin is never farther behind than the chain's rule allows (plus one frame).
        const double step = Controller::speed * 2.0 * kFrame;
        ASSERT_LE(glm::distance(h, oldestB->transform().position()), 74.0 + step);
        ASSERT_LE(glm::distance(h, oldestO->transform().position()), 49.65 + step);
        ASSERT_EQ(g->buildings.size(), 7u);
        ASSERT_EQ(g->obstracles.size(), 4u);
    }
    expectChains();
    EXPECT_GT(replacedB, 10);
    EXPECT_GT(replacedO, 10);
    // The floor segments of the start are long gone; the test made every later one an obstacle copy.
    for (engine::GameObject* o : g->obstracles) EXPECT_EQ(o->name(), "obstacle");
}

TEST_F(GenerationTrackTest, NothingIsReplacedBeforeTheHeroIsFarEnough) {
    loadNamed(true);
    frame();
    game::Generation* g = generation();
    engine::GameObject* firstO = g->obstracles.front();
    engine::GameObject* firstB = g->buildings.front();
    ASSERT_TRUE(until([&] { return g->obstracles.front() != firstO; }, 5.0));
    // Replaced in the first frame the hero was more than 49.65 away (the frame's step behind).
    const double d = heroPos().z - (-99000.0);
    EXPECT_GT(d, 49.65);
    EXPECT_LT(d, 49.65 + Controller::speed * 2.0 * kFrame + 1e-6);
    EXPECT_EQ(g->buildings.front(), firstB);
    // The buildings go at twice their length: in the first frame past 74, not before.
    double lastBefore = 0.0;
    ASSERT_TRUE(until(
        [&] {
            if (g->buildings.front() != firstB) return true;
            lastBefore = heroPos().z - (-99000.0);
            return false;
        },
        8.0));
    const double db = heroPos().z - (-99000.0);
    EXPECT_GT(db, 74.0);
    EXPECT_LE(lastBefore, 74.0);
    EXPECT_LT(db - lastBefore, Controller::speed * 2.0 * kFrame + 1e-6);
    // And nothing but the oldest went.
    EXPECT_NEAR(g->buildings.front()->transform().position().z, -99000.0 + 37.0, 1e-6);
}

TEST_F(GenerationTrackTest, WhileFlyingTheDistanceIsMeasuredInThreeDimensions) {
    loadNamed(true);
    frames(5);
    Controller::iFly = true;
    game::Generation* g = generation();
    ASSERT_TRUE(until([] { return Controller::coinIsVisible; }, 3.0));
    // The first building segment, at -99000, goes when about 67.65 behind along z at height 30.
    engine::GameObject* oldestB = g->buildings.front();
    ASSERT_DOUBLE_EQ(oldestB->transform().position().z, -99000.0);
    ASSERT_LT(heroPos().z + 99000.0, 60.0);
    ASSERT_TRUE(until([&] { return g->buildings.front() != oldestB; }, 5.0));
    ASSERT_DOUBLE_EQ(heroPos().y, 30.0);
    const double behindB = heroPos().z + 99000.0;
    EXPECT_GT(behindB, std::sqrt(74.0 * 74.0 - 30.0 * 30.0));
    EXPECT_LT(behindB, 67.65 + Controller::speed * 4.0 * kFrame + 0.01);
    engine::GameObject* oldest = g->obstracles.front();
    ASSERT_TRUE(until([&] { return g->obstracles.front() != oldest; }, 5.0));
    // At height 30 the oldest origin goes when about 39.56 behind along z.
    const double behind = heroPos().z - g->obstracles.front()->transform().position().z + 49.65;
    EXPECT_GT(behind, std::sqrt(49.65 * 49.65 - 30.0 * 30.0));
    EXPECT_LT(behind, 39.56 + Controller::speed * 4.0 * kFrame + 0.01);
    expectChains();
}

TEST_F(GenerationTrackTest, AfterAJumpForwardTheChainsCatchUpOneSegmentPerFrame) {
    loadNamed(true);
    frames(5);
    game::Generation* g = generation();
    engine::Vec3 p = heroPos();
    // Still over the laid street, but two segments of each chain past what the rule allows.
    p.z += 120.0;
    hero()->transform().setPosition(p);
    const double oldestZ = g->obstracles.front()->transform().position().z;
    const double oldestB = g->buildings.front()->transform().position().z;
    frame();
    EXPECT_NEAR(g->obstracles.front()->transform().position().z - oldestZ, 49.65, 1e-4);
    EXPECT_NEAR(g->buildings.front()->transform().position().z - oldestB, 37.0, 1e-6);
    expectChains();
    frame();
    EXPECT_NEAR(g->obstracles.front()->transform().position().z - oldestZ, 2 * 49.65, 1e-4);
    EXPECT_NEAR(g->buildings.front()->transform().position().z - oldestB, 2 * 37.0, 1e-6);
    frames(5);
    expectChains();
    EXPECT_LE(heroPos().z - g->obstracles.front()->transform().position().z, 49.65);
    EXPECT_LE(heroPos().z - g->buildings.front()->transform().position().z, 74.0);
}

TEST_F(GenerationTrackTest, EveryTemplateOfAChainCanBeDrawnForItsNewSegments) {
    load(true);
    frame();
    game::Generation* g = generation();
    // Plain floors under distinct names, so that nothing on the street draws a number.
    auto named = [](engine::Template t, std::string name) {
        return engine::Template([t, name](engine::Engine& e) {
            engine::GameObject* o = t(e);
            o->setName(name);
            return o;
        });
    };
    const engine::Template floor = g->floorPref;
    g->obstraclePrefs = {named(floor, "o0"), named(floor, "o1"), named(floor, "o2")};
    g->buildPrefs = {named(g->buildPrefs[0], "b0"), named(g->buildPrefs[0], "b1")};
    struct Chain {
        std::list<engine::GameObject*>* segments;
        float* otherLength; // the other chain's length, made huge so that it waits meanwhile
        std::vector<int> draws;
        const char* prefix;
    };
    const float buildLength = g->buildLength, obstacleLength = g->obstracleLength;
    for (Chain c : {Chain{&g->obstracles, &g->buildLength, {2, 0, 1, 2}, "o"},
                    Chain{&g->buildings, &g->obstracleLength, {1, 0, 1}, "b"}}) {
        g->buildLength = buildLength;
        g->obstracleLength = obstacleLength;
        *c.otherLength = 1e7f;
        for (int draw : c.draws) {
            forceDraws({draw});
            engine::GameObject* newest = c.segments->back();
            ASSERT_TRUE(until([&] { return c.segments->back() != newest; }, 5.0)) << c.prefix << draw;
            EXPECT_EQ(c.segments->back()->name(), c.prefix + std::to_string(draw));
            EXPECT_EQ(eng.random().forcedLeft(), 0u);
        }
    }
}

TEST_F(GenerationTrackTest, TheFrameRateGuardRoundsHighTargetsToSixty) {
    load(true);
    frame();
    struct Case {
        int limit;
        int after;
    };
    for (const Case c : {Case{30, 30}, Case{54, 54}, Case{55, 60}, Case{59, 60}, Case{60, 60}, Case{144, 60}}) {
        camera()->FPSLimit = c.limit;
        frame();
        EXPECT_EQ(eng.time().targetFrameRate, c.after) << c.limit;
    }
}

// The developer's look at one stretch: after the opening floor the run lays that stretch only;
// a number that names no stretch leaves the street whole.
TEST(GenerationOneStretchTest, TheRunLaysOnlyTheChosenStretch) {
    struct Case {
        int only;
        size_t prefs;
    };
    for (const Case c : {Case{14, 1}, Case{0, 1}, Case{game::kObstacleVariants - 1, 1}, Case{-1, size_t(game::kObstacleVariants)},
                         Case{game::kObstacleVariants, size_t(game::kObstacleVariants)}}) {
        SCOPED_TRACE(c.only);
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        engine::Engine eng;
        game::GameSettings settings;
        settings.onlyStretch = c.only;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
        game::Generation* g = eng.componentsOfType<game::Generation>().at(0);
        ASSERT_EQ(g->obstraclePrefs.size(), c.prefs);
        if (c.prefs != 1) continue;
        const std::string name = "ObstacleSegment" + std::to_string(c.only);
        EXPECT_EQ(eng.instantiate(g->obstraclePrefs.front(), engine::Vec3(0.0, 0.0, 5000.0), engine::identityQuat())->name(), name);
        std::vector<std::string> laid;
        for (engine::GameObject* o : g->obstracles) laid.push_back(o->name());
        EXPECT_EQ(laid, (std::vector<std::string>{"FloorSegment", "FloorSegment", name, name}));
        engine::PreferenceStore::instance().deleteAll();
    }
    engine::Log::setStderr(true);
}

} // namespace
