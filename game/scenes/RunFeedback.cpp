#include "game/scenes/RunFeedback.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/art/EventSounds.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/itemAbsorb.h"
#include "game/scenes/HudWidgets.h"
#include "game/services/AudiosManager.h"
#include "game/services/PlayerSettings.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec4f;

namespace {

// Where a coin's "+1" starts: over the hero, whose feet the camera keeps at this height of the
// canvas; a lane to the side moves it by this much.
const Vec2 kPopupAnchor(0.5, 0.42);
constexpr double kPopupPerUnit = 72.0;
// Beside the hero rather than over the lane ahead.
constexpr double kPopupAside = 90.0;
// "NEW BEST!" and the pickup's name under the top bar (its plates end 214 below the top);
// the countdown in the middle.
const Vec2 kNewBestPosition(0.0, -222.0);
const Vec2 kNamePosition(0.0, -300.0);
const Vec2 kBannerSize(640.0, 70.0);
const Vec4f kNewBestColour{1.0f, 0.92f, 0.016f, 1.0f};
const Vec4f kFlashColour{1.0f, 0.95f, 0.85f, 1.0f};
// The game-over card's celebration and a video's reward: dark badges across the card's top
// rim (the card is 840 tall, its centre 40 below the canvas's), between the HUD's plates above
// and the card's title below. One badge shows at a time: a reward takes the celebration's place
// while it counts.
const Vec2 kCardBadgePosition(0.0, 380.0);
const Vec2 kCardBestSize(380.0, 72.0);
const Vec2 kRewardSize(620.0, 72.0);
constexpr int kBadgeRadius = 30;
// In the reward's badge the amount takes the left part, the balance the right part.
constexpr double kRewardSplit = 0.4;
constexpr double kBadgeInset = 22.0;

const char* const kPowerUps[] = {"Magnet", "Bots", "Kover", "Star"};

} // namespace

std::string RunFeedback::pickupName(const std::string& tag) {
    static const std::map<std::string, std::string> names = {
        {"Magnet", "MAGNET"}, {"Bots", "BOOTS"},   {"Kover", "FLYING CARPET"}, {"Star", "DOUBLE COINS"},
        {"Book", "BOOK"},     {"Pipe", "PIPE"},    {"Emerald", "EMERALD"},     {"Gold", "GOLD"},
        {"Kalyan", "HOOKAH"}, {"Rubin", "RUBY"},   {"Urna", "URN"},            {"Vaza", "VASE"},
        {"Lamp", "MAGIC LAMP"}};
    auto it = names.find(tag);
    return it == names.end() ? std::string() : it->second;
}

engine::Text* RunFeedback::makeText(const std::string& name, engine::GameObject* parent, const Vec2& anchor, const Vec2& position,
                                    const Vec2& size, double fontSize, const Vec4f& colour) {
    engine::GameObject* o = hud::element(engine(), name, parent, anchor, position, size);
    engine::Text* t = hud::label(engine(), name + "Text", o, "", fontSize, colour);
    o->setActive(false);
    return t;
}

engine::Text* RunFeedback::makeBadge(const std::string& name, engine::GameObject* parent, const Vec2& position, const Vec2& size,
                                     double fontSize, const Vec4f& colour) {
    // The plate and its shadow stand in a holder that shows and hides them together.
    engine::GameObject* o = hud::element(engine(), name, parent, Vec2(0.5, 0.5), position, size);
    hud::plate(engine(), name + "Plate", o, Vec2(0.5, 0.5), Vec2(0.0), size, PlateStyle::Smoke, kBadgeRadius);
    engine::Text* t = hud::label(engine(), name + "Text", o, "", fontSize, colour);
    o->setActive(false);
    return t;
}

// The reward's amount alone fills its badge; beside a balance it keeps to the left part.
void RunFeedback::layOutReward(bool withBalance) {
    if (!rewardText_) return;
    if (auto* r = rewardText_->gameObject().getComponent<engine::RectTransform>()) {
        r->anchorMax = Vec2(withBalance ? kRewardSplit : 1.0, 1.0);
        r->sizeDelta = Vec2(withBalance ? -kBadgeInset : 0.0, 0.0);
        r->anchoredPosition = Vec2(withBalance ? kBadgeInset / 2.0 : 0.0, 0.0);
    }
}

