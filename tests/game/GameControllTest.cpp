// The run's HUD, death watch, revive offer, game over, pause and the rewarded videos, on the
// real "main" scene with a scripted advertising network.
#include "RunLifecycleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFocus.h"

#include <cmath>
#include <functional>

namespace {

using game::Controller;
using game::GameControll;
using runtest::RunLifecycle;
namespace keys = game::keys;
namespace button = game::runButton;

// One row of the table below: a run distance and the two texts made from it, the padded one of the
// HUD and the plain one of the score lines.
struct FormCase {
    float distance;
    const char* hud;
    const char* score;
};

// Both texts round the distance to a whole number and put a zero after it; the HUD then pads to
// nine digits. So 12345.6 gives 12346, then "123460" and "000123460", while 0.49 rounds to 0 and
// scores "00". The padding is a minimum and cuts nothing: 99999999.0f is stored as 100000000, the
// nearest float, and its ten digits come out whole in both texts.
TEST(GameControllForms, HudAndScoreNumbers) {
    const FormCase cases[] = {
        {123.4f, "000001230", "1230"}, {0.0f, "000000000", "00"},        {0.5f, "000000010", "10"},
        {0.49f, "000000000", "00"},    {99999999.0f, "1000000000", "1000000000"}, {12345.6f, "000123460", "123460"},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(GameControll::hudDistanceText(c.distance), c.hud) << c.distance;
        EXPECT_EQ(GameControll::scoreText(c.distance), c.score) << c.distance;
    }
}

// The colour depends on the highlight clock alone. The edges 1.0, 1.5, 2.0 and 2.5 belong to
// neither side: exactly there the function reports no change, so the score keeps the colour it
// had. Past 2.5 it is yellow.
TEST(GameControllForms, HighlightColourTimeline) {
    struct Case {
        float cc;
        bool changes;
        engine::Vec4f colour;
    };
    const Case cases[] = {
        {0.0f, true, GameControll::kRed},    {0.99f, true, GameControll::kRed},   {1.0f, false, {}},
        {1.01f, true, GameControll::kWhite}, {1.5f, false, {}},                    {1.6f, true, GameControll::kRed},
        {2.0f, false, {}},                   {2.3f, true, GameControll::kWhite},  {2.5f, false, {}},
        {2.51f, true, GameControll::kYellow},
    };
    for (const Case& c : cases) {
        // A start value unlike the expected colours, so that the else branch can tell an untouched
        // output from a written one.
        engine::Vec4f got(0.25f);
        EXPECT_EQ(GameControll::highlightColour(c.cc, got), c.changes) << c.cc;
        if (c.changes) EXPECT_EQ(got, c.colour) << c.cc;
        else EXPECT_EQ(got, engine::Vec4f(0.25f)) << c.cc;
    }
    // The final yellow is a softer one than full red plus full green; these three checks pin its
    // green and blue parts.
    EXPECT_NE(GameControll::kYellow, engine::Vec4f(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(GameControll::kYellow.y, 0.92f);
    EXPECT_FLOAT_EQ(GameControll::kYellow.z, 0.016f);
}

TEST_F(RunLifecycle, HudShowsCoinsDistanceAndLampsEveryFrame) {
    // Saved before start(), because the HUD shows the count it has already taken: further down,
    // changing the key alone leaves the text at 3.
    keys::setInt(keys::mLamp, 3);
    start();
    GameControll::pause = true; // the hero stands still; the HUD still updates
    Controller::Distance = 123.4f;
    GameControll::coin = 42;
    frame();
    EXPECT_EQ(text("DistanceText"), "000001230");
    EXPECT_EQ(text("CoinsPlateText"), "42");
    EXPECT_EQ(text("LampsPlateText"), "3");
    // A picked lamp shows at the next update.
    keys::setInt(keys::mLamp, 4);
    frame();
    EXPECT_EQ(text("LampsPlateText"), "3");
    // The flag is a one-time request: the next update reads the saved count again, shows 4 and
    // clears the flag.
    game::itemAbsorb::getLamp = true;
    frame();
    EXPECT_EQ(text("LampsPlateText"), "4");
    EXPECT_FALSE(game::itemAbsorb::getLamp);
}

TEST_F(RunLifecycle, BestScoreHighlightStartsAboveTenAndEndsYellow) {
    // With no best score saved, the mark to beat is 10, and it must be passed, not just reached:
    // half a second at exactly 10.0 leaves the clock cc at zero.
    start();
    GameControll::pause = true;
    engine::Text* score = control->distance;
    Controller::Distance = 10.0f;
    frames(30);
    EXPECT_EQ(score->color, GameControll::kWhite);
    EXPECT_FLOAT_EQ(control->cc, 0.0f);
    Controller::Distance = 10.01f;
    frame();
    EXPECT_EQ(score->color, GameControll::kRed);
    // Red to 1 s, white to 1.5 s, red to 2 s, white to 2.5 s, then yellow for good.
    struct Moment {
        double at;
        engine::Vec4f colour;
    };
    const Moment timeline[] = {{0.9, GameControll::kRed},   {1.2, GameControll::kWhite}, {1.7, GameControll::kRed},
                               {2.2, GameControll::kWhite}, {2.6, GameControll::kYellow}, {6.0, GameControll::kYellow}};
    // The clock starts at one frame, not zero, because the frame that turned the score red has
    // already run. It carries on from row to row, so the moments must stay in rising order. They
    // lie well inside each colour's span, where the rounding of the added sixtieths cannot matter.
    double t = 1.0 / 60.0;
    for (const Moment& m : timeline) {
        while (t < m.at) {
            frame();
            t += 1.0 / 60.0;
        }
        EXPECT_EQ(score->color, m.colour) << m.at;
    }
    EXPECT_TRUE(control->changeScorecolor);
}

TEST_F(RunLifecycle, NoHighlightBelowASavedBestAndNoneTwice) {
    // A saved best replaces the mark of 10, so a distance of 49 stays white although it is far
    // above 10.
    keys::setFloat(keys::HighScore, 50.0f);
    start();
    GameControll::pause = true;
    Controller::Distance = 49.0f;
    frames(10);
    EXPECT_EQ(control->distance->color, GameControll::kWhite);
    Controller::Distance = 51.0f;
    // 200 frames are about 3.3 s, past the 2.5 s at which the timeline ends in yellow.
    frames(200);
    EXPECT_EQ(control->distance->color, GameControll::kYellow);
    // Painted white by hand to show that nothing writes the colour any more; a highlight starting
    // over would turn it red within these ten frames.
    control->distance->color = GameControll::kWhite;
    frames(10);
    EXPECT_EQ(control->distance->color, GameControll::kWhite) << "the highlight plays once per run";
}

// The whole lapse of an offer, at 60 frames a second: the death frame hides the HUD and sets
// lifesave, the next frame opens the panel and takes the first step off the gauge, 1.8 s make 108
// steps, and half a second after the panel closes comes the game over.
TEST_F(RunLifecycle, DyingWithOneLampOffersARevive18SecondsThenGameOverOnce) {
    keys::setInt(keys::mLamp, 1);
    keys::setInt(keys::Coins, 1000);
    start();
    GameControll::coin = 57;
    die();
    frame();
    EXPECT_FALSE(shown("MainMenuPanel"));
    EXPECT_FALSE(shown("SaveLifePanel")) << "the offer starts the frame after the death";
    EXPECT_TRUE(control->lifesave);
    frame();
    ASSERT_TRUE(shown("SaveLifePanel"));
    engine::Image* gauge = control->sl;
    ASSERT_NE(gauge, nullptr);
    // The frame that opens the panel already drains it, by one step of 108.
    EXPECT_NEAR(gauge->fillAmount(), 1.0 - 1.0 / 108.0, 1e-4);
    int offerFrames = 1;
    double lastFill = gauge->fillAmount();
    // The cap of 400 frames ends the loop if the offer never closes, so the count check below
    // fails instead of the test hanging.
    while (shown("SaveLifePanel") && offerFrames < 400) {
        frame();
        ++offerFrames;
        if (shown("SaveLifePanel")) {
            EXPECT_LT(gauge->fillAmount(), lastFill);
            lastFill = gauge->fillAmount();
        }
    }
    // One frame of slack, since the summed frame times can cross 1.8 s a frame early or late.
    EXPECT_NEAR(offerFrames, 108, 1);
    EXPECT_TRUE(GameControll::loadS);
    EXPECT_DOUBLE_EQ(gauge->fillAmount(), 1.0);
    // The wait is 30 frames: 28 stop just short of it, and the next three carry it over.
    frames(28);
    EXPECT_FALSE(shown("GameOverPanel")) << "0.5 s after the offer ends";
    frames(3);
    EXPECT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(text("goCoin"), "Coins: 57");
    // It ran once: a later change of the run's coins is not shown again.
    GameControll::coin = 60;
    frames(60);
    EXPECT_EQ(text("goCoin"), "Coins: 57");
    // 1000 saved plus the 57 of the run; a second pass with the changed 60 would have made it
    // 1060.
    EXPECT_EQ(keys::getInt(keys::Coins), 1057);
    EXPECT_EQ(ads->count("showInterstitial"), 1);
}

// Without a lamp the game-over step is queued in every frame the hero is dead, so it runs again
// and again. It has to write the balance from before plus the run's coins each time, and the
// interstitial and the tally must count just once.
TEST_F(RunLifecycle, DyingWithNoLampGoesToGameOverAndTheStepRepeatsHarmlessly) {
    keys::setInt(keys::Coins, 1000);
    start();
    GameControll::coin = 57;
    Controller::Distance = 123.4f;
    die();
    frame();
    EXPECT_FALSE(shown("MainMenuPanel")) << "hidden at once";
    EXPECT_FALSE(control->lifesave);
    frames(28);
    EXPECT_FALSE(shown("GameOverPanel"));
    frames(2);
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_FALSE(shown("pwList"));
    EXPECT_EQ(text("goCoin"), "Coins: 57");
    EXPECT_EQ(text("goScore"), "Score: 1230");
    EXPECT_EQ(text("goBScore"), "Best Score: 1230");
    // Two seconds of repeats. If each pass added to the sum already saved, the second one would
    // give 1114.
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_EQ(keys::getInt(keys::Coins), 1057) << "frame " << i;
    }
    // The step goes on every frame (a change shows), the interstitial was asked for once.
    GameControll::coin = 58;
    frame();
    EXPECT_EQ(text("goCoin"), "Coins: 58");
    // The repeat with 58 coins replaces the earlier sum: 1000 + 58, not 1057 + 58.
    EXPECT_EQ(keys::getInt(keys::Coins), 1058);
    EXPECT_EQ(ads->count("showInterstitial"), 1);
    EXPECT_EQ(game::RunTally::gameOvers, 1);
}

TEST_F(RunLifecycle, BestScoreLineAndSave) {
    // One finished run: whether a best was saved before it and which, the distance reached, the
    // line shown and the best kept afterwards. A negative bestAfter means that the key must not
    // exist at all.
    struct Case {
        bool saved;
        float best;
        float distance;
        const char* line;
        float bestAfter;
    };
    // The line shows the rounded score, but the unrounded distance is saved: 250.4 shows as 2500
    // and is kept as 250.4. A distance of 0 beats nothing, so with no best before it none is
    // written.
    const Case cases[] = {
        {true, 200.0f, 150.0f, "Best Score: 2000", 200.0f},
        {true, 200.0f, 250.4f, "Best Score: 2500", 250.4f},
        {false, 0.0f, 33.3f, "Best Score: 330", 33.3f},
        {false, 0.0f, 0.0f, "Best Score: 00", -1.0f},
    };
    for (const Case& c : cases) {
        // The best saved by one row would be the mark to beat in the next, so each row starts from
        // an empty store.
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        if (c.saved) keys::setFloat(keys::HighScore, c.best);
        start();
        Controller::Distance = c.distance;
        die();
        // The half second before the game over is 30 frames; one more takes the check past the
        // edge.
        frames(31);
        ASSERT_TRUE(shown("GameOverPanel")) << c.distance;
        EXPECT_EQ(text("goBScore"), c.line) << c.distance;
        if (c.bestAfter < 0) EXPECT_FALSE(keys::has(keys::HighScore));
        else EXPECT_FLOAT_EQ(keys::getFloat(keys::HighScore), c.bestAfter) << c.distance;
    }
}

TEST_F(RunLifecycle, LampReviveSpendsTheLastLampAndTheNextDeathEndsTheRun) {
    keys::setInt(keys::mLamp, 1);
    start();
    die();
    frames(30);
    ASSERT_TRUE(shown("SaveLifePanel"));
    ASSERT_TRUE(press(button::reviveLamp));
    // The lamp is spent within the press itself: the key, the HUD text, the panels and the
    // countdown are all checked before another frame runs.
    EXPECT_EQ(keys::getInt(keys::mLamp), 0);
    EXPECT_EQ(text("LampsPlateText"), "0");
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(GameControll::SaveMe);
    EXPECT_FALSE(shown("SaveLifePanel"));
    EXPECT_TRUE(shown("MainMenuPanel"));
    EXPECT_FLOAT_EQ(control->timerl, 0.0f);
    EXPECT_DOUBLE_EQ(control->sl->fillAmount(), 1.0);
    EXPECT_EQ(game::RunTally::revivesByLamp, 1);
    // The shield lasts 4 seconds; then a second death goes straight to the game-over path.
    ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
    die();
    frame();
    EXPECT_FALSE(shown("MainMenuPanel"));
    EXPECT_FALSE(control->lifesave);
    frames(31);
    EXPECT_FALSE(shown("SaveLifePanel"));
    EXPECT_TRUE(shown("GameOverPanel"));
}

TEST_F(RunLifecycle, ReviveWithoutALampRevivesNobodyAndNeverGoesBelowZero) {
    start();
    die();
    frame();
    struct Case {
        const char* what;
        bool videoReady;
    };
    for (const Case& c : {Case{"SaveLife", false}, Case{"SaveLifeWithAd without a video", false}}) {
        ads->rewardedReady = c.videoReady;
        // The methods are called directly because with no lamp in hand no offer opens whose
        // buttons could be pressed.
        if (std::string(c.what) == "SaveLife") control->SaveLife();
        else control->SaveLifeWithAd();
        EXPECT_TRUE(Controller::iDie) << c.what;
        EXPECT_FALSE(GameControll::SaveMe) << c.what;
        EXPECT_EQ(keys::getInt(keys::mLamp), 0) << c.what;
        EXPECT_EQ(game::RunTally::revivesByLamp, 0) << c.what;
    }
    // The refused revives must leave the game over that is already on its way untouched, so it
    // still arrives after its half second.
    frames(31);
    EXPECT_TRUE(shown("GameOverPanel"));
}

// The game-over step rewrites the saved coins every frame, so a payment made meanwhile has to
// become part of the sum it writes: 1000 + 57 + 500 = 1557. A write that still started from 1000
// would put 1057 back one frame later.
TEST_F(RunLifecycle, VideoCoinsOnTheGameOverPanelAreKeptByTheRepeatedWrite) {
    keys::setInt(keys::Coins, 1000);
    start();
    GameControll::coin = 57;
    die();
    frames(31);
    ASSERT_EQ(keys::getInt(keys::Coins), 1057);
    ads->rewardedReady = true;
    ASSERT_TRUE(press(button::videoCoins));
    EXPECT_EQ(ads->count("showRewarded"), 1);
    payReward();
    EXPECT_EQ(keys::getInt(keys::Coins), 1557);
    frames(60);
    EXPECT_EQ(keys::getInt(keys::Coins), 1557) << "the game-over write must not undo the payment";
}

// A video paid in mid-run goes straight to the saved coins, not to the run's own count. The game
// over then adds only the 20 picked up: 1000 + 500 + 20.
TEST_F(RunLifecycle, VideoCoinsDuringTheRunCountAtGameOver) {
    keys::setInt(keys::Coins, 1000);
    start();
    ads->rewardedReady = true;
    control->ShowVideoForCoins();
    payReward();
    EXPECT_EQ(keys::getInt(keys::Coins), 1500);
    GameControll::coin = 20;
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(keys::getInt(keys::Coins), 1520);
}

TEST_F(RunLifecycle, VideoButtonsAreDimmedWhileNoVideoIsReady) {
    start();
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    struct Case {
        bool ready;
        float red;
    };
    // Ready, then not ready again: the tint has to follow the network in both directions while the
    // panel stays open. The red part stands for the whole tint, 0.55 when dimmed and 1 when not.
    for (Case c : {Case{false, 0.55f}, Case{true, 1.0f}, Case{false, 0.55f}}) {
        ads->rewardedReady = c.ready;
        frame();
        for (const char* name : {button::videoCoins, button::videoLives}) {
            const engine::GameObject* b = findAny(name);
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->getComponent<engine::Image>()->color.x, c.red) << name << c.ready;
            EXPECT_TRUE(b->getComponent<engine::Button>()->interactable) << "a press still logs";
        }
    }
}

TEST_F(RunLifecycle, VideosThatAreNotReadyOnlyLog) {
    start();
    engine::LogCapture log;
    ads->rewardedReady = false;
    control->ShowVideoForCoins();
    control->ShowVideoForLives();
    EXPECT_TRUE(log.contains("Video ad for coins not ready"));
    EXPECT_TRUE(log.contains("Video ad for lives not ready"));
    EXPECT_EQ(ads->count("showRewarded"), 0);
    // The refusals write no reward type; the ready video further down does write one, before any
    // payment.
    EXPECT_FALSE(keys::has(keys::REWARD_TYPE));
    ads->rewardedReady = true;
    control->ShowVideoForLives();
    EXPECT_TRUE(log.contains("Showing Zarvin video for lives..."));
    EXPECT_EQ(keys::getString(keys::REWARD_TYPE), "LIVES");
    EXPECT_EQ(ads->count("showRewarded"), 1);
}

TEST_F(RunLifecycle, AReviveVideoStopsTheCountdownAndSpendsNoLamp) {
    keys::setInt(keys::mLamp, 1);
    start();
    die();
    frames(31);
    ASSERT_TRUE(shown("SaveLifePanel"));
    // One death frame and then 30 drained frames, so about 0.5 s of the 1.8 s are gone; 0.4 leaves
    // room for rounding.
    const float before = control->timerl;
    EXPECT_GT(before, 0.4f);
    ads->rewardedReady = true;
    engine::LogCapture log;
    ASSERT_TRUE(press(button::reviveVideo));
    EXPECT_TRUE(log.contains("Showing Zarvin revive ad..."));
    EXPECT_EQ(keys::getString(keys::REWARD_TYPE), "REVIVE");
    payReward();
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(GameControll::SaveMe);
    EXPECT_FALSE(shown("SaveLifePanel"));
    EXPECT_TRUE(shown("MainMenuPanel"));
    EXPECT_FLOAT_EQ(control->timerl, 0.0f);
    // The video paid for this revive, so the lamp that opened the offer is still there.
    EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    EXPECT_TRUE(log.contains("Player successfully revived through ad!"));
    EXPECT_EQ(game::RunTally::revivesByVideo, 1);
    // Three seconds are longer than the 1.3 s the offer had left plus the half second after it, so
    // a countdown still running would have reached the game over by now.
    frames(180);
    EXPECT_FALSE(shown("GameOverPanel"));
    EXPECT_FALSE(GameControll::loadS);
}

TEST_F(RunLifecycle, TheCountdownWaitsWhileAReviveShieldIsUp) {
    keys::setInt(keys::mLamp, 1);
    start();
    die();
    frames(10);
    const float t = control->timerl;
    ASSERT_GT(t, 0.1f);
    // The frame update alone, with the hero still marked dead under a shield.
    GameControll::SaveMe = true;
    // Called directly so that no other component runs and changes the state set by hand. The frame
    // time is still that of the last frame, so the second call, without the shield, has a step to
    // add.
    control->onUpdate();
    EXPECT_FLOAT_EQ(control->timerl, t);
    GameControll::SaveMe = false;
    control->onUpdate();
    EXPECT_GT(control->timerl, t);
}

// With no video ready the same button spends a lamp instead, 2 to 1, and the network is not asked
// to show anything.
TEST_F(RunLifecycle, ReviveWithAdFallsBackToALampWhenNoVideoIsReady) {
    keys::setInt(keys::mLamp, 2);
    start();
    die();
    frames(5);
    engine::LogCapture log;
    ads->rewardedReady = false;
    ASSERT_TRUE(press(button::reviveVideo));
    EXPECT_TRUE(log.contains("Revive ad not available, falling back to lamp usage"));
    EXPECT_FALSE(Controller::iDie);
    EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    EXPECT_EQ(ads->count("showRewarded"), 0);
}

// The death watch goes on while the game-over panel is up. Once the payment has made the lamp
// count 1, it opens the offer for the same death, and a revive from there has to close both
// panels.
TEST_F(RunLifecycle, ALifeWonOnTheGameOverPanelOpensTheReviveOfferOnTop) {
    start();
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    ads->rewardedReady = true;
    ASSERT_TRUE(press(button::videoLives));
    payReward();
    EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    EXPECT_EQ(text("LampsPlateText"), "1");
    frames(2);
    EXPECT_TRUE(shown("SaveLifePanel"));
    EXPECT_TRUE(shown("GameOverPanel")) << "underneath until a revive hides it";
    ASSERT_TRUE(press(button::reviveLamp));
    EXPECT_FALSE(shown("GameOverPanel"));
    EXPECT_FALSE(Controller::iDie);
}

TEST_F(RunLifecycle, AReviveCancelsEveryGameOverStillDue) {
    // With no lamp the death watch queues the game-over step every frame; a lamp won on the
    // game-over panel and spent at once must leave none of them to come after the revive.
    struct Case {
        // How long the offer is left open before the revive. Steps queued up to the payment fall
        // due within 30 frames: after 2 or 24 frames some of them are still waiting, after 42 they
        // have all come due.
        int framesAfterPayment;
        bool byVideo;
    } cases[] = {{2, false}, {24, false}, {42, false}, {2, true}, {24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesAfterPayment << (c.byVideo ? " video" : " lamp"));
        // Set back for every case, since a revive by video leaves the won lamp unspent and the
        // next death would open an offer at once.
        keys::setInt(keys::mLamp, 0);
        start();
        // (A shield carried over from the last case's revive would undo the death.)
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
        game::RunTally::reset();
        // The scripted network counts over all cases, so each case compares with the count at its
        // own start.
        const int interstitials = ads->count("showInterstitial");
        Controller::Distance = 40.0f;
        die();
        frames(31);
        ASSERT_TRUE(shown("GameOverPanel"));
        EXPECT_FALSE(shown("pwList"));
        ads->rewardedReady = true;
        ASSERT_TRUE(press(button::videoLives));
        payReward();
        frames(c.framesAfterPayment);
        ASSERT_TRUE(shown("SaveLifePanel"));
        if (c.byVideo) {
            ASSERT_TRUE(press(button::reviveVideo));
            payReward();
        } else {
            ASSERT_TRUE(press(button::reviveLamp));
        }
        ASSERT_FALSE(Controller::iDie);
        GameControll::pause = true; // the hero stands where it was revived
        // Twice the half-second delay, so a game-over step that outlived the revive would show
        // itself here.
        frames(60);
        EXPECT_FALSE(shown("GameOverPanel"));
        EXPECT_FALSE(shown("SaveLifePanel"));
        EXPECT_TRUE(shown("MainMenuPanel"));
        EXPECT_TRUE(shown("pwList")) << "the power-up column comes back with the run";
        EXPECT_EQ(game::RunTally::gameOvers, 1);
        EXPECT_EQ(ads->count("showInterstitial") - interstitials, 1);
        EXPECT_FALSE(GameControll::loadS);
        GameControll::pause = false;
    }
}

TEST_F(RunLifecycle, ALifeWonAfterTheReviveOfferRanOutOpensItAgain) {
    keys::setInt(keys::mLamp, 1);
    start();
    die();
    ASSERT_TRUE(until([this] { return shown("GameOverPanel"); }, 3.0));
    ASSERT_FALSE(shown("SaveLifePanel"));
    ads->rewardedReady = true;
    ASSERT_TRUE(press(button::videoLives));
    payReward();
    // The offer that ran out cost nothing: the first lamp is still there and the won one makes
    // two.
    EXPECT_EQ(keys::getInt(keys::mLamp), 2);
    frames(2);
    ASSERT_TRUE(shown("SaveLifePanel")) << "the lamp won reopens the offer";
    EXPECT_TRUE(shown("GameOverPanel"));
    // The offer runs its full time again.
    frames(60);
    // One second in, the panel must still be open. A countdown resumed from the end of the first
    // offer would have closed it almost at once.
    EXPECT_TRUE(shown("SaveLifePanel"));
    ASSERT_TRUE(press(button::reviveLamp));
    EXPECT_FALSE(Controller::iDie);
    EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    EXPECT_FALSE(shown("GameOverPanel"));
    EXPECT_TRUE(shown("pwList"));
}

// Saved counts are 32-bit, and a sum that would pass 2147483647 stops there instead of wrapping to
// a negative number. A coin video pays 500, so from kMax - 500 it lands exactly on the top, and
// from kMax - 499 it would be one over.
TEST_F(RunLifecycle, SavedSumsAtTheTopOfTheRangeStopThere) {
    constexpr int32_t kMax = 2147483647;
    // Sets the run's coins before the death, as the game-over step adds whatever the count is when
    // it runs.
    auto gameOver = [this](int runCoins) {
        GameControll::coin = runCoins;
        die();
        frames(31);
        ASSERT_TRUE(shown("GameOverPanel"));
    };
    auto video = [this](bool coins) {
        ads->rewardedReady = true;
        if (coins) control->ShowVideoForCoins();
        else control->ShowVideoForLives();
        payReward();
    };
    struct Case {
        const char* what;
        const game::SavedKey* key;
        int32_t before;
        std::function<void()> action;
        int32_t after;
    } cases[] = {
        {"two run coins at game over", &keys::Coins, kMax - 1, [&] { gameOver(2); }, kMax},
        {"one run coin at game over, just below", &keys::Coins, kMax - 1, [&] { gameOver(1); }, kMax},
        {"the coin video", &keys::Coins, kMax - 499, [&] { video(true); }, kMax},
        {"the coin video, just below", &keys::Coins, kMax - 500, [&] { video(true); }, kMax},
        {"the coin video, then game over", &keys::Coins, kMax - 100, [&] { video(true); gameOver(7); }, kMax},
        {"the lamp video", &keys::mLamp, kMax, [&] { video(false); }, kMax},
        {"the lamp video, just below", &keys::mLamp, kMax - 1, [&] { video(false); }, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(*c.key, c.before);
        start();
        // The shield of an earlier run can still be up, and a death under it would not last.
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
        c.action();
        EXPECT_EQ(keys::getInt(*c.key), c.after);
    }
}

TEST_F(RunLifecycle, AfterBuyingNoAdsAGameOverShowsNoInterstitialButVideosStay) {
    struct Case {
        int32_t bunner;
        int interstitials;
    };
    // The last row goes back to 0 to show that the purchase is read anew for each run and does not
    // stick from the row before.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.bunner);
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::bunner, c.bunner);
        start();
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
        const int before = ads->count("showInterstitial");
        die();
        frames(31);
        ASSERT_TRUE(shown("GameOverPanel"));
        // Half a second more of repeated game-over steps, in which a late or second interstitial
        // would be counted.
        frames(30);
        EXPECT_EQ(ads->count("showInterstitial") - before, c.interstitials);
        // The player still asks for rewarded videos, and they pay.
        ads->rewardedReady = true;
        const int videos = ads->count("showRewarded");
        ASSERT_TRUE(press(button::videoLives));
        EXPECT_EQ(ads->count("showRewarded") - videos, 1);
        payReward();
        EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    }
}

