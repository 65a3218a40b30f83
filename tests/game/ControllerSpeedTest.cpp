// Speed steps with distance, the start values of a run and the power-up durations that come
// from the saved upgrade levels.
#include "RunSceneFixture.h"
#include "game/services/SavedKeys.h"

#include <vector>

namespace {

using game::Controller;
using runtest::RunScene;

// Runs the scene frame by frame and compares the static fields of Controller with hand-worked
// numbers. Each test calls load(true) and steps at least one frame before its first expectation,
// because the start values are in place only then. The fields are static and outlive a load, so
// one test dirties them first to tell the reset ones from the carried ones. Values that a load
// sets, such as the durations, have to be overwritten after it.
class ControllerSpeedTest : public RunScene {};

TEST_F(ControllerSpeedTest, TheSpeedStepsAtDoublingDistances) {
    load(true);
    frame();
    EXPECT_FLOAT_EQ(Controller::speed, 10.0f);
    std::vector<float> stepDistances;
    float last = Controller::speed;
    // The frame count is only a stop for a run that fails to speed up. At these speeds distance 40
    // takes about 18 s: 2.5 at 10 / 6 per second is 1.5 s, the next 2.5 at 11.2 / 6 is 1.3 s, and
    // so on.
    for (int i = 0; i < 60 * 40 && stepDistances.size() < 5; ++i) {
        frame();
        if (Controller::speed != last) {
            // Exactly one step of 1.2 in this frame.
            EXPECT_NEAR(Controller::speed - last, 1.2f, 1e-4);
            stepDistances.push_back(Controller::Distance);
            last = Controller::speed;
        }
    }
    const float thresholds[] = {2.5f, 5.0f, 10.0f, 20.0f, 40.0f};
    // Fatal on purpose: the loop below indexes five entries.
    ASSERT_EQ(stepDistances.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GT(stepDistances[i], thresholds[i]);
        // Distance grows by speed / 6 per second: well under 0.2 a frame here.
        EXPECT_LT(stepDistances[i], thresholds[i] + 0.2f);
    }
    EXPECT_NEAR(Controller::speed, 16.0f, 1e-4);
}

TEST_F(ControllerSpeedTest, AtMostOneStepPerFrameAndNeverAbove38) {
    load(true);
    frame();
    // Far past several thresholds at once: still one step per frame.
    Controller::Distance = 1000.0f;
    frame();
    EXPECT_NEAR(Controller::speed, 11.2f, 1e-4);
    // The limit doubled once, from 2.5 to 5, along with the single step, although 1000 lies beyond
    // many later limits.
    EXPECT_FLOAT_EQ(hero()->speedAddDistance, 5.0f);
    frame();
    EXPECT_NEAR(Controller::speed, 12.4f, 1e-4);
    // The limit doubles with each step, so 1000 would stop the climb after nine steps, at a limit
    // of 1280. From 12.4 it takes 22 steps to pass 38, and the last would land on 38.8 without the
    // cap.
    Controller::Distance = 1e9f;
    frames(40);
    EXPECT_FLOAT_EQ(Controller::speed, 38.0f);
}

TEST_F(ControllerSpeedTest, DistanceGrowsWithSpeedAndTwiceAsFastInFlight) {
    load(true);
    frames(5);
    Controller::Distance = 0.0f;
    // Puts the next step out of reach, so that s stays the speed for both measured seconds.
    hero()->speedAddDistance = 1e9f;
    const float s = Controller::speed;
    seconds(1.0);
    EXPECT_NEAR(Controller::Distance, s / 6.0f, 1e-3);
    Controller::Distance = 0.0f;
    Controller::iFly = true;
    seconds(1.0);
    EXPECT_NEAR(Controller::Distance, s / 3.0f, 1e-3);
}

TEST_F(ControllerSpeedTest, ARunStartResetsItsFieldsAndKeepsTheCarriedOnes) {
    Controller::speed = 30.0f;
    Controller::Distance = 500.0f;
    Controller::iMagnet = Controller::doubleJump = Controller::iFly = Controller::iDie = true;
    Controller::cM = Controller::cF = Controller::cJ = 3.0f;
    Controller::kd = 2;
    Controller::iJump = true;
    Controller::coinIsVisible = true;
    load(true);
    frame();
    EXPECT_FLOAT_EQ(Controller::speed, 10.0f);
    EXPECT_LT(Controller::Distance, 1.0f);
    EXPECT_FALSE(Controller::iMagnet || Controller::doubleJump || Controller::iFly || Controller::iDie);
    EXPECT_FLOAT_EQ(Controller::cM + Controller::cF + Controller::cJ, 0.0f);
    EXPECT_TRUE(hero()->canControl);
    EXPECT_EQ(Controller::kd, 2);
    EXPECT_TRUE(Controller::iJump);
    EXPECT_TRUE(Controller::coinIsVisible);
}

// One saved level and the duration it must give; stored = false leaves the keys absent, which must
// act like level 0.
struct LevelCase {
    int level;
    bool stored;
    float seconds;
};

TEST_F(ControllerSpeedTest, DurationsComeFromTheSavedUpgradeLevels) {
    // Levels 0 to 5 give 10 + 5 * level seconds, so level 3 gives 25. Levels outside that range,
    // here 7 and -1, fall back to 10.
    const LevelCase cases[] = {{0, false, 10}, {0, true, 10}, {1, true, 15}, {2, true, 20}, {3, true, 25},
                               {4, true, 30},  {5, true, 35},  {7, true, 10}, {-1, true, 10}};
    for (const LevelCase& c : cases) {
        engine::PreferenceStore::instance().deleteAll();
        if (c.stored) {
            // A different level for each power-up, to see that each reads its own key.
            game::keys::setInt(game::keys::m_LvL, c.level);
            game::keys::setInt(game::keys::k_LvL, c.level == 1 ? 2 : c.level);
        }
        load(true);
        frame();
        EXPECT_FLOAT_EQ(Controller::magnetTime, c.seconds) << "level " << c.level;
        EXPECT_FLOAT_EQ(Controller::flyTime, c.level == 1 ? 20.0f : c.seconds) << "level " << c.level;
        EXPECT_FLOAT_EQ(Controller::doubleJumpTime, 10.0f);
        EXPECT_FLOAT_EQ(Controller::doubleCoinTime, 10.0f);
        // mgn keeps the level as saved, even 7 or -1, where the duration falls back.
        EXPECT_EQ(hero()->mgn, c.level);
    }
    // The store is not cleared here: the other two keys still hold -1 from the last case, and only
    // these two durations are checked.
    game::keys::setInt(game::keys::b_LvL, 3);
    game::keys::setInt(game::keys::d_LvL, 5);
    load(true);
    frame();
    EXPECT_FLOAT_EQ(Controller::doubleJumpTime, 25.0f);
    EXPECT_FLOAT_EQ(Controller::doubleCoinTime, 35.0f);
}

TEST_F(ControllerSpeedTest, PowerUpTimersRunOutAndHideTheirObjects) {
    load(true);
    frames(5);
    // Each power-up with its own duration (and the carpet's and double coins' apart again).
    Controller::magnetTime = 0.5f;
    Controller::doubleJumpTime = 1.2f;
    Controller::flyTime = 7.0f;
    Controller::doubleCoinTime = 9.0f;
    Controller::iMagnet = true;
    Controller::doubleJump = true;
    frame();
    ASSERT_NE(hero()->magnetObject, nullptr);
    ASSERT_NE(hero()->lTap, nullptr);
    EXPECT_TRUE(hero()->magnetObject->activeSelf());
    EXPECT_TRUE(hero()->lTap->activeSelf() && hero()->rTap->activeSelf());
    // Paused: the timers hold.
    game::GameControll::pause = true;
    seconds(1.0);
    EXPECT_TRUE(Controller::iMagnet);
    EXPECT_NEAR(Controller::cM, kFrame, 1e-6);
    EXPECT_NEAR(Controller::cJ, kFrame, 1e-6);
    game::GameControll::pause = false;
    // The magnet goes in the frame its counter reaches its 0.5 s, the boots run on.
    ASSERT_TRUE(until([] { return !Controller::iMagnet; }, 1.0));
    // Both counters started in the same frame, so cJ shows the time at which the magnet ended.
    EXPECT_NEAR(Controller::cJ, 0.5f, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(Controller::cM, 0.0f);
    EXPECT_FALSE(hero()->magnetObject->activeSelf());
    EXPECT_TRUE(Controller::doubleJump);
    EXPECT_TRUE(hero()->lTap->activeSelf() && hero()->rTap->activeSelf());
    const double magnetEnded = eng.time().time;
    ASSERT_TRUE(until([] { return !Controller::doubleJump; }, 1.0));
    EXPECT_NEAR(eng.time().time - magnetEnded, 1.2 - 0.5, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(Controller::cJ, 0.0f);
    EXPECT_FALSE(hero()->lTap->activeSelf() || hero()->rTap->activeSelf());
}

} // namespace
