// The bot on streets laid by hand: coming down from a carpet flight onto whatever follows it,
// changing lanes past tall obstacles, carpets that would lift the hero into what stands right
// after them; and on every stretch of the real street over and over.
#include "RunSceneFixture.h"
#include "game/art/Pickups.h"
#include "game/art/StreetObstacles.h"
#include "game/run/Autopilot.h"
#include "game/run/ObRandom.h"
#include "game/scenes/StretchPickups.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::Controller;

// One obstacle laid across lanes: centre x, width, bottom and top, and its front's distance.
struct Piece {
    double x;
    double width;
    double bottom;
    double top;
    double ahead;
    double depth = 1.0;
};

class AutopilotLayoutsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    // The hero's speed for these runs: forward 51.2 a second on the ground, twice that flying.
    static constexpr float kSpeed = 25.6f;

    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override { engine::Log::setStderr(true); }

    // A fresh run on a street of plain floor, at a steady speed, with the bot playing.
    void start(float speed = kSpeed, int onlyStretch = -1) {
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        eng_ = std::make_unique<engine::Engine>();
        engine::Engine& eng = *eng_;
        game::GameSettings settings;
        settings.autopilot = true;
        settings.autopilotMeasure = true;
        settings.onlyStretch = onlyStretch;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        game::Generation* g = eng.componentsOfType<game::Generation>().at(0);
        if (onlyStretch >= 0) {
            frame();
            hero()->speedAddDistance = 1e12f;
            Controller::speed = speed;
            return;
        }
        // Plain floor, each stretch with its (empty) chooser of pickups as the street has.
        g->floorPref = game::withStretchPickups({g->floorPref}).at(0);
        g->obstraclePrefs = {g->floorPref};
        frame();
        hero()->speedAddDistance = 1e12f;
        Controller::speed = speed;
        // Clear the two floor segments' worth of street the run begins with.
        seconds(0.5);
    }

    void frame() {
        eng_->input().beginFrame();
        eng_->runFrame(kFrame);
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
    }
    Controller* hero() { return eng_->componentsOfType<Controller>().at(0); }

    void lay(const Piece& p, double fromZ) {
        engine::GameObject* o = eng_->createObject("TestBlock");
        o->setTag("Blocks");
        o->transform().setPosition(engine::Vec3(p.x, (p.bottom + p.top) / 2.0, fromZ + p.ahead + p.depth / 2.0));
        o->addComponent<engine::BoxCollider>()->size = engine::Vec3(p.width, p.top - p.bottom, p.depth);
    }

    // Starts a carpet flight, runs until a second before it ends, lays the pieces at their
    // distances past the place where it ends, and runs on; returns what went wrong, or "".
    std::string flyInto(const std::vector<Piece>& pieces, double runOn = 3.0) {
        Controller::iFly = true;
        Controller::cF = Controller::flyTime - 1.0f;
        while (Controller::flyTime + 3.1f - Controller::cF > 1.0f) frame();
        const double left = Controller::flyTime + 3.1 - Controller::cF;
        const double endZ = hero()->transform().position().z + left * Controller::speed * 4.0;
        // A hanging obstacle never stands where two floor pieces meet (a rolling hero loses
        // the ground there for a moment): move the layout on until none does.
        const double segment = 49.65, streetStart = -99000.0;
        double shift = 0.0;
        auto nearSeam = [&](double z) {
            const double along = std::fmod(z - streetStart, segment);
            return along < 4.0 || along > segment - 4.0;
        };
        for (bool again = true; again; shift += again ? 1.0 : 0.0) {
            again = false;
            for (const Piece& p : pieces)
                if (p.bottom > 0.0 && nearSeam(endZ + shift + p.ahead)) again = true;
        }
        for (const Piece& p : pieces) lay(p, endZ + shift);
        bool landed = false;
        for (int i = 0; i < static_cast<int>((left + runOn) * 60.0); ++i) {
            frame();
            if (Controller::iDie)
                return "died " + std::to_string(hero()->transform().position().z - endZ) + " past the flight's end";
            landed = landed || (!Controller::iFly && hero()->controller->isGrounded());
        }
        if (!landed) return "never landed";
        return "";
    }

    // Puts the hero in a lane at once, as if it had run there all along.
    void placeIn(int lane) {
        hero()->curPosition = -2.5f + 2.5f * lane;
        engine::Vec3 p = hero()->transform().position();
        p.x = hero()->curPosition;
        hero()->transform().setPosition(p);
        seconds(0.2);
    }
    // Lays the pieces at their distances ahead of the hero and runs on; returns what went
    // wrong, or "".
    std::string runInto(const std::vector<Piece>& pieces, double runOn = 2.5) {
        const double z = hero()->transform().position().z;
        for (const Piece& p : pieces) lay(p, z);
        for (int i = 0; i < static_cast<int>(runOn * 60.0); ++i) {
            frame();
            if (Controller::iDie)
                return "died " + std::to_string(hero()->transform().position().z - z) + " on, at x " +
                       std::to_string(hero()->transform().position().x);
        }
        return "";
    }

    // Shows a carpet power-up in a lane, this far ahead of the hero, as a stretch shows one.
    void showCarpet(int lane, double ahead) {
        const double z = hero()->transform().position().z + ahead;
        engine::GameObject* stretch = nullptr;
        for (engine::GameObject* s : eng_->componentsOfType<game::Generation>().at(0)->obstracles)
            if (s->transform().position().z <= z) stretch = s;
        ASSERT_NE(stretch, nullptr);
        auto* chooser = stretch->getComponent<game::ObRandom>();
        ASSERT_NE(chooser, nullptr);
        engine::GameObject* carpet = game::buildPickup(*eng_, "Kover", stretch);
        carpet->transform().setPosition(engine::Vec3(-2.5 + 2.5 * lane, 0.0, z));
        chooser->shownPowerUpId = carpet->id();
    }

    std::unique_ptr<engine::Engine> eng_;
};