TEST_F(RunLifecycle, KeysThatSteerDoNotPressAReviveOfferThatHasJustComeUp) {
    using engine::Key;
    // The steering key Space is ignored while the offer is new and works once it has been up a
    // little longer: refused at 0.1 and 0.25 s, taken at 0.34 s. Enter does not steer, so it works
    // at once.
    struct Case {
        const char* what;
        std::function<void(engine::Input&, bool down)> key;
        double after; // seconds the offer has been up at the second press
        bool revived;
    } cases[] = {
        {"Space at once", [](engine::Input& in, bool d) { d ? in.keyDown(Key::Space) : in.keyUp(Key::Space); }, 0.1, false},
        {"Space just inside", [](engine::Input& in, bool d) { d ? in.keyDown(Key::Space) : in.keyUp(Key::Space); }, 0.25, false},
        {"Space after the hold", [](engine::Input& in, bool d) { d ? in.keyDown(Key::Space) : in.keyUp(Key::Space); }, 0.34, true},
        {"Enter at once", [](engine::Input& in, bool d) { d ? in.keyDown(Key::Enter) : in.keyUp(Key::Enter); }, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::mLamp, 1);
        start();
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
        // Drops any focus left by the case before, so that the Tab below brings it up on the lamp
        // button instead of moving it along.
        eng.system<engine::UiFocus>().focus(nullptr);
        die();
        // The death frame, then the offer comes up; a first key shows the focus on the lamp.
        ASSERT_TRUE(until([this] { return shown("SaveLifePanel"); }, 1.0));
        // The hold is measured from the frame in which the panel was first seen, in unscaled time.
        const double upAt = eng.time().unscaledTime;
        frame([](engine::Input& in) { in.keyDown(Key::Tab); });
        frame([](engine::Input& in) { in.keyUp(Key::Tab); });
        ASSERT_NE(eng.system<engine::UiFocus>().focused(), nullptr);
        ASSERT_EQ(eng.system<engine::UiFocus>().focused()->gameObject().name(), button::reviveLamp);
        while (eng.time().unscaledTime - upAt < c.after - 1.0 / 60.0) frame();
        // Press and release go into separate frames, and the result is read after both, so it does
        // not matter which of them triggers the button.
        frame([&](engine::Input& in) { c.key(in, true); });
        frame([&](engine::Input& in) { c.key(in, false); });
        EXPECT_EQ(!Controller::iDie, c.revived);
        EXPECT_EQ(keys::getInt(keys::mLamp), c.revived ? 0 : 1);
    }
}

