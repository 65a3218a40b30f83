// What the run answers a player with: a coin's "+1" (or "+2") and the counter's bump, the
// pickup's name, "NEW BEST!" in the run and on the game-over card, a video's reward on the
// panel that asked, the death's flash and shake (none under reduced motion), the countdown out
// of pause, and the sound of each moment through the recording backend: the run's effects
// under the death's silence, the interface's sounds beside it.
#include "RunLifecycleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/scenes/RunFeedback.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/AudiosManager.h"
#include "game/services/PlayerSettings.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <algorithm>
#include <cmath>

namespace {

using game::Controller;
using game::GameControll;
using runtest::RunLifecycle;
namespace keys = game::keys;
namespace sound = game::sound;

// Most tests set the game's static state by hand (coins, distance, power-up flags), advance frames
// and then look at what is on screen and what the recording backend has logged. Several call
// begin() more than once in a test, so values taken from the scene are read after it.
class RunFeedbackTest : public RunLifecycle {
protected:
    // Starts the run and lets the sound manager make its music (effects play from 0.1 s on).
    void begin() {
        start();
        // Ten frames at 60 a second are about 0.17 s, past the 0.1 s from which effects play.
        frames(10);
    }
    // The game's own manager, which the tests ask to play something; sounds() without the
    // underscore is the recording backend, which tells what was started. The instance is looked up
    // on every call, so no pointer is kept from one begin() to the next.
    game::AudiosManager* sounds_() { return game::AudiosManager::instance; }
    // The volume the last start of a clip had, or -1 when it never started.
    double lastVolume(const std::string& clip) {
        double v = -1.0;
        // No early exit: a later start overwrites an earlier one, so the last one wins. The -1
        // keeps "not started" apart from a start at volume 0.
        for (const auto& s : sounds().started())
            if (s.clip == clip) v = s.volume;
        return v;
    }
    engine::Vec3 cameraAt() { return engine::Camera::main(eng)->transform().position(); }
};

TEST_F(RunFeedbackTest, ACoinRisesAsPlusOneOrPlusTwoAndTheCounterBumps) {
    begin();
    // The resting size, read before the first coin, is what both cases must settle back to.
    const double size = control->coine->fontSize;
    struct Case {
        bool doubled;
        const char* text;
    };
    for (const Case c : {Case{false, "+1"}, Case{true, "+2"}}) {
        game::itemAbsorb::doubleCoin = c.doubled;
        // The counter is raised by hand and no coin is picked up, so the popup has to come from
        // the counter's growth.
        GameControll::coin += c.doubled ? 2 : 1;
        frame();
        // An assertion that stops the test, because the popup found by this name is dereferenced
        // just below.
        ASSERT_TRUE(shown("CoinPopup")) << c.text;
        EXPECT_EQ(text("CoinPopupText"), c.text);
        const auto* rect = findAny("CoinPopup")->getComponent<engine::RectTransform>();
        const double y0 = rect->anchoredPosition.y;
        frames(5);
        EXPECT_GT(control->coine->fontSize, size * 1.1) << "the counter bumps";
        EXPECT_GT(rect->anchoredPosition.y, y0) << "the +1 rises";
        // After this wait the popup is expected to be removed, not merely hidden, so rect must not
        // be used from here on.
        seconds(1.0);
        EXPECT_EQ(findAny("CoinPopup"), nullptr) << "and goes";
        EXPECT_DOUBLE_EQ(control->coine->fontSize, size) << "the counter settles";
    }
    // The flag is static and outlives the test's scene, so it is put back by hand.
    game::itemAbsorb::doubleCoin = false;
}

// Every "+N" on screen and the amount it says.
static void coinPopups(engine::GameObject* o, std::vector<engine::GameObject*>& out) {
    // Walks the tree depth first and appends to out without clearing it, so one list can gather
    // the popups of several roots. Hidden popups are left out.
    for (engine::Transform* t : o->transform().children()) {
        if (t->gameObject().name() == "CoinPopup" && t->gameObject().activeInHierarchy()) out.push_back(&t->gameObject());
        coinPopups(&t->gameObject(), out);
    }
}

// Coins may share a popup, whose amount then grows while it is up, so adding up what is read each
// frame would count coins twice. The test follows each popup from frame to frame and banks its
// last amount when it goes; the banked sum must equal the coins given.
TEST_F(RunFeedbackTest, ALineOfCoinsRisesAsPopupsThatNeverCoverEachOtherAndAddUpToTheCoins) {
    begin();
    // A coin every 0.1 s (a line at running speed) and every 0.5 s (coins far apart), one or
    // two at a time (double coins).
    struct Case {
        int framesApart;
        int perCoin;
    };
    for (const Case c : {Case{6, 1}, Case{6, 2}, Case{30, 1}, Case{1, 1}}) {
        // Lets the popups of the case before go, so that this case starts with none on screen and
        // live may start empty.
        seconds(1.0);
        // Each popup's last amount, once it has gone; the live ones by object.
        std::vector<int> said;
        std::map<engine::GameObject*, std::pair<double, int>> live; // rise so far, amount
        int gained = 0;
        for (int frameNo = 0; frameNo < 200; ++frameNo) {
            // Coins come in the first 140 of the 200 frames; the last 60, one second, let the
            // popups go. At 6 frames apart that makes 24 coins (frames 0 to 138), at 30 apart 5,
            // at 1 apart 140.
            if (frameNo % c.framesApart == 0 && frameNo < 140) {
                GameControll::coin += c.perCoin;
                gained += c.perCoin;
            }
            frame();
            std::vector<engine::GameObject*> popups;
            for (engine::GameObject* root : eng.roots()) coinPopups(root, popups);
            std::map<engine::GameObject*, std::pair<double, int>> now;
            for (engine::GameObject* p : popups) {
                const auto* label = p->transform().children().at(0)->gameObject().getComponent<engine::Text>();
                ASSERT_NE(label, nullptr);
                // rfind from position 0 can match only at the start, so this checks that the text
                // begins with "+". The parse below relies on it: "+12" without its first character
                // gives 12.
                ASSERT_EQ(label->text.rfind('+', 0), 0u) << label->text;
                const double y = p->getComponent<engine::RectTransform>()->anchoredPosition.y;
                auto was = live.find(p);
                // A popup only rises, so a lower position at the same address means another popup
                // is there now. Last seen at 40 saying 3 and now at 5 saying 1: the 3 is banked,
                // and the 1 is followed from here.
                if (was != live.end() && y < was->second.first) said.push_back(was->second.second); // a new one in its place
                now[p] = {y, std::stoi(label->text.substr(1))};
            }
            // Popups seen in the last frame but not in this one have gone, and their last amount
            // is final. This has to run before live is replaced, as live still holds that amount.
            for (const auto& [p, v] : live)
                if (!now.count(p)) said.push_back(v.second);
            live = now;
            for (size_t i = 0; i < popups.size(); ++i)
                for (size_t j = i + 1; j < popups.size(); ++j) {
                    const auto* a = popups[i]->getComponent<engine::RectTransform>();
                    const auto* b = popups[j]->getComponent<engine::RectTransform>();
                    // Centres a full width apart leave boxes of equal width side by side; being
                    // clear in one direction is enough. The small allowance on the height lets
                    // popups stacked exactly popupHeight apart pass despite rounding.
                    const bool apartSideways = std::abs(a->anchoredPosition.x - b->anchoredPosition.x) >= a->sizeDelta.x;
                    const bool apartUp = std::abs(a->anchoredPosition.y - b->anchoredPosition.y) >= game::RunFeedback::popupHeight - 1e-6;
                    EXPECT_TRUE(apartSideways || apartUp)
                        << c.framesApart << " frames apart, frame " << frameNo << ": two popups cover each other";
                }
        }
        // Amounts are banked only when a popup goes, so one still on screen would be missing from
        // the sum below.
        ASSERT_TRUE(live.empty()) << "every popup has gone";
        int total = 0;
        for (int n : said) total += n;
        EXPECT_EQ(total, gained) << c.framesApart << " frames apart";
        // Five coins half a second apart must give five popups. In the quicker cases gained /
        // perCoin is the number of coins, 48 / 2 = 24 for double coins, and there must be fewer
        // popups than that.
        if (c.framesApart == 30) EXPECT_EQ(said.size(), size_t(gained)) << "coins far apart each rise as their own +1";
        else EXPECT_LT(said.size(), size_t(gained / c.perCoin)) << "a quick line adds up";
    }
}

TEST_F(RunFeedbackTest, CoinsTakenInQuickSuccessionClimbAndAPauseStartsAgain) {
    begin();
    // The list of started clips is compared whole below, so whatever begin() started has to be
    // dropped first.
    sounds().clear();
    for (int i = 0; i < game::coinSteps + 2; ++i) {
        sounds_()->PlayingCoin();
        frames(6); // 0.1 s apart
    }
    seconds(1.0);
    sounds_()->PlayingCoin();
    std::vector<std::string> heard;
    for (const auto& s : sounds().started()) heard.push_back(s.clip);
    // With coinSteps at 8 the loop takes ten coins: the plain clip, steps 1 to 7, then the top
    // step twice more, since the climb stops there. The coin after the one-second pause is the
    // plain one again.
    const std::vector<std::string> expected = {"Coin",   "Coin+1", "Coin+2", "Coin+3", "Coin+4", "Coin+5",
                                               "Coin+6", "Coin+7", "Coin+7", "Coin+7", "Coin"};
    EXPECT_EQ(heard, expected);
    // Each step sounds higher: more zero crossings in its first tenth of a second.
    const auto crossings = [](const engine::AudioClip& c) {
        int n = 0;
        // Counts sign changes between neighbouring samples, zero counting as positive. 4410
        // samples are a tenth of a second at 44.1 kHz; a pure 440 Hz tone would give about 88. A
        // shorter clip is counted to its end, and an empty one gives 0.
        for (size_t i = 1; i < std::min<size_t>(c.samples.size(), 4410); ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
        return n;
    };
    // Starting from 0 makes a silent first step fail as well.
    int before = 0;
    for (int step = 0; step < game::coinSteps; ++step) {
        const int now = crossings(*game::eventSound(game::coinStepName(step)));
        EXPECT_GT(now, before) << step;
        before = now;
    }
}

TEST_F(RunFeedbackTest, TreasuresAndPowerUpsNameThemselves) {
    EXPECT_EQ(game::RunFeedback::pickupName("Magnet"), "MAGNET");
    EXPECT_EQ(game::RunFeedback::pickupName("Kover"), "FLYING CARPET");
    EXPECT_EQ(game::RunFeedback::pickupName("Kalyan"), "HOOKAH");
    EXPECT_EQ(game::RunFeedback::pickupName("Lamp"), "MAGIC LAMP");
    // An empty name for a plain coin, which has its "+1" instead.
    EXPECT_EQ(game::RunFeedback::pickupName("Coin"), "");
    begin();
    auto* pickup = eng.componentsOfType<game::itemAbsorb>().at(0);
    engine::GameObject* ruby = eng.createObject("Ruby");
    ruby->setTag("Rubin");
    // The ruby is handed to absorb directly, so the hero needn't run into it.
    pickup->absorb(*ruby);
    frame();
    ASSERT_TRUE(shown("PickupName"));
    EXPECT_EQ(text("PickupNameText"), "RUBY");
    seconds(game::RunFeedback::nameSeconds + 0.1);
    EXPECT_FALSE(shown("PickupName"));
}

TEST_F(RunFeedbackTest, PassingTheBestSaysNewBestOnceAndTheCardCelebratesIt) {
    // Saved before the run starts, so the run has a best of 12 to pass.
    keys::setFloat(keys::HighScore, 12.0f);
    begin();
    Controller::Distance = 11.9f;
    frame();
    EXPECT_FALSE(shown("NewBest"));
    EXPECT_EQ(played(sound::newBest), 0);
    Controller::Distance = 12.1f;
    frame();
    ASSERT_TRUE(shown("NewBest"));
    EXPECT_EQ(text("NewBestText"), "NEW BEST!");
    EXPECT_EQ(played(sound::newBest), 1);
    // The distance stays above the best all this while, so a banner tied to that alone would still
    // be up, and a sound tied to it would have repeated.
    seconds(game::RunFeedback::newBestSeconds + 0.1);
    EXPECT_FALSE(shown("NewBest"));
    EXPECT_EQ(played(sound::newBest), 1) << "once a run";
    // The game over of that run shows it on the card, with the fanfare again.
    die();
    seconds(1.0);
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_TRUE(shown("GameOverNewBest"));
    EXPECT_EQ(text("GameOverNewBestText"), "NEW BEST!");
    // The count has not been cleared since the run: one fanfare on the street and one for the
    // card.
    EXPECT_EQ(played(sound::newBest), 2);
    EXPECT_EQ(played(sound::gameOver), 1);
}

TEST_F(RunFeedbackTest, ThePanelsOverTheRunTakeTheNewBestBannersPlaceWhileTheyAreUp) {
    for (const char* panel : {"SaveLifePanel", "PausePanel", "GameOverPanel"}) {
        SCOPED_TRACE(panel);
        game::keys::setFloat(game::keys::HighScore, 12.0f);
        // The banner comes once a run, so every panel gets a run of its own.
        begin();
        Controller::Distance = 12.1f;
        frame();
        ASSERT_TRUE(shown("NewBest"));
        // The panel is switched on directly instead of through a pause or a death, so game time
        // goes on and the banner's time runs out as usual.
        findAny(panel)->setActive(true);
        frame();
        EXPECT_FALSE(shown("NewBest")) << "hidden under the panel";
        findAny(panel)->setActive(false);
        frame();
        EXPECT_TRUE(shown("NewBest")) << "back while its time lasts";
        seconds(game::RunFeedback::newBestSeconds);
        EXPECT_FALSE(shown("NewBest"));
    }
}

TEST_F(RunFeedbackTest, ARunShortOfTheBestOrTheFirstEverRunHasNoNewBest) {
    struct Case {
        float best, distance;
    };
    // The second case has a best of 0, as before any run: there is nothing to beat, so a distance
    // of 40 is not celebrated.
    for (const Case c : {Case{50.0f, 40.0f}, Case{0.0f, 40.0f}}) {
        keys::setFloat(keys::HighScore, c.best);
        begin();
        Controller::Distance = c.distance;
        frames(3);
        EXPECT_FALSE(shown("NewBest")) << c.best;
        die();
        seconds(1.0);
        ASSERT_TRUE(shown("GameOverPanel"));
        EXPECT_FALSE(shown("GameOverNewBest")) << c.best;
        EXPECT_EQ(played(sound::newBest), 0) << c.best;
        // The next case sets only the best, so whatever this run saved and its shared state must
        // go first.
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
    }
}

TEST_F(RunFeedbackTest, ADeathFlashesAndShakesTheCameraUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        game::PlayerSettings::setReducedMotion(reduced);
        begin();
        const engine::Vec3 before = cameraAt();
        die();
        frame();
        ASSERT_TRUE(shown("DeathFlash")) << reduced;
        double moved = 0.0;
        for (int i = 0; i < 10; ++i) {
            frame();
            // The largest offset counts, not the last, because a shake swings back through its
            // middle. Only x and y are measured.
            moved = std::max(moved, std::abs(cameraAt().x - before.x) + std::abs(cameraAt().y - before.y));
        }
        // The two limits leave a gap between 0.02 and 0.05, so a faint leftover shake fails the
        // reduced case without passing for a real one.
        if (reduced)
            EXPECT_LT(moved, 0.02) << "no shake";
        else
            EXPECT_GT(moved, 0.05) << "a shake";
        // The sum of both times is longer than either effect, so both are over whichever lasts
        // longer.
        seconds(game::RunFeedback::shakeSeconds + game::RunFeedback::flashSeconds);
        EXPECT_FALSE(shown("DeathFlash"));
        EXPECT_NEAR(cameraAt().x, before.x, 1e-6) << "the shake ends where the camera stands";
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
    }
}

TEST_F(RunFeedbackTest, ContinueCountsThreeTwoOneWithTicksAndAGo) {
    begin();
    ASSERT_TRUE(press(game::runButton::pause));
    // Drops the pause button's tap, so that the single tap counted at the end is the continue
    // button's.
    sounds().clear();
    ASSERT_TRUE(press(game::runButton::resume));
    std::vector<std::string> numbers;
    // The limit of 200 frames, some 3.3 s, makes a count that gets stuck fail instead of looping
    // for ever.
    for (int i = 0; i < 200 && GameControll::pause; ++i) {
        frame();
        // A number stays up for many frames and is noted only when it differs from the last one
        // noted.
        if (shown("Countdown") && (numbers.empty() || numbers.back() != text("CountdownText"))) numbers.push_back(text("CountdownText"));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(GameControll::pause);
    EXPECT_FALSE(shown("Countdown"));
    EXPECT_EQ(played(sound::tick), 3);
    EXPECT_EQ(played(sound::go), 1);
    EXPECT_EQ(played(sound::tap), 1) << "the continue button's tap";
}

TEST_F(RunFeedbackTest, ThePausePanelsButtonsAreHeardWhileTheRunStaysSilent) {
    begin();
    ASSERT_TRUE(press(game::runButton::pause));
    frame();
    ASSERT_TRUE(GameControll::pause);
    ASSERT_FALSE(sounds().masterEnabled()) << "the pause silences the run";
    // What the last start of a clip is heard at now (-1 when it never started).
    const auto heardNow = [this](const std::string& clip) {
        int voice = -1;
        // Keeps the voice of the last start and asks the backend how loud it is at this moment.
        // lastVolume tells the volume at the start instead, which would not show a later mute.
        for (const auto& s : sounds().started())
            if (s.clip == clip) voice = s.voice;
        return voice < 0 ? -1.0 : sounds().audibleVolume(voice);
    };
    engine::AudioSource* music = sounds_()->musicSource();
    ASSERT_NE(music, nullptr);
    // The music source goes on playing during the pause and is only made inaudible.
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(sounds().audibleVolume(music->voice()), 0.0) << "the music is silent while paused";
    // The pause panel's settings button and the settings panel's buttons tap, and are heard.
    const struct {
        const char* button;
        double tapVolume; // the interface's volume times the effects volume before the press
    } presses[] = {{game::settingsButton::openFromPause, 0.75},
                   {game::settingsButton::effectsDown, 0.75},
                   {game::settingsButton::back, 0.75 * 0.9}};
    // The tap of effectsDown is still heard at the old 0.75; the step down to 90 % shows first on
    // the next press, 0.75 * 0.9 = 0.675.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.button);
        sounds().clear();
        ASSERT_TRUE(press(p.button));
        EXPECT_EQ(played(sound::tap), 1);
        EXPECT_NEAR(heardNow(sound::tap), p.tapVolume, 1e-9);
        EXPECT_TRUE(GameControll::pause);
    }
    // A run effect started during the pause is not heard, nor is a world one-shot.
    sounds().clear();
    sounds_()->PlayingSound(sound::jump);
    // Under a pause the effect does start and is merely inaudible, whereas during the death it is
    // not started at all.
    EXPECT_EQ(played(sound::jump), 1);
    EXPECT_EQ(heardNow(sound::jump), 0.0);
    // An interface sound is, and a full-screen advertisement's hold silences it too.
    game::UiSounds::play(eng, sound::select);
    EXPECT_GT(heardNow(sound::select), 0.0);
    // The hold reaches a voice that is already sounding, so the same start is measured before and
    // after.
    eng.system<engine::AudioSystem>().setHeld(true);
    EXPECT_EQ(heardNow(sound::select), 0.0);
    eng.system<engine::AudioSystem>().setHeld(false);
    // The sound setting off: no tap at all on the pause panel.
    keys::setInt(keys::Mute, 0);
    sounds().clear();
    ASSERT_TRUE(press(game::settingsButton::openFromPause));
    EXPECT_EQ(played(sound::tap), 0);
    ASSERT_TRUE(press(game::settingsButton::back));
    // Sound has to be on again before the checks below, which expect the music and a jump to be
    // audible.
    keys::setInt(keys::Mute, 1);
    // Continue brings the run's sound back.
    ASSERT_TRUE(press(game::runButton::resume));
    // A single frame is enough: the sound is back while the countdown is still running, before the
    // hero moves.
    frame();
    EXPECT_GT(sounds().audibleVolume(music->voice()), 0.0);
    sounds().clear();
    sounds_()->PlayingSound(sound::jump);
    EXPECT_GT(heardNow(sound::jump), 0.0);
}

TEST_F(RunFeedbackTest, LeavingTheWindowDuringTheCountBringsThePausePanelBack) {
    begin();
    ASSERT_TRUE(press(game::runButton::pause));
    ASSERT_TRUE(press(game::runButton::resume));
    // A third of a second, so the count is still on its first number.
    frames(20);
    ASSERT_TRUE(shown("Countdown"));
    eng.appEvents.raise(engine::AppEvent::FocusLost);
    frame();
    EXPECT_FALSE(shown("Countdown"));
    EXPECT_TRUE(shown("PausePanel"));
    const engine::Vec3 at = heroPos();
    // With the 21 frames before it this makes 201, longer than the whole count may take in the
    // countdown test, so a count running on unseen would have ended the pause.
    seconds(3.0);
    EXPECT_TRUE(GameControll::pause) << "stays paused until the player continues";
    EXPECT_EQ(heroPos(), at);
    ASSERT_TRUE(press(game::runButton::resume));
    countdown();
    EXPECT_FALSE(GameControll::pause);
}

TEST_F(RunFeedbackTest, APlayersRunsLayAFreshStreetEachAndAGivenSeedTheSameOne) {
    const auto streetOf = [this](bool fresh) {
        game::GameSettings settings;
        settings.freshSeedEachRun = fresh;
        game::registerGame(eng, settings);
        // Seeded before the scene is loaded, because the street is drawn from this source. With
        // freshSeedEachRun on, this 7 must not decide the street.
        eng.random().setSeed(7);
        eng.loadSceneNow("main");
        frame();
        std::string street;
        for (engine::GameObject* o : generation()->buildings) street += o->name() + ",";
        for (engine::GameObject* o : generation()->obstracles) street += o->name() + ",";
        // The random source's next draws tell the seeds apart even where the names agree.
        for (int i = 0; i < 4; ++i) street += std::to_string(eng.random().range(0, 1000000)) + ",";
        return street;
    };
    EXPECT_EQ(streetOf(false), streetOf(false)) << "a given seed lays the same street";
    EXPECT_NE(streetOf(true), streetOf(true)) << "a player's run lays a new one";
    EXPECT_NE(game::freshRunSeed(), game::freshRunSeed());
}

TEST_F(RunFeedbackTest, AVideosRewardShowsOnThePanelThatAskedAndTheBalanceCountsUp) {
    // 1000 saved and 57 from the run make 1057 before the video; its 500 bring the balance to
    // 1557.
    keys::setInt(keys::Coins, 1000);
    begin();
    GameControll::coin = 57;
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    ads->rewardedReady = true;
    ASSERT_TRUE(press(game::runButton::videoCoins));
    payReward();
    frame();
    ASSERT_TRUE(shown("VideoReward"));
    EXPECT_EQ(text("VideoRewardText"), "+500 coins");
    frames(10);
    // Read in mid-count: it must be neither the old 1057 nor the final 1557.
    const std::string counting = text("VideoRewardBalanceText");
    seconds(1.0);
    EXPECT_EQ(text("VideoRewardBalanceText"), "Balance: 1557");
    EXPECT_NE(counting, "Balance: 1557") << "it counts up";
    EXPECT_NE(counting, "Balance: 1057");
    // A lamp from a video says so too (no coins line).
    seconds(3.0);
    ads->rewardedReady = true;
    ASSERT_TRUE(press(game::runButton::videoLives));
    ads->queueRewarded(&engine::RewardedEvents::rewarded, game::ZarvinAds::instance->mPlacementId_rewardvideo_all);
    ads->deliver();
    frames(2);
    ASSERT_TRUE(shown("VideoReward"));
    EXPECT_EQ(text("VideoRewardText"), "+1 lamp");
    EXPECT_FALSE(shown("VideoRewardBalance"));
}

// Every sound of the run's moments, played by its moment.
TEST_F(RunFeedbackTest, PowerUpsSoundTheirTakeOffHumWindWarningAndEnd) {
    begin();
    // The magnet: a hum while it works, two warnings in its last two seconds.
    Controller::iMagnet = true;
    // Puts the magnet 2.5 s before its end. The waits then leave about 1.9 s (one warning), 0.9 s
    // (two) and finally take it past the end.
    Controller::cM = Controller::magnetTime - 2.5f;
    frame();
    ASSERT_NE(sounds_()->loopSource(sound::magnetHum), nullptr);
    EXPECT_TRUE(sounds_()->loopSource(sound::magnetHum)->isPlaying());
    EXPECT_EQ(played(sound::powerEnding), 0);
    seconds(0.6);
    EXPECT_EQ(played(sound::powerEnding), 1);
    seconds(1.0);
    EXPECT_EQ(played(sound::powerEnding), 2);
    seconds(1.2);
    EXPECT_FALSE(Controller::iMagnet);
    EXPECT_EQ(sounds_()->loopSource(sound::magnetHum), nullptr) << "the hum ends with the magnet";
    EXPECT_EQ(played(sound::powerEnding), 2);
    // The carpet: a take-off and the wind while flying.
    Controller::iFly = true;
    frame();
    EXPECT_EQ(played(sound::carpetTakeOff), 1);
    ASSERT_NE(sounds_()->loopSource(sound::wind), nullptr);
    EXPECT_EQ(played(sound::wind), 1);
    frames(30);
    // Half a second into the flight the take-off has still sounded once: it belongs to the start
    // of flying, not to each frame of it.
    EXPECT_EQ(played(sound::carpetTakeOff), 1);
    Controller::iFly = false;
    frame();
    EXPECT_EQ(sounds_()->loopSource(sound::wind), nullptr);
    // The shield's end.
    GameControll::SaveMe = true;
    seconds(4.2);
    EXPECT_FALSE(GameControll::SaveMe);
    EXPECT_EQ(played(sound::shieldEnd), 1);
}

TEST_F(RunFeedbackTest, ALandingAfterAJumpIsHeard) {
    begin();
    seconds(1.0);
    // The difference is compared, not the total, so a landing heard earlier in the run doesn't
    // matter.
    const int before = played(sound::land);
    swipeUp();
    ASSERT_TRUE(Controller::iJump);
    ASSERT_TRUE(until([] { return !Controller::iJump; }, 2.0));
    // Gives the sound two frames to follow the end of the jump.
    frames(2);
    EXPECT_EQ(played(sound::land) - before, 1);
    seconds(1.0);
    EXPECT_EQ(played(sound::land) - before, 1) << "running on is no landing";
}

TEST_F(RunFeedbackTest, TheDeathSilencesTheRunsEffectsButNotThePanelsSounds) {
    // The revive button pressed further down pays with a lamp, so one is saved beforehand.
    keys::setInt(keys::mLamp, 1);
    begin();
    Controller::iMagnet = true;
    frame();
    die();
    frame();
    // The run's effects are dropped while dead; the hum is held silent.
    sounds_()->PlayingSound(sound::jump);
    sounds_()->PlayingCoin();
    EXPECT_EQ(played(sound::jump), 0);
    // Either the hum's source is gone or it is silent; the null test comes first, so the volume is
    // asked only of a source that exists.
    EXPECT_FALSE(sounds_()->loopSource(sound::magnetHum) &&
                 sounds_()->loopSource(sound::magnetHum)->effectiveVolume() > 0.0);
    // The revive offer ticks, the revive sounds, all while the run is silent.
    seconds(1.0);
    ASSERT_TRUE(shown("SaveLifePanel"));
    EXPECT_GE(played(sound::tick), 3);
    ASSERT_TRUE(press(game::runButton::reviveLamp));
    frame();
    EXPECT_EQ(played(sound::revive), 1);
    EXPECT_EQ(played(sound::tap), 1);
    // The effects volume is untouched here, so the revive sounds at the interface's full volume
    // although the run is silenced.
    EXPECT_NEAR(lastVolume(sound::revive), game::UiSounds::volume, 1e-9);
}

TEST_F(RunFeedbackTest, TheInterfacesSoundsFollowTheSoundSettingAndTheEffectsVolume) {
    struct Case {
        const char* what;
        int mute;         // -1: never chosen
        int effects;      // percent
        double volume;    // of a tap
    };
    // A missing setting counts as on. Half effects give 0.75 * 0.5 = 0.375, and the -1 for "off"
    // is what lastVolume returns for a clip that was not started.
    for (const Case c : {Case{"never chosen", -1, 100, 0.75}, Case{"on, half effects", 1, 50, 0.375}, Case{"off", 0, 100, -1.0}}) {
        // Comes first in each round: it clears the sound setting, so "never chosen" really has no
        // entry, and the effects volume is set after it.
        engine::PreferenceStore::instance().deleteAll();
        if (c.mute >= 0) keys::setInt(keys::Mute, c.mute);
        game::PlayerSettings::setEffectsPercent(c.effects);
        begin();
        // Without this the "off" case would find the tap of an earlier case and report its volume.
        sounds().clear();
        ASSERT_TRUE(press(game::runButton::pause));
        EXPECT_NEAR(lastVolume(sound::tap), c.volume, 1e-9) << c.what;
        game::UiSounds::play(eng, sound::gameOver);
        EXPECT_NEAR(lastVolume(sound::gameOver), c.volume, 1e-9) << c.what;
        // The round ends with the run paused, and that static flag must not reach the next one.
        runtest::resetSharedRunState();
    }
}

} // namespace
