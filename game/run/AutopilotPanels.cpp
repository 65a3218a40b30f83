/*
 * Each frame first decides whether the bot still steers the hero, then handles at most one open
 * panel, in the order pause, revive offer, game over. The two timed panels each keep the time they
 * were first seen and an answered flag, so a press comes after thinkSeconds and is not repeated on
 * the next frame. Getting past a panel's check because it is closed sets its time back to -1,
 * which arms it for its next showing.
 */
#include "game/run/AutopilotPanels.h"

#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "game/run/Autopilot.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/scenes/RunHud.h"
#include "game/services/ZarvinAds.h"

#include <nlohmann/json.hpp>

namespace game {

// The cast gives null for any network but the demo one, which then keeps its own behaviour.
void AutopilotPanels::onStart() {
    // The bot sits through every advertisement to its end.
    if (auto* demo = dynamic_cast<engine::DemoAdNetwork*>(&engine().system<engine::Ads>().network())) demo->closeWhenDone = true;
}

// A name that finds no object counts as not shown.
bool AutopilotPanels::shown(const char* name) const {
    const engine::GameObject* o = engine().find(name);
    return o && o->activeInHierarchy();
}

void AutopilotPanels::surrender() {
    engine::Component* bot = nullptr;
    for (Autopilot* a : engine().componentsOfType<Autopilot>()) bot = a;
    if (!bot) return;
    const double now = time().time;
    // Death ends the surrender. Only a bot switched off by this method is switched on again, so
    // one disabled elsewhere stays off.
    if (Controller::iDie) {
        aliveSince_ = -1.0;
        if (surrendered_) {
            surrendered_ = false;
            bot->setEnabled(true);
        }
        return;
    }
    // The clock starts on the first living frame: with the default 40 seconds, a hero alive since
    // second 12 is let go at second 52.
    if (aliveSince_ < 0) aliveSince_ = now;
    if (!surrendered_ && surrenderSeconds > 0 && now - aliveSince_ >= surrenderSeconds) {
        surrendered_ = true;
        bot->setEnabled(false);
        // A drag left half-way would hold the pointer down.
        engine::Input& in = input();
        if (in.pointerHeld()) in.pointerUp(in.pointerPosition());
    }
}

void AutopilotPanels::onUpdate() {
    const double now = time().time;
    // Runs before the panel checks because they return early: the bot must get the hero back even
    // while a panel is up.
    surrender();
    if (shown("PausePanel")) {
        engine::Ui::pressButton(engine(), runButton::resume);
        return;
    }
    // The revive offer lies over the game-over panel when both are up.
    if (shown("SaveLifePanel")) {
        if (offerSince_ < 0) {
            offerSince_ = now;
            answeredOffer_ = false;
        }
        if (!answeredOffer_ && now - offerSince_ >= thinkSeconds) {
            // On a video turn it waits for a video still loading while the offer lasts.
            const bool videoTurn = (offersSeen + 1) % videoReviveEvery == 0;
            const bool ready = ZarvinAds::IsVideoAdReadyStatic();
            // With the defaults a video turn may wait from 0.6 to 1.4 seconds into the offer;
            // after that the lamp is pressed.
            if (videoTurn && !ready && now - offerSince_ < lastCallSeconds) return;
            answeredOffer_ = true;
            ++offersSeen;
            engine::Ui::pressButton(engine(), videoTurn && ready ? runButton::reviveVideo : runButton::reviveLamp);
        }
        return;
    }
    offerSince_ = -1.0;
    if (shown("GameOverPanel")) {
        if (gameOverSince_ < 0) {
            gameOverSince_ = now;
            answeredGameOver_ = false;
        }
        if (!answeredGameOver_ && now - gameOverSince_ >= thinkSeconds) {
            answeredGameOver_ = true;
            ++gameOversSeen;
            const bool ready = ZarvinAds::IsVideoAdReadyStatic();
            // The lamp video is tested first, so it wins on a count that both numbers divide, such
            // as 12 with 4 and 3.
            if (ready && gameOversSeen % livesVideoEvery == 0) {
                engine::Ui::pressButton(engine(), runButton::videoLives);
            } else if (ready && gameOversSeen % coinsVideoEvery == 0) {
                engine::Ui::pressButton(engine(), runButton::videoCoins);
                // Look again once the video is over: then restart.
                gameOverSince_ = -1.0;
                // Counts the second look apart from the first: coins at 3 make this 4, and the
                // next look counts 5 and restarts. Without it that look would count 4 and could
                // take the lamp video.
                ++gameOversSeen;
            } else {
                engine::Ui::pressButton(engine(), runButton::restart);
            }
        }
        return;
    }
    gameOverSince_ = -1.0;
}

void AutopilotPanels::describe(nlohmann::json& out) const {
    out["offersSeen"] = offersSeen;
    out["gameOversSeen"] = gameOversSeen;
}

} // namespace game