TEST_F(RunLifecycle, TheReviveVideoButtonIsDimmedWhileNoVideoIsReady) {
    keys::setInt(keys::mLamp, 1);
    start();
    die();
    frames(3);
    ASSERT_TRUE(shown("SaveLifePanel"));
    const engine::GameObject* b = findAny(button::reviveVideo);
    ASSERT_NE(b, nullptr);
    // The tint follows the network both ways here too. It is only a hint: pressed while dimmed,
    // this button still revives, with a lamp.
    for (bool ready : {false, true, false}) {
        ads->rewardedReady = ready;
        frame();
        EXPECT_FLOAT_EQ(b->getComponent<engine::Image>()->color.x, ready ? 1.0f : 0.55f) << ready;
    }
}

TEST_F(RunLifecycle, TheReviveOfferWaitsWhileTheWindowHasNoFocus) {
    // The two ways of leaving the game, each with the event that ends it; both have to hold the
    // countdown.
    struct Case {
        engine::AppEvent away, back;
    } cases[] = {{engine::AppEvent::FocusLost, engine::AppEvent::FocusGained}, {engine::AppEvent::Minimized, engine::AppEvent::Restored}};
    for (const Case& c : cases) {
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::mLamp, 1);
        start();
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
        die();
        frames(30);
        ASSERT_TRUE(shown("SaveLifePanel"));
        const float t = control->timerl;
        eng.appEvents.raise(c.away);
        frames(300); // five seconds away, far past the offer's 1.8 s
        EXPECT_TRUE(shown("SaveLifePanel"));
        EXPECT_FLOAT_EQ(control->timerl, t);
        EXPECT_FALSE(shown("GameOverPanel"));
        eng.appEvents.raise(c.back);
        frames(10);
        // The countdown goes on from where it was held, not from zero. Some 1.1 s of offer and the
        // half-second wait remain, well within the 3 s allowed below.
        EXPECT_GT(control->timerl, t);
        ASSERT_TRUE(until([this] { return shown("GameOverPanel"); }, 3.0)) << "the offer runs out once back";
    }
}

