/*
 * Drives one run's HUD, death handling and game-over save from a per-frame update. When
 * Controller::iDie is set, deathWatch either queues GameOver (no lamp saved) or arms lifesave, and
 * from the next frame reviveCountdown runs the offer until it is taken or ends in a queued
 * GameOver. A revive, by lamp or by the video's signal, clears iDie and lifesave and cancels
 * queued game overs. Coins, lamps and the best score live in the saved keys, while lcoin holds the
 * total that the final coin write builds on. onStart must come first, since it subscribes to the
 * reward signals that onDestroyed releases.
 */
#include "game/run/GameControll.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiFocus.h"
#include "game/run/Controller.h"
#include "game/run/RunTally.h"
#include "game/run/itemAbsorb.h"
#include "game/services/CappedSum.h"
#include "game/services/LeaderBoard.h"
#include "game/services/SavedKeys.h"
#include "game/services/ZarvinAds.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::Log;

// invoke refers to GameOver by this name, so the string must match the one used in reviveCountdown
// and deathWatch.
GameControll::GameControll() { registerCall("GameOver", [this] { GameOver(); }); }

// Rounds the distance itself and then appends a zero, so the last digit is always 0: 12.6 becomes
// 13 and shows as 000000130, not as 126.
std::string GameControll::hudDistanceText(float d) { return fmt::format("{:08d}0", std::llround(static_cast<double>(d))); }

std::string GameControll::scoreText(float d) { return fmt::format("{}0", std::llround(static_cast<double>(d))); }

bool GameControll::highlightColour(float t, engine::Vec4f& colour) {
    if (t < 1.0f) colour = kRed;
    else if (t > 1.0f && t < 1.5f) colour = kWhite;
    else if (t > 1.5f && t < 2.0f) colour = kRed;
    else if (t > 2.0f && t < 2.5f) colour = kWhite;
    else if (t > 2.5f) colour = kYellow;
    else return false;
    return true;
}

void GameControll::show(engine::GameObject* panel, bool visible) {
    if (panel) panel->setActive(visible);
}

