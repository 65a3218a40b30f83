// The run's game over puts its score on this device's leader board, once per run, also when
// a life won on the game-over panel lets the run go on to a second end.
#include "engine/core/LocalClock.h"
#include "engine/ui/Text.h"
#include "game/services/LeaderBoard.h"
#include "game/services/SavedKeys.h"
#include "tests/game/RunLifecycleFixture.h"

#include <gtest/gtest.h>

using game::Controller;
using game::LeaderBoard;
namespace keys = game::keys;

namespace {

class LeaderBoardRun : public runtest::RunLifecycle {
protected:
    void SetUp() override {
        RunLifecycle::SetUp();
        engine::LocalClock::setFixed(engine::CalendarDate::make(2026, 12, 24, 21, 30));
    }
    void TearDown() override {
        engine::LocalClock::setFixed(std::nullopt);
        RunLifecycle::TearDown();
    }
};

TEST_F(LeaderBoardRun, AGameOverRecordsTheScoreItShowsOnce) {
    LeaderBoard::record(5000, *engine::CalendarDate::make(2026, 12, 1));
    start();
    Controller::Distance = 123.4f;
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(text("goScore"), "Score: 1230");
    frames(60); // the step repeats every frame: still one line
    auto list = LeaderBoard::entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].score, 1230);
    EXPECT_EQ(list[1].date, *engine::CalendarDate::make(2026, 12, 24));
}

TEST_F(LeaderBoardRun, ARunThatGoesOnAfterARevivalKeepsOneLineWithItsFinalScore) {
    start();
    Controller::Distance = 50.0f;
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    ASSERT_EQ(LeaderBoard::entries().size(), 1u);
    EXPECT_EQ(LeaderBoard::entries()[0].score, 500);
    // A life from a video, a revive, and a second death further on.
    ads->rewardedReady = true;
    ASSERT_TRUE(press(game::runButton::videoLives));
    payReward();
    frames(2);
    ASSERT_TRUE(press(game::runButton::reviveLamp));
    // Dead for real: once the revive shield is over (it undoes a death while it lasts).
    frames(2);
    EXPECT_FALSE(shown("GameOverPanel"));
    ASSERT_TRUE(until([] { return !game::GameControll::SaveMe; }, 5.0));
    Controller::Distance = 80.0f;
    die();
    frames(31);
    ASSERT_TRUE(Controller::iDie);
    ASSERT_TRUE(shown("GameOverPanel"));
    const auto list = LeaderBoard::entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].score, 800);
    // The next run is a run of its own (once the revive shield carried over from the last
    // run is over).
    start();
    ASSERT_TRUE(until([] { return !game::GameControll::SaveMe; }, 5.0));
    Controller::Distance = 20.0f;
    die();
    frames(31);
    EXPECT_EQ(LeaderBoard::entries().size(), 2u);
}

TEST_F(LeaderBoardRun, FromTheMenuToARunAndBackTheMenuShowsTheNewCoinsAndTheScore) {
    eng.loadSceneNow("menu");
    frames(10);
    ASSERT_EQ(keys::getInt(keys::Coins), 300); // the day's gift
    ASSERT_TRUE(press("PlayButton"));
    frame();
    ASSERT_EQ(eng.activeScene(), "main");
    game::Generation* g = generation();
    g->obstraclePrefs = {g->floorPref};
    frame();
    ads->answerInit(true);
    frames(2);
    game::GameControll::coin = 57;
    Controller::Distance = 64.0f;
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    ASSERT_TRUE(press(game::runButton::menu));
    frames(3);
    ASSERT_EQ(eng.activeScene(), "menu");
    EXPECT_EQ(text("Coins"), "357");
    ASSERT_TRUE(press("LeaderBoardButton"));
    frame();
    EXPECT_EQ(findAny("Place1")->findChild("Score")->getComponent<engine::Text>()->text, "640");
    EXPECT_EQ(findAny("Place1")->findChild("Date")->getComponent<engine::Text>()->text, "24.12.2026");
}

} // namespace