TEST_F(RunLifecycle, PauseFreezesTheRunAndSilencesItButNotTheReviveCountdown) {
    start();
    frames(30);
    ASSERT_TRUE(press(button::pause));
    EXPECT_TRUE(GameControll::pause);
    EXPECT_TRUE(shown("PausePanel"));
    engine::RecordingAudioBackend* audio = engine::Audio::recording();
    ASSERT_NE(audio, nullptr);
    // The sound follows the pause at the next frame, not within the press.
    frame();
    EXPECT_FALSE(audio->masterEnabled());
    const engine::Vec3 at = heroPos();
    const float distance = Controller::Distance;
    // Double coins run on while paused.
    game::itemAbsorb::doubleCoin = true;
    game::itemAbsorb::cointimer = 0.0f;
    frames(60);
    EXPECT_EQ(heroPos(), at);
    EXPECT_EQ(Controller::Distance, distance);
    // Sixty frames add a full second to the coin timer although hero and distance stand still.
    EXPECT_NEAR(game::itemAbsorb::cointimer, 1.0f, 0.05f);
    game::itemAbsorb::doubleCoin = false;
    ASSERT_TRUE(press(button::resume));
    // The panel goes and the sound comes back at once; the hero waits for the 3-2-1.
    EXPECT_FALSE(shown("PausePanel"));
    frame();
    EXPECT_TRUE(audio->masterEnabled());
    EXPECT_TRUE(GameControll::pause);
    // The resume counts three beats. One frame of them has run above, so this stops two frames
    // before the end, and the four frames after it cross the end with two to spare.
    frames(int(3.0 * game::RunFeedback::countdownBeat * 60.0) - 3);
    EXPECT_TRUE(GameControll::pause) << "still counting";
    EXPECT_EQ(heroPos(), at);
    frames(4);
    EXPECT_FALSE(GameControll::pause);
    frames(10);
    EXPECT_GT(heroPos().z, at.z);

    // Dead with a lamp and paused: the offer still drains.
    keys::setInt(keys::mLamp, 1);
    die();
    frames(2);
    control->isPause();
    const float t0 = control->timerl;
    frames(30);
    // Thirty paused frames still take half a second off the offer. It is measured as a difference
    // because the offer had already begun to drain before the pause.
    EXPECT_NEAR(control->timerl - t0, 0.5f, 0.02f);
}