// Carpets hung across the whole street and low fences, alone and in pairs, at distances
// from right after the flight's end to well past the landing: the bot passes over what it
// can in the air and drops fast to land in time for the rest.
TEST_F(AutopilotLayoutsTest, AfterAFlightTheHeroComesDownClearOfWhatFollows) {
    const auto carpet = [](double ahead) { return Piece{0.0, 7.8, 1.2, 4.25, ahead}; };
    const auto fence = [](double ahead) { return Piece{0.0, 7.3, 0.0, 2.2, ahead}; };
    std::vector<std::vector<Piece>> layouts = {
        {carpet(5)},  {carpet(15)}, {carpet(25)}, {carpet(30)}, {carpet(35)}, {carpet(40)},
        {carpet(45)}, {carpet(50)}, {carpet(55)}, {carpet(60)}, {carpet(70)},
        {fence(10)},  {fence(30)},  {fence(45)},  {fence(52)},  {fence(60)},
        {carpet(35), fence(70)},    {fence(40), carpet(85)},    {carpet(20), carpet(70)},
    };
    // Around where the hero comes down by itself, a metre apart.
    for (double ahead = 40.0; ahead <= 80.0; ahead += 1.0) {
        layouts.push_back({fence(ahead)});
        layouts.push_back({carpet(ahead)});
    }
    // At a slow speed, at the speed of the test's other runs and at the fastest a run reaches
    // in three hours.
    const float fastest = Controller::speedAfter(3.0 * 3600.0, 2.5f);
    for (float speed : {12.4f, kSpeed, fastest}) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            start(speed);
            EXPECT_EQ(flyInto(layouts[i]), "") << "speed " << speed << ", layout " << i << " (first piece "
                                               << layouts[i][0].ahead << " ahead)";
        }
    }
}

// Long tall stalls in two lanes where the hero comes down, a carpet across the street after
// them: the bot comes down in the free lane and under the carpet.
TEST_F(AutopilotLayoutsTest, AfterAFlightTheHeroComesDownInTheFreeLane) {
    for (int free = 0; free < 3; ++free) {
        start();
        std::vector<Piece> pieces;
        for (int lane = 0; lane < 3; ++lane)
            if (lane != free) pieces.push_back({-2.5 + 2.5 * lane, 2.2, 0.0, 10.5, 42.0, 14.0});
        pieces.push_back({0.0, 7.8, 1.2, 4.25, 80.0});
        EXPECT_EQ(flyInto(pieces), "") << "free lane " << free;
        EXPECT_EQ(hero()->curPosition, -2.5f + 2.5f * free) << "free lane " << free;
    }
}

// The lane the hero runs in is closed farther on and the way to the far side lane leads
// through a tall stall close ahead: the bot waits for the stall to pass before it crosses,
// from either side, however close the stall stands.
TEST_F(AutopilotLayoutsTest, TwoLanesOverAreCrossedOnlyOnceTheMiddleLaneIsClear) {
    for (int from : {0, 2}) {
        for (double stall : {12.5, 13.5, 15.0, 17.0, 20.0}) {
            start();
            placeIn(from);
            const double fromX = -2.5 + 2.5 * from;
            const std::vector<Piece> pieces = {{0.0, 2.2, 0.0, 10.5, stall, 5.0}, {fromX, 2.2, 0.0, 10.5, 62.0, 5.0}};
            EXPECT_EQ(runInto(pieces), "") << "from lane " << from << ", stall " << stall << " ahead";
            EXPECT_NE(hero()->curPosition, static_cast<float>(fromX)) << "from lane " << from << ", stall " << stall << " ahead";
        }
    }
}