void RunFeedback::onStart() {
    bestAtStart_ = keys::getFloat(keys::HighScore);
    lastCoin_ = GameControll::coin;
    if (control && control->coine) counterSize_ = control->coine->fontSize;
    const auto pickups = engine().componentsOfType<itemAbsorb>();
    pickup_ = pickups.empty() ? nullptr : pickups.front();
    if (!canvas) return;
    // Order matters: later siblings are drawn above; the flash covers everything.
    pickupText_ = makeText("PickupName", canvas, Vec2(0.5, 1.0), kNamePosition, kBannerSize, 44.0, hud::kCream);
    newBestText_ = makeText("NewBest", canvas, Vec2(0.5, 1.0), kNewBestPosition, kBannerSize, 56.0, kNewBestColour);
    cardBest_ = makeBadge("GameOverNewBest", canvas, kCardBadgePosition, kCardBestSize, 50.0, kNewBestColour);
    rewardText_ = makeBadge("VideoReward", canvas, kCardBadgePosition, kRewardSize, 36.0, hud::kGold);
    {
        engine::GameObject* badge = rewardText_->gameObject().transform().parent() ? &rewardText_->gameObject().transform().parent()->gameObject() : nullptr;
        engine::GameObject* o = hud::stretched(engine(), "VideoRewardBalance", badge);
        if (auto* r = o->getComponent<engine::RectTransform>()) {
            r->anchorMin = Vec2(kRewardSplit, 0.0);
            r->sizeDelta = Vec2(-kBadgeInset, 0.0);
            r->anchoredPosition = Vec2(-kBadgeInset / 2.0, 0.0);
        }
        balanceText_ = hud::label(engine(), "VideoRewardBalanceText", o, "", 28.0, hud::kCream);
        o->setActive(false);
    }
    countdownText_ = makeText("Countdown", canvas, Vec2(0.5, 0.5), Vec2(0.0, 80.0), Vec2(300.0, 260.0), 220.0, hud::kGold);
    engine::GameObject* flash = hud::stretched(engine(), "DeathFlash", canvas);
    flash_ = hud::picture(flash, nullptr, Vec4f(kFlashColour.x, kFlashColour.y, kFlashColour.z, 0.0f));
    flash->setActive(false);
    if (control) {
        lastPaid_ = control->lcoin;
        lastLamps_ = control->lCount;
    }
    // Leaving the window during the count stops it: the pause panel comes back.
    appToken_ = engine().appEvents.subscribe([this](engine::AppEvent e) {
        if ((e == engine::AppEvent::FocusLost || e == engine::AppEvent::Minimized) && countingDown()) {
            countdown_ = -1.0;
            if (countdownText_) countdownText_->gameObject().transform().parent()->gameObject().setActive(false);
            if (pausePanel) pausePanel->setActive(true);
            if (control) control->isPause();
        }
    });
    subscribed_ = true;
}

void RunFeedback::onDestroyed() {
    if (subscribed_) engine().appEvents.unsubscribe(appToken_);
    subscribed_ = false;
}

void RunFeedback::runSound(const char* name) {
    if (AudiosManager::instance) AudiosManager::instance->PlayingSound(name);
}

void RunFeedback::onUpdate() {
    const double dt = time().deltaTime;
    coins(dt);
    pickups();
    newBest(dt);
    death(dt);
    powerUps();
    panels(dt);
    countdown(dt);
    rewards(dt);
}