TEST_F(RunLifecycle, RestartFromPauseStartsAFreshUnpausedRun) {
    start();
    GameControll::coin = 9;
    ASSERT_TRUE(press(button::pause));
    ASSERT_TRUE(press(button::pauseRestart));
    // The press only asks for the restart; the frames after it carry out the scene change and
    // start the new run.
    frame();
    frame();
    EXPECT_EQ(eng.activeScene(), "main");
    EXPECT_FALSE(GameControll::pause);
    EXPECT_EQ(GameControll::coin, 0);
    EXPECT_EQ(game::RunTally::runs, 2);
    // The new run subscribed once; the old one let go.
    EXPECT_EQ(game::ZarvinAds::OnCoinsRewarded.size(), 1u);
    // These subscriber lists are shared by all runs, so a handler the old run failed to remove
    // would make the size 2.
    EXPECT_EQ(game::ZarvinAds::OnLivesRewarded.size(), 1u);
    EXPECT_EQ(game::ZarvinAds::OnReviveCompleted.size(), 1u);
}

TEST_F(RunLifecycle, MenuButtonLoadsTheMenuUnpausedAndTheWrapperSurvives) {
    start();
    game::ZarvinAds* wrapper = game::ZarvinAds::instance;
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(press(button::pause));
    ASSERT_TRUE(press(button::pauseMenu));
    EXPECT_FALSE(GameControll::pause);
    frame();
    EXPECT_EQ(eng.activeScene(), "menu");
    // The wrapper outlives the scene change and the run does not: it is the same object, the only
    // one, and initialised once, while the run's handlers are gone from the reward events.
    EXPECT_EQ(game::ZarvinAds::instance, wrapper);
    EXPECT_EQ(eng.componentsOfType<game::ZarvinAds>().size(), 1u);
    EXPECT_EQ(game::ZarvinAds::OnCoinsRewarded.size(), 0u);
    EXPECT_EQ(ads->count("initialize"), 1);
}

} // namespace

