/*
 * Turns what the hero touches into coins, running power-ups or saved treasure counts, and draws a
 * gauge for each running power-up. A trigger entry goes to absorb, which branches on the object's
 * tag, changes the state, then destroys and counts the object. Power-ups are linked to onUpdate
 * only through flags and timers: the Controller statics for magnet, carpet and boots, and this
 * class's own pair for double coins. A pickup sets the flag and makes the panel; onUpdate fills
 * the gauge while the flag holds and removes the panel once it is down.
 */
#include "game/run/itemAbsorb.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/services/CappedSum.h"
#include "game/services/AudiosManager.h"
#include "game/services/Haptics.h"
#include "game/services/SavedKeys.h"

#include <nlohmann/json.hpp>

namespace game {

// These are added to the hero's position along the world axes and do not turn with the hero. With
// the hero at (2, 0, 100), the coin effect appears at (3.5, 13, 105) and the treasure effect at z
// 93.
const engine::Vec3 itemAbsorb::kCoinEffectOffset(1.5, 13.0, 5.0);
const engine::Vec3 itemAbsorb::kPowerUpEffectOffset(0.0, 2.0, 15.0);
const engine::Vec3 itemAbsorb::kTreasureEffectOffset(0.0, 7.5, -7.0);

namespace {

// The treasure counters, in the order they are checked at start.
const SavedKey* const kTreasureCounters[] = {&keys::mBook,   &keys::mPipe,  &keys::mEmerald, &keys::mGold, &keys::mKalyan,
                                             &keys::mLamp,   &keys::mRubin, &keys::mUrna,    &keys::mVaza};

} // namespace

void itemAbsorb::onStart() {
    // Both are static and outlive the component, so a run that ended with double coins on would
    // otherwise pass them to the next one.
    doubleCoin = false;
    cointimer = 0.0f;
    // Only missing counters are written, so totals saved by earlier runs are kept.
    for (const SavedKey* key : kTreasureCounters)
        if (!keys::has(*key)) keys::setInt(*key, 0);
}

void itemAbsorb::playSound(const char* name) const {
    if (AudiosManager::instance) AudiosManager::instance->PlayingSound(name);
}

engine::GameObject* itemAbsorb::showEffect(const engine::Template& effect, const engine::Vec3& offset) {
    // An effect left unset in the scene gives null; the pickup itself still counts, since the
    // callers ignore the result.
    if (!effect) return nullptr;
    return engine().instantiate(effect, transform().position() + offset, transform().rotation());
}

void itemAbsorb::treasure(const engine::TexturePtr& icon, const SavedKey& counter) {
    // The icon goes into the material before the effect is made, so the new copy starts with the
    // right picture.
    if (itemEffectMaterial) itemEffectMaterial->setMainTexture(icon);
    if (itemEffectObject)
        engine().instantiate(itemEffectObject, transform().position() + kTreasureEffectOffset, transform().rotation(), &gameObject());
    // The counter rises and is saved even when no effect or material is set.
    keys::setInt(counter, cappedSum(keys::getInt(counter), 1));
}

void itemAbsorb::onTriggerEnter(engine::Collider& other) { absorb(other.gameObject()); }

void itemAbsorb::absorb(engine::GameObject& picked) {
    // Something already picked (by another of the hero's volumes in the same step) is gone.
    if (picked.pendingRemoval()) return;
    const std::string& tag = picked.tag();
    if (tag == "Coin") {
        showEffect(prefCoinDie, kCoinEffectOffset);
        GameControll::coin += doubleCoin ? 2 : 1;
        // A line of coins climbs in pitch.
        if (AudiosManager::instance) AudiosManager::instance->PlayingCoin();
    } else if (tag == "Magnet") {
        showEffect(prefmagnetDie, kPowerUpEffectOffset);
        // A magnet picked while another runs makes no second panel: the used time drops by a full
        // magnetTime, below zero if need be, and the flag stays up. Carpet and boots work the same
        // way.
        if (Controller::iMagnet) {
            Controller::cM -= Controller::magnetTime;
        } else {
            // The flag has to be up for the panel to last, because onUpdate removes the panel in
            // the first unpaused frame that finds it down.
            Controller::iMagnet = true;
            mg();
        }
        playSound("Power");
        Haptics::powerUp(engine());
    } else if (tag == "Kover") {
        if (Controller::iFly) {
            Controller::cF -= Controller::flyTime;
        } else {
            Controller::iFly = true;
            kv();
        }
        playSound("Power");
        Haptics::powerUp(engine());
    } else if (tag == "Bots") {
        showEffect(preftapDie, kPowerUpEffectOffset);
        if (Controller::doubleJump) {
            Controller::cJ -= Controller::doubleJumpTime;
        } else {
            Controller::doubleJump = true;
            bt();
        }
        playSound("Power");
        Haptics::powerUp(engine());
    } else if (tag == "Star") {
        showEffect(prefdoubleDie, kPowerUpEffectOffset);
        // The timer counts up, so taking a full duration off it adds that much time. If
        // doubleCoinTime were 10 with 4 seconds used, the timer would go to -6 and 16 seconds
        // would remain.
        if (doubleCoin) {
            cointimer -= Controller::doubleCoinTime;
        } else {
            doubleCoin = true;
            dc();
        }
        playSound("Power");
        Haptics::powerUp(engine());
    } else if (tag == "Book") {
        treasure(bookEffectIco, keys::mBook);
        playSound("Power");
    } else if (tag == "Pipe") {
        treasure(pipeEffectIco, keys::mPipe);
        playSound("Power");
    } else if (tag == "Emerald") {
        treasure(emeraldEffectIco, keys::mEmerald);
        playSound("Power");
    } else if (tag == "Gold") {
        treasure(goldEffectIco, keys::mGold);
        playSound("Power");
    } else if (tag == "Kalyan") {
        treasure(kalyanEffectIco, keys::mKalyan);
        playSound("Power");
    } else if (tag == "Lamp") {
        treasure(lampEffectIco, keys::mLamp);
        playSound("Power");
        engine().destroy(&picked);
        ++picked_[tag];
        // Raised after treasure has saved the new count, so whoever reads the flag finds the lamp
        // already included.
        getLamp = true;
        return;
    } else if (tag == "Rubin") {
        treasure(rubinEffectIco, keys::mRubin);
        playSound("Power");
    } else if (tag == "Urna") {
        treasure(urnEffectIco, keys::mUrna);
        playSound("Power");
    } else if (tag == "Vaza") {
        treasure(vazeEffectIco, keys::mVaza);
        playSound("Power");
    } else {
        // Objects with other tags, such as obstacles, stay in the world and are not counted.
        return;
    }
    engine().destroy(&picked);
    ++picked_[tag];
}

// ---------------------------------------------------------------- indicators

void itemAbsorb::makePanel(engine::GameObject*& panel, engine::Image*& gauge, engine::Image*& picture,
                           const engine::TexturePtr& pictureTex, const engine::TexturePtr& gaugeTex, double pixelsPerUnit) {
    // Without a panel template the pointers stay as they are, and the null checks in onUpdate skip
    // the gauge while the power-up itself still runs.
    if (!pwEntry) return;
    panel = engine().instantiate(pwEntry);
    if (pwList) panel->transform().setParent(&pwList->transform(), false);
    // The arguments are references to the member pointers. Clearing them first means a panel
    // lacking a child image leaves null here, not a pointer into an earlier panel.
    picture = nullptr;
    gauge = nullptr;
    if (engine::GameObject* icon2 = panel->findChild("Icon2")) {
        picture = icon2->getComponent<engine::Image>();
        if (picture && pictureTex) picture->sprite = engine::Sprite::whole(pictureTex, pixelsPerUnit, engine::Vec2(0.0, 0.0));
    }
    if (engine::GameObject* icon = panel->findChild("Icon")) {
        gauge = icon->getComponent<engine::Image>();
        if (gauge && gaugeTex) gauge->sprite = engine::Sprite::whole(gaugeTex, pixelsPerUnit, engine::Vec2(0.0, 0.0));
    }
}

void itemAbsorb::removePanel(engine::GameObject*& panel, engine::Image*& gauge, engine::Image*& picture) {
    // onUpdate calls this in every unpaused frame while the power-up is off, so having no panel is
    // the usual case.
    if (!panel) return;
    engine().destroy(panel);
    panel = nullptr;
    // The images belong to the destroyed panel, so their pointers must be dropped together with
    // it.
    gauge = nullptr;
    picture = nullptr;
}

void itemAbsorb::mg() { makePanel(mPanel, mIco, mIco2, magnetIco, mLoad, kMagnetPixelsPerUnit); }
void itemAbsorb::kv() { makePanel(kPanel, kIco, kIco2, koverIco, kvLoad, kPixelsPerUnit); }
void itemAbsorb::bt() { makePanel(bPanel, bIco, bIco2, botIco, bLoad, kPixelsPerUnit); }
void itemAbsorb::dc() { makePanel(sPanel, sIco, sIco2, starIco, sLoad, kPixelsPerUnit); }

void itemAbsorb::onUpdate() {
    // Double coins run on in pauses and deaths.
    if (doubleCoin) {
        // This must stay above the pause check below. If the time runs out during a pause, coins
        // count single at once, but the panel stays until the first unpaused frame.
        cointimer += static_cast<float>(time().deltaTime);
        if (cointimer >= Controller::doubleCoinTime) {
            doubleCoin = false;
            cointimer = 0.0f;
        }
    }
    if (GameControll::pause) return;
    if (Controller::doubleJump) {
        // The divisor is 0.3 shorter than the duration, so the gauge is empty slightly before the
        // end: with a duration of 10 it reaches zero at 9.7.
        if (bIco) bIco->setFillAmount(1.0 - Controller::cJ / (Controller::doubleJumpTime - 0.3f));
    } else {
        removePanel(bPanel, bIco, bIco2);
    }
    if (Controller::iFly) {
        // Here the divisor is longer than flyTime, so the gauge is not empty when cF reaches it:
        // with flyTime 10, about 0.21 is still left at that point.
        if (kIco) kIco->setFillAmount(1.0 - Controller::cF / (Controller::flyTime + 2.7f));
    } else {
        removePanel(kPanel, kIco, kIco2);
    }
    if (Controller::iMagnet) {
        if (mIco) mIco->setFillAmount(1.0 - Controller::cM / (Controller::magnetTime - 0.3f));
    } else {
        removePanel(mPanel, mIco, mIco2);
    }
    if (doubleCoin) {
        if (sIco) sIco->setFillAmount(1.0 - cointimer / (Controller::doubleCoinTime - 0.3f));
    } else {
        removePanel(sPanel, sIco, sIco2);
    }
}

void itemAbsorb::describe(nlohmann::json& out) const {
    nlohmann::json counts = nlohmann::json::object();
    // Only tags picked at least once have an entry, so a missing tag means zero.
    for (const auto& [tag, n] : picked_) counts[tag] = n;
    out["picked"] = std::move(counts);
    // These report the panels rather than the power-up flags, and the two can differ during a
    // pause.
    out["panels"] = {{"magnet", mPanel != nullptr}, {"carpet", kPanel != nullptr}, {"boots", bPanel != nullptr},
                     {"doubleCoins", sPanel != nullptr}};
}

} // namespace game