void RunFeedback::coins(double dt) {
    const int gained = GameControll::coin - lastCoin_;
    lastCoin_ = GameControll::coin;
    if (gained > 0 && canvas && !popups_.empty() && popups_.back().age < popupMergeSeconds) {
        Popup& last = popups_.back();
        last.amount += gained;
        last.text->text = fmt::format("+{}", last.amount);
        bump_ = bumpSeconds;
    } else if (gained > 0 && canvas) {
        Popup p;
        p.amount = gained;
        const engine::GameObject* hero = pickup_ ? &pickup_->gameObject() : nullptr;
        engine::Camera* cam = engine::Camera::main(engine());
        const double side = hero && cam ? hero->transform().position().x - cam->transform().position().x : 0.0;
        p.from = Vec2(side * kPopupPerUnit + kPopupAside, 0.0);
        p.object = hud::element(engine(), "CoinPopup", canvas, kPopupAnchor, p.from, Vec2(160.0, popupHeight));
        p.text = hud::label(engine(), "CoinPopupText", p.object, fmt::format("+{}", gained), 52.0, hud::kGold);
        popups_.push_back(p);
        bump_ = bumpSeconds;
    }
    for (Popup& p : popups_) {
        p.age += dt;
        const double u = std::min(1.0, p.age / popupSeconds);
        if (auto* rect = p.object->getComponent<engine::RectTransform>()) rect->anchoredPosition = p.from + Vec2(0.0, popupRise * u);
        p.text->color.w = float(1.0 - u * u);
    }
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [this](const Popup& p) {
                                     if (p.age < popupSeconds) return false;
                                     engine().destroy(p.object);
                                     return true;
                                 }),
                  popups_.end());
    if (control && control->coine && counterSize_ > 0.0) {
        bump_ = std::max(0.0, bump_ - dt);
        const double u = bump_ / bumpSeconds;
        control->coine->fontSize = counterSize_ * (1.0 + bumpGrowth * std::sin(3.14159265 * u));
    }
}

void RunFeedback::pickups() {
    if (!pickup_ || !pickupText_) return;
    for (const auto& [tag, count] : pickup_->pickedCounts()) {
        int& seen = pickedSeen_[tag];
        if (count > seen && tag != "Coin") {
            const std::string name = pickupName(tag);
            if (!name.empty()) {
                pickupText_->text = name;
                pickupText_->gameObject().transform().parent()->gameObject().setActive(true);
                pickupShown_ = 0.0;
            }
        }
        seen = count;
    }
    if (pickupShown_ >= 0.0) {
        pickupShown_ += time().deltaTime;
        const double u = pickupShown_ / nameSeconds;
        pickupText_->color.w = float(std::clamp((1.0 - u) * 4.0, 0.0, 1.0));
        if (u >= 1.0) {
            pickupShown_ = -1.0;
            pickupText_->gameObject().transform().parent()->gameObject().setActive(false);
        }
    }
}

void RunFeedback::newBest(double dt) {
    // Said once, when the run passes a best there was to beat.
    if (!newBestSaid_ && bestAtStart_ > 0.0 && Controller::Distance > 10.0f && Controller::Distance > bestAtStart_) {
        newBestSaid_ = true;
        newBestShown_ = 0.0;
        runSound(sound::newBest);
        if (newBestText_) {
            newBestText_->text = "NEW BEST!";
            newBestText_->gameObject().transform().parent()->gameObject().setActive(true);
        }
    }
    if (newBestShown_ >= 0.0 && newBestText_) {
        newBestShown_ += dt;
        // A panel over the run (the revive offer at the death that ends the stretch, pause, the
        // game over) takes the banner's place; it comes back while its time lasts.
        const auto up = [](const engine::GameObject* p) { return p && p->activeInHierarchy(); };
        const bool panel = control && (up(control->SaveLifePanel) || up(control->GameOverPanel) || up(pausePanel));
        newBestText_->gameObject().transform().parent()->gameObject().setActive(!panel);
        // Pulses with the flashing digits, then goes.
        newBestText_->fontSize = 56.0 * (1.0 + 0.08 * std::sin(newBestShown_ * 12.0));
        if (newBestShown_ >= newBestSeconds) {
            newBestShown_ = -1.0;
            newBestText_->gameObject().transform().parent()->gameObject().setActive(false);
        }
    }
}