namespace {

using game::Controller;
using game::GameControll;
using runtest::RunLifecycle;
namespace keys = game::keys;
namespace button = game::runButton;

// A revive offer left to run out, the game-over panel, a restart from it: in the new run a
// death with a lamp in hand offers the revive again, and left alone that offer ends in the
// game-over panel too (the run does not stay stuck on a dead hero).
TEST_F(RunLifecycle, AfterARestartFromALapsedOfferTheNextDeathWithALampOffersAgain) {
    keys::setInt(keys::mLamp, 2);
    start();
    die();
    ASSERT_TRUE(until([&] { return shown("SaveLifePanel"); }, 1.0));
    // 1.8 s of offer and the 0.5 s wait come to 2.3 s, inside the limit of 3.
    ASSERT_TRUE(until([&] { return shown("GameOverPanel"); }, 3.0));
    ASSERT_TRUE(press(button::restart));
    frames(2);
    ASSERT_EQ(game::RunTally::runs, 2);
    // The restart has replaced the scene, so the pointer to the old run's component must not be
    // used any more; the new one is looked up.
    control = eng.componentsOfType<GameControll>().at(0);
    EXPECT_FALSE(shown("GameOverPanel"));
    EXPECT_FALSE(Controller::iDie);
    frames(30);
    die();
    // The offer is up within two frames and drains.
    frames(2);
    ASSERT_TRUE(shown("SaveLifePanel"));
    EXPECT_LT(control->sl->fillAmount(), 1.0);
    EXPECT_GT(control->timerl, 0.0f);
    // Left alone, 1.8 s of offer and the 0.5 s wait: the game over, with the lamps kept.
    ASSERT_TRUE(until([&] { return !shown("SaveLifePanel"); }, 2.0));
    ASSERT_TRUE(until([&] { return shown("GameOverPanel"); }, 0.6));
    // Neither of the two lapsed offers took a lamp.
    EXPECT_EQ(keys::getInt(keys::mLamp), 2);
    // The tally runs on across the restart: one game over for each of the two runs.
    EXPECT_EQ(game::RunTally::gameOvers, 2);
}

// Every way back from a death raises the hero's revive shield, and it clears after its four
// seconds: a lamp, a revive video paid through the wrapper, and the run's own answer to a
// completed revive video (whatever the wrapper did before it).
TEST_F(RunLifecycle, EveryRevivePathRaisesTheShieldAndItClears) {
    // The ways a revive can reach the run. The last one raises the completion event without the
    // wrapper's own work, so the run's handler has to clear the death and raise the shield by
    // itself.
    enum class Path { Lamp, VideoThroughTheWrapper, RunsOwnAnswer };
    struct Case {
        const char* what;
        Path path;
    };
    const Case cases[] = {
        {"lamp", Path::Lamp},
        {"video through the wrapper", Path::VideoThroughTheWrapper},
        {"the run's own answer to a revive video", Path::RunsOwnAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        // The shield and the death flag are shared by all runs, so without this one path could
        // pass on what the path before it left behind.
        runtest::resetSharedRunState();
        keys::setInt(keys::mLamp, 1);
        start();
        frames(10);
        die();
        frames(10);
        ASSERT_TRUE(shown("SaveLifePanel"));
        switch (c.path) {
        case Path::Lamp: ASSERT_TRUE(press(button::reviveLamp)); break;
        case Path::VideoThroughTheWrapper:
            ads->rewardedReady = true;
            ASSERT_TRUE(press(button::reviveVideo));
            payReward();
            break;
        case Path::RunsOwnAnswer: game::ZarvinAds::OnReviveCompleted.raise(); break;
        }
        EXPECT_FALSE(Controller::iDie);
        EXPECT_TRUE(GameControll::SaveMe);
        EXPECT_FALSE(shown("SaveLifePanel"));
        // The flag is set within the revive, but the shield's object is checked only after the
        // hero has had a frame to show it.
        frame();
        EXPECT_TRUE(hero()->shieldEffect->activeSelf());
        // Together with the limit of 0.5 s below, this brackets the end of the shield: still up at
        // about 3.8 s, down by about 4.3 s.
        seconds(3.8);
        EXPECT_TRUE(GameControll::SaveMe) << "the shield lasts four seconds";
        ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 0.5));
        EXPECT_FALSE(hero()->shieldEffect->activeSelf());
        EXPECT_FALSE(Controller::iDie);
    }
}

} // namespace