void GameControll::setText(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

// ---- Start-up.

void GameControll::onStart() {
    // coin and pause are static and keep their values from the previous run, so each start resets
    // them.
    coin = 0;
    changeScorecolor = false;
    if (distance) distance->color = kWhite;
    pause = false;
    if (engine::GameObject* cam = engine().findWithTag("MainCamera")) al = cam->getComponent<engine::AudioListener>();
    if (al) al->setEnabled(true);
    lcoin = keys::getInt(keys::Coins);
    GetLamp();
    sl = saveButton ? saveButton->getComponent<engine::Image>() : nullptr;
    // The handlers capture this, so each token is kept for onDestroyed to unsubscribe with.
    coinsToken_ = ZarvinAds::OnCoinsRewarded.subscribe([this](int n) { OnCoinsRewardedFromZarvin(n); });
    livesToken_ = ZarvinAds::OnLivesRewarded.subscribe([this](int n) { OnLivesRewardedFromZarvin(n); });
    reviveToken_ = ZarvinAds::OnReviveCompleted.subscribe([this] { OnReviveCompletedFromZarvin(); });
    appToken_ = engine().appEvents.subscribe([this](engine::AppEvent e) {
        if (e == engine::AppEvent::FocusLost || e == engine::AppEvent::Minimized) focusLost_ = true;
        else if (e == engine::AppEvent::FocusGained || e == engine::AppEvent::Restored) focusLost_ = false;
    });
    subscribed_ = true;
    ++RunTally::runs;
    RunTally::runStartTime = time().time;
}

void GameControll::tallyDeath() {
    // Counts the change from alive to dead, not each dead frame. A revive clears iDie, wasDead_
    // follows on the next update, and a second death in the run counts again, with its time still
    // measured from the start of the run.
    if (Controller::iDie && !wasDead_) {
        ++RunTally::deaths;
        const double now = time().time;
        if (RunTally::firstDeathTime < 0) RunTally::firstDeathTime = now;
        RunTally::longestRun = std::max(RunTally::longestRun, now - RunTally::runStartTime);
        Log::infof("The hero died after {:.1f} s of running (distance {:.1f})", now - RunTally::runStartTime, Controller::Distance);
    }
    wasDead_ = Controller::iDie;
}

void GameControll::GetLamp() {
    lCount = keys::getInt(keys::mLamp);
    // Clearing the flag answers the request seen in onUpdate; left set, it would cause the saved
    // count to be read again every frame.
    itemAbsorb::getLamp = false;
    setText(lamlCount, std::to_string(lCount));
}

// ---- Frame update.

void GameControll::onUpdate() {
    reviveCountdown();
    if (itemAbsorb::getLamp) GetLamp();
    setText(coine, std::to_string(coin));
    setText(distance, hudDistanceText(Controller::Distance));
    highlight();
    deathWatch();
    tallyDeath();
}

void GameControll::reviveCountdown() {
    // The offer needs an armed death. loadS shuts it once its time has run out, and a shield still
    // active from the last revive holds it back.
    if (!(lifesave && Controller::iDie && !loadS && !SaveMe)) return;
    // Tested before the panel is shown, so the key hold starts once per opening instead of being
    // renewed every frame.
    if (SaveLifePanel && !SaveLifePanel->activeSelf()) holdSteeringKeys();
    show(SaveLifePanel, true);
    // Out of the player's sight (the window lost its focus) the offer waits, as under an ad.
    if (focusLost_) return;
    const float dt = static_cast<float>(time().deltaTime);
    timerl += dt;
    // The gauge drains in step with timerl: from full, 0.9 of the 1.8 seconds leaves it at half.
    if (sl) sl->setFillAmount(sl->fillAmount() - dt / kReviveSeconds);
    if (timerl >= kReviveSeconds) {
        // Timer and gauge return to their starting values for a later offer, and loadS keeps this
        // branch from queueing GameOver again on the next frame.
        timerl = 0.0f;
        if (sl) sl->setFillAmount(1.0);
        show(SaveLifePanel, false);
        invoke("GameOver", kGameOverDelay);
        loadS = true;
    }
}

void GameControll::highlight() {
    if (!(Controller::Distance > 10.0f) || changeScorecolor) return;
    if (!(Controller::Distance > keys::getFloat(keys::HighScore))) {
        // The best was saved under a highlight still playing (the game over): it ends now, in
        // its last colour, rather than frozen at a flash.
        if (cc > 0.0f) {
            if (distance) distance->color = kYellow;
            cc = 0.0f;
            changeScorecolor = true;
        }
        return;
    }
    cc += static_cast<float>(time().deltaTime);
    engine::Vec4f colour;
    if (highlightColour(cc, colour) && distance) distance->color = colour;
    // The colour call above has already given yellow for a time past 2.5, so the text stays yellow
    // once the highlight stops.
    if (cc > 2.5f) {
        cc = 0.0f;
        changeScorecolor = true;
    }
}

void GameControll::deathWatch() {
    if (!Controller::iDie) return;
    const int lamps = keys::getInt(keys::mLamp);
    // Without a lamp this queues another GameOver on every dead frame, so GameOver has to bear
    // repeated calls.
    if (lamps < 1) {
        show(MainMenuPanel, false);
        invoke("GameOver", kGameOverDelay);
    } else if (!lifesave) {
        // Setting lifesave makes this branch run once per death, and clearing loadS lets the
        // countdown start even if an earlier offer ran out.
        show(MainMenuPanel, false);
        lifesave = true;
        loadS = false;
    }
}

// ---- Game over.

void GameControll::GameOver() {
    // Must be read before the panel is shown below: it limits the key hold, the tally, the
    // leaderboard line and the ad to the first call for a death. Reviving hides the panel, so a
    // later death counts as first again.
    const bool first = GameOverPanel && !GameOverPanel->activeSelf();
    if (first) {
        holdSteeringKeys();
        ++RunTally::gameOvers;
        // This device's best scores; a run that goes on after a revive here keeps one line.
        LeaderBoard::recordRun(gameObject().id(), LeaderBoard::scoreOfDistance(Controller::Distance), engine::LocalClock::now());
        if (ZarvinAds::instance)
            ZarvinAds::instance->showInterstitialAd();
        else
            Log::warn("ZarvinAds instance not found!");
    }
    // From here on the steps may run many times for one death, so the coin write sets a total
    // instead of adding to the saved one: short of the cap, 200 at the start and 35 collected give
    // 235 each time.
    show(GameOverPanel, true);
    show(powerPanel, false);
    // The start-of-run total already holds what videos paid during the run (see
    // OnCoinsRewardedFromZarvin), so this write never undoes a payment.
    keys::setInt(keys::Coins, cappedSum(lcoin, coin));
    setText(goCoin, "Coins: " + std::to_string(coin));
    setText(goScore, "Score: " + scoreText(Controller::Distance));
    // The best is saved before it is read back, so a record run shows its own score. With no best
    // saved at all, the line falls back to this run's distance.
    if (Controller::Distance > keys::getFloat(keys::HighScore)) keys::setFloat(keys::HighScore, Controller::Distance);
    const float best = keys::has(keys::HighScore) ? keys::getFloat(keys::HighScore) : Controller::Distance;
    setText(goBScore, "Best Score: " + scoreText(best));
}

// ---- Revives.

void GameControll::holdSteeringKeys() {
    // A jump key pressed at the moment of death must not press the panel that comes up.
    engine().system<engine::UiFocus>().holdSteeringPresses(engine::UiFocus::kSteeringHoldSeconds);
}

void GameControll::resumeAfterRevive() {
    // The death is over: no game-over step still due from it (the death watch queues one every
    // frame while no lamp is in hand) may come after the hero runs again.
    cancelInvokes();
    show(powerPanel, true);
}

void GameControll::SaveLife() {
    // Nothing to spend: the saved count never goes below 0 and nobody is revived.
    if (lCount < 1) {
        Log::info("No lamp in hand: no revive");
        return;
    }
    show(SaveLifePanel, false);
    // lCount is only the last count read, so GetLamp below has to follow this write to bring the
    // field and the HUD in line with the saved number.
    keys::setInt(keys::mLamp, lCount - 1);
    Controller::iDie = false;
    SaveMe = true;
    lifesave = false;
    GetLamp();
    show(GameOverPanel, false);
    show(MainMenuPanel, true);
    // An offer taken after 1.2 seconds would otherwise leave the next one only 0.6 seconds.
    timerl = 0.0f;
    if (sl) sl->setFillAmount(1.0);
    resumeAfterRevive();
    ++RunTally::revivesByLamp;
}

void GameControll::SaveLifeWithAd() {
    if (ZarvinAds::IsVideoAdReadyStatic()) {
        ShowReviveAd();
    } else {
        Log::info("Revive ad not available, falling back to lamp usage");
        SaveLife();
    }
}

// Changes no run state: the hero stays dead until OnReviveCompleted fires and leads to
// OnReviveAdCompleted.
void GameControll::ShowReviveAd() {
    Log::info("Showing Zarvin revive ad...");
    ZarvinAds::ShowVideoForReviveStatic();
}

void GameControll::OnReviveCompletedFromZarvin() {
    Log::info("Revive completed from Zarvin ad!");
    OnReviveAdCompleted();
}

// Resets the same state as SaveLife but spends no lamp, so lCount and its text are left alone. A
// new piece of death state has to be cleared in both.
void GameControll::OnReviveAdCompleted() {
    Log::info("Revive ad completed, reviving player...");
    show(GameOverPanel, false);
    show(SaveLifePanel, false);
    timerl = 0.0f;
    if (sl) sl->setFillAmount(1.0);
    Controller::iDie = false;
    SaveMe = true;
    lifesave = false;
    show(MainMenuPanel, true);
    resumeAfterRevive();
    Log::info("Player successfully revived through ad!");
    ++RunTally::revivesByVideo;
}

// ---- Rewarded videos.

void GameControll::ShowVideoForCoins() {
    if (!ZarvinAds::IsVideoAdReadyStatic()) {
        Log::info("Video ad for coins not ready");
        return;
    }
    Log::info("Showing Zarvin video for coins...");
    // Nothing is paid here; the coins are announced later through OnCoinsRewarded.
    ZarvinAds::ShowVideoForCoinsStatic();
}

void GameControll::ShowVideoForLives() {
    if (!ZarvinAds::IsVideoAdReadyStatic()) {
        Log::info("Video ad for lives not ready");
        return;
    }
    Log::info("Showing Zarvin video for lives...");
    ZarvinAds::ShowVideoForLivesStatic();
}

// With 200 coins at the start, a payment of 500 makes lcoin 700, so a run with 35 coins ends at
// 735. Without this step GameOver would write 235 over the saved payment.
void GameControll::OnCoinsRewardedFromZarvin(int coinAmount) {
    Log::infof("Received {} coins from Zarvin ad!", coinAmount);
    // The wrapper has saved the payment; the game-over write starts from this total.
    lcoin = cappedSum(lcoin, coinAmount);
}

void GameControll::OnLivesRewardedFromZarvin(int liveAmount) {
    Log::infof("Received {} lives from Zarvin ad!", liveAmount);
    // The amount is only logged: the count comes from the saved key, which must already hold the
    // new lamps when the signal fires.
    GetLamp();
    // Dead with a lamp now: the next frame's death watch opens the revive offer again, also
    // after an offer that ran out.
    if (Controller::iDie && lCount > 0) {
        lifesave = false;
        loadS = false;
    }
}

// ---- Pause, restart, menu.

void GameControll::isPause() {
    pause = true;
    if (al) al->setEnabled(false);
}

void GameControll::isContinue() {
    pause = false;
    if (al) al->setEnabled(true);
}

void GameControll::isRestart() { engine().loadScene("main"); }

void GameControll::isMainMenu() {
    // pause is static and outlives this object, so it is cleared before the scene changes.
    pause = false;
    engine().loadScene("menu");
}

void GameControll::onDestroyed() {
    // If onStart never ran there are no tokens to give back, and clearing the flag at the end
    // makes a second call do nothing.
    if (!subscribed_) return;
    ZarvinAds::OnCoinsRewarded.unsubscribe(coinsToken_);
    ZarvinAds::OnLivesRewarded.unsubscribe(livesToken_);
    ZarvinAds::OnReviveCompleted.unsubscribe(reviveToken_);
    engine().appEvents.unsubscribe(appToken_);
    subscribed_ = false;
}

void GameControll::describe(nlohmann::json& out) const {
    out["lcoin"] = lcoin;
    out["lCount"] = lCount;
    out["timerl"] = timerl;
    out["lifesave"] = lifesave;
    out["changeScorecolor"] = changeScorecolor;
}

} // namespace game