void RunFeedback::death(double dt) {
    const bool dead = Controller::iDie;
    if (dead && !wasDead_) {
        flashAge_ = 0.0;
        if (flash_) flash_->gameObject().setActive(true);
        shakeAge_ = PlayerSettings::reducedMotion() ? -1.0 : 0.0;
    }
    if (!dead && wasDead_) UiSounds::play(engine(), sound::revive);
    wasDead_ = dead;
    if (flashAge_ >= 0.0 && flash_) {
        flashAge_ += dt;
        const double u = flashAge_ / flashSeconds;
        flash_->color.w = float(flashAlpha * std::max(0.0, 1.0 - u));
        if (u >= 1.0) {
            flashAge_ = -1.0;
            flash_->gameObject().setActive(false);
        }
    }
    // A paused run holds its camera still: the shake waits too.
    if (shakeAge_ >= 0.0 && !GameControll::pause) {
        shakeAge_ += dt;
        const double fade = std::max(0.0, 1.0 - shakeAge_ / shakeSeconds);
        const double a = shakeAmplitude * fade * fade;
        shake_ = engine::Vec3(a * std::sin(shakeAge_ * 83.0), a * std::sin(shakeAge_ * 61.0 + 1.3), 0.0);
        if (shakeAge_ >= shakeSeconds) {
            shakeAge_ = -1.0;
            shake_ = engine::Vec3(0.0);
        }
    }
}

void RunFeedback::onLateUpdate() {
    // After the follow camera has placed itself this frame (it stands still while paused).
    if (GameControll::pause || (shake_.x == 0.0 && shake_.y == 0.0)) return;
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        engine::Transform& t = cam->transform();
        t.setPosition(t.position() + shake_);
    }
}

void RunFeedback::powerUps() {
    AudiosManager* sounds = AudiosManager::instance;
    const bool flying = Controller::iFly;
    if (flying && !wasFlying_) runSound(sound::carpetTakeOff);
    wasFlying_ = flying;
    if (sounds) {
        sounds->setLoop(sound::wind, flying);
        sounds->setLoop(sound::magnetHum, Controller::iMagnet);
    }
    const bool shielded = GameControll::SaveMe;
    if (!shielded && wasShielded_) runSound(sound::shieldEnd);
    wasShielded_ = shielded;
    // A warning as each running power-up passes 2 and 1 seconds left.
    const double left[] = {Controller::iMagnet ? double(Controller::magnetTime - Controller::cM) : -1.0,
                           Controller::doubleJump ? double(Controller::doubleJumpTime - Controller::cJ) : -1.0,
                           Controller::iFly ? double(Controller::flyTime + 3.0f - Controller::cF) : -1.0,
                           itemAbsorb::doubleCoin ? double(Controller::doubleCoinTime - itemAbsorb::cointimer) : -1.0};
    for (int i = 0; i < 4; ++i) {
        double& before = remaining_[kPowerUps[i]];
        const double now = left[i];
        if (now >= 0.0 && before > 0.0)
            for (double mark : {2.0, 1.0})
                if (before > mark && now <= mark) runSound(sound::powerEnding);
        before = now;
    }
}

void RunFeedback::panels(double dt) {
    if (!control) return;
    const bool offer = control->SaveLifePanel && control->SaveLifePanel->activeInHierarchy();
    if (offer) {
        // The offer ticks as its gauge drains.
        if (!wasOffer_) tick_ = 0.0;
        tick_ -= dt;
        if (tick_ <= 0.0) {
            UiSounds::play(engine(), sound::tick);
            tick_ += tickSeconds;
        }
    }
    wasOffer_ = offer;
    const bool over = control->GameOverPanel && control->GameOverPanel->activeInHierarchy();
    if (over && !wasGameOver_) {
        UiSounds::play(engine(), sound::gameOver);
        // The card celebrates a run that beat a best there was.
        const bool best = bestAtStart_ > 0.0 && Controller::Distance > bestAtStart_;
        cardBestEarned_ = best;
        if (cardBest_) {
            cardBest_->text = best ? "NEW BEST!" : "";
            cardBest_->gameObject().transform().parent()->gameObject().setActive(best && rewardAge_ < 0.0);
        }
        if (best) UiSounds::play(engine(), sound::newBest);
    }
    if (!over && wasGameOver_ && cardBest_) {
        cardBest_->gameObject().transform().parent()->gameObject().setActive(false);
        cardBestEarned_ = false;
    }
    if (over && cardBest_ && cardBest_->gameObject().activeInHierarchy()) cardBest_->fontSize = 50.0 * (1.0 + 0.05 * std::sin(time().time * 6.0));
    wasGameOver_ = over;
}