// A carpet in the next lane with a tall stall some way after it: the bot flies with it when
// the climb clears the stall, and leaves it when the stall would be met before the hero is
// above it.
TEST_F(AutopilotLayoutsTest, ACarpetIsTakenOnlyWhenTheClimbClearsTheStallAfterIt) {
    struct Case {
        double stallAfter;
        bool takesIt;
    };
    for (const Case c : {Case{12.0, false}, Case{20.0, false}, Case{26.0, false}, Case{60.0, true}, Case{80.0, true}}) {
        start();
        placeIn(0);
        showCarpet(1, 30.0);
        bool flew = false;
        const double z = hero()->transform().position().z;
        lay({0.0, 2.2, 0.0, 10.5, 30.0 + c.stallAfter, 5.0}, z);
        for (int i = 0; i < 150 && !Controller::iDie; ++i) {
            frame();
            flew = flew || Controller::iFly;
        }
        EXPECT_FALSE(Controller::iDie) << "stall " << c.stallAfter << " after the carpet";
        EXPECT_EQ(flew, c.takesIt) << "stall " << c.stallAfter << " after the carpet";
    }
}

// Crossing to the far lane over a carpet with a tall stall close after it: the bot keeps off
// the carpet (the flight's doubled speed would meet the stall before the climb clears it).
TEST_F(AutopilotLayoutsTest, NoCarpetIsPickedOnTheWayRightBeforeATallObstacle) {
    for (int from : {0, 2}) {
        for (double carpet : {3.0, 5.0, 7.0, 9.0}) {
            for (double stallAfter : {18.0, 22.0, 25.0, 26.5, 28.0}) {
                start();
                placeIn(from);
                const double fromX = -2.5 + 2.5 * from;
                showCarpet(1, carpet);
                const std::vector<Piece> pieces = {{0.0, 2.2, 0.0, 10.5, carpet + stallAfter, 5.0},
                                                   {fromX, 2.2, 0.0, 10.5, 62.0, 5.0}};
                EXPECT_EQ(runInto(pieces), "") << "from lane " << from << ", carpet " << carpet << " ahead, stall "
                                               << stallAfter << " after it";
            }
        }
    }
}

// The only open lane holds a carpet with a carpet hung across the street right after it:
// picked up, the carpet would lift the hero into the hanging one. The bot jumps over both,
// or, farther apart, flies over the hanging one.
TEST_F(AutopilotLayoutsTest, ACarpetRightBeforeAHangingOneIsJumpedOverWithIt) {
    for (double gap : {5.5, 7.5, 9.0, 12.0, 25.0}) {
        // Alone, and with crates across the street soon after (the jump must not come down
        // fast onto the hanging carpet to be in time for them).
        for (double crates : {0.0, 16.0, 20.0}) {
            start();
            placeIn(0);
            showCarpet(0, 32.0);
            // Stalls in the two other lanes until just before the carpet.
            std::vector<Piece> pieces = {{1.25, 4.7, 0.0, 10.5, 2.0, 26.0}, {0.0, 7.8, 1.2, 4.25, 32.0 + gap}};
            if (crates > 0.0) pieces.push_back({0.0, 7.3, 0.0, 2.1, 32.0 + gap + crates, 1.3});
            EXPECT_EQ(runInto(pieces), "") << "hanging carpet " << gap << " after the carpet, crates " << crates << " after it";
        }
    }
}

// Each stretch of the street over and over, at the speeds of the first hour's second half
// and at the fastest of three hours: the bot gets through every one.
TEST_F(AutopilotLayoutsTest, EveryStretchOverAndOverIsPassedAtTheSpeedsOfALongRun) {
    const float fastest = Controller::speedAfter(3.0 * 3600.0, 2.5f);
    for (int stretch = 0; stretch < game::kObstacleVariants; ++stretch) {
        for (float speed : {23.2f, 25.6f, fastest}) {
            start(speed, stretch);
            for (int i = 0; i < 60 * 14 && !Controller::iDie; ++i) frame();
            EXPECT_FALSE(Controller::iDie) << "stretch " << stretch << " at speed " << speed << ", "
                                           << eng_->time().time << " s in";
        }
    }
}

} // namespace