void RunFeedback::continueAfterCountdown() {
    if (pausePanel) pausePanel->setActive(false);
    if (countingDown()) return;
    countdown_ = 0.0;
    countdownShown_ = 0;
    // The ticks must be heard: the listener comes back with the count, the run after it.
    if (control && control->al) control->al->setEnabled(true);
}

void RunFeedback::countdown(double dt) {
    if (!countingDown()) return;
    countdown_ += dt;
    const int beat = int(countdown_ / countdownBeat);
    if (beat >= 3) {
        countdown_ = -1.0;
        if (countdownText_) countdownText_->gameObject().transform().parent()->gameObject().setActive(false);
        UiSounds::play(engine(), sound::go);
        if (control) control->isContinue();
        return;
    }
    if (beat + 1 != countdownShown_ || countdownShown_ == 0) {
        countdownShown_ = beat + 1;
        UiSounds::play(engine(), sound::tick);
        if (countdownText_) {
            countdownText_->text = std::to_string(3 - beat);
            countdownText_->gameObject().transform().parent()->gameObject().setActive(true);
        }
    }
    // Each number lands big and settles.
    if (countdownText_) {
        const double u = std::fmod(countdown_, countdownBeat) / countdownBeat;
        countdownText_->fontSize = 220.0 * (1.0 + 0.4 * (1.0 - u) * (1.0 - u));
    }
}

void RunFeedback::rewards(double dt) {
    if (!control) return;
    // A video's coins raise the run's start-of-run total; its lamp the lamps in hand without a
    // lamp picked up on the street.
    const int lampsPicked = pickup_ && pickup_->pickedCounts().count("Lamp") ? pickup_->pickedCounts().at("Lamp") : 0;
    if (control->lcoin > lastPaid_ && rewardText_) {
        const int n = control->lcoin - lastPaid_;
        balanceFrom_ = lastPaid_ + GameControll::coin;
        balanceTo_ = control->lcoin + GameControll::coin;
        rewardText_->text = fmt::format("+{} coins", n);
        rewardAge_ = 0.0;
    } else if (control->lCount > lastLamps_ && lampsPicked == lampsSeen_ && rewardText_) {
        const int n = control->lCount - lastLamps_;
        balanceFrom_ = balanceTo_ = -1;
        rewardText_->text = n == 1 ? std::string("+1 lamp") : fmt::format("+{} lamps", n);
        rewardAge_ = 0.0;
    }
    lastPaid_ = control->lcoin;
    lastLamps_ = control->lCount;
    lampsSeen_ = lampsPicked;
    if (rewardAge_ < 0.0 || !rewardText_) return;
    if (rewardAge_ == 0.0) {
        layOutReward(balanceTo_ >= 0);
        rewardText_->gameObject().transform().parent()->gameObject().setActive(true);
        if (balanceText_) balanceText_->gameObject().transform().parent()->gameObject().setActive(balanceTo_ >= 0);
        if (cardBest_) cardBest_->gameObject().transform().parent()->gameObject().setActive(false);
        UiSounds::play(engine(), balanceTo_ >= 0 ? sound::buy : sound::missionReward);
    }
    rewardAge_ += dt;
    const double u = std::min(1.0, rewardAge_ / rewardSeconds);
    // The balance counts up to its new total over the first part of the show.
    if (balanceText_ && balanceTo_ >= 0) {
        const double c = std::min(1.0, u * 1.6);
        balanceText_->text = fmt::format("Balance: {}", balanceFrom_ + int(std::lround((balanceTo_ - balanceFrom_) * c)));
    }
    if (rewardAge_ >= rewardSeconds * 2.0) {
        rewardAge_ = -1.0;
        rewardText_->gameObject().transform().parent()->gameObject().setActive(false);
        if (balanceText_) balanceText_->gameObject().transform().parent()->gameObject().setActive(false);
        // The celebration comes back to its place on the card.
        const bool over = control->GameOverPanel && control->GameOverPanel->activeInHierarchy();
        if (cardBest_ && over && cardBestEarned_) cardBest_->gameObject().transform().parent()->gameObject().setActive(true);
    }
}

void RunFeedback::describe(nlohmann::json& out) const {
    out["countingDown"] = countingDown();
    out["newBestSaid"] = newBestSaid_;
    out["popups"] = popups_.size();
}

} // namespace game
