/*
 * Drives the menu's main screen from saved values: every frame onUpdate reads the balance, the
 * upgrade levels and the advertisement flag again and rewrites the labels and bars. The purchase
 * methods therefore touch no label and leave the display to the next update. Upgrades are priced
 * from the level fields that showUpgrade fills, so an update must have run before a purchase.
 */
#include "game/menu/Menu.h"

#include "game/menu/SettingsMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/DeviceFeatures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/services/AudiosManager.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"
#include "game/services/ZarvinAds.h"

#include <string>

namespace game {
namespace {

// A null object is skipped, so the scene may leave out a panel or button that is only shown or
// hidden.
void show(engine::GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}

} // namespace

// These texts repeat kUpgradePrice by hand, so a price must be changed in both places: level 1
// shows "2 500" for kUpgradePrice[1] = 2500.
const char* Menu::priceLabel(int32_t level) {
    switch (level) {
    case 0: return "750";
    case 1: return "2 500";
    case 2: return "5 000";
    case 3: return "7 500";
    case 4: return "10 000";
    case 5: return "Full!";
    default: return "";
    }
}

// Looks again on each call until a source is found, then keeps it in bAudio; callers must handle
// null.
engine::AudioSource* Menu::music() {
    if (!bAudio && musicManager) bAudio = musicManager->musicSource();
    return bAudio;
}

void Menu::onStart() {
    fb = false;
    // Never chosen: the music and both buttons stay as the scene made them.
    if (!keys::has(keys::Mute)) return;
    // Before the sound manager has made its source it applies the same setting itself.
    engine::AudioSource* source = music();
    // The saved value runs against its name: non-zero means sound on, 0 means muted.
    if (keys::getInt(keys::Mute) != 0) {
        if (source) source->mute = false;
        show(uMuteBtn, true);
        show(muteBtn, false);
    } else {
        if (source) source->mute = true;
        show(muteBtn, true);
        show(uMuteBtn, false);
    }
}

// Writes the level through the reference into the field that the matching purchase method reads.
// Each level fills a fifth of the bar: level 3 gives 0.6 and the label "7 500".
void Menu::showUpgrade(const SavedKey& key, int32_t& level, engine::Image* bar, engine::Text* label) {
    if (keys::has(key)) {
        level = keys::getInt(key);
    } else {
        level = 0;
        bar->setFillAmount(0.0);
        label->text = priceLabel(0);
    }
    // A stored 0, a negative level or one above the top leave bar and label as they are.
    if (level >= 1 && level <= kMaxLevel) {
        bar->setFillAmount(level * 0.2);
        label->text = priceLabel(level);
    }
}

void Menu::onUpdate() {
    // (Asked every frame: the settings let go of back once it is released.)
    const bool settingsTakeBack = settings && settings->takesBack();
    // Runs in every frame that back is held; repeating it sets the same states again.
    if (input().backHeld() && !settingsTakeBack) {
        // Where the program cannot quit (a browser page) back only closes the screens.
        const bool canQuit = engine().system<engine::DeviceFeatures>().canQuit;
        show(mainPanel, !canQuit);
        show(quitPanel, canQuit);
        if (!canQuit)
            for (engine::GameObject* screen : backCloses) show(screen, false);
        show(fbWindow, false);
        show(fbNotLog, false);
        show(leaderBoard, false);
        show(storeWindow, false);
        show(cameraSecond, false);
        show(iapPanel, false);
    }
    tnoAds->text = keys::getInt(keys::bunner) != 0 ? "Full!" : "999000";
    if (keys::has(keys::Coins) && !holdBalance) coins->text = std::to_string(keys::getInt(keys::Coins));
    showUpgrade(keys::m_LvL, magLevel, magnetP, tMagnit);
    showUpgrade(keys::b_LvL, botLevel, ShouseP, tShouses);
    showUpgrade(keys::k_LvL, koverLevel, KoverP, tKover);
    showUpgrade(keys::d_LvL, dcLevel, dcP, tdoublecoin);
}

void Menu::Play() { engine().loadScene("main"); }

void Menu::Quit() { engine().quit(); }

void Menu::Mute() {
    keys::setInt(keys::Mute, 0);
    if (engine::AudioSource* source = music()) source->mute = true;
}

void Menu::uMute() {
    keys::setInt(keys::Mute, 1);
    if (engine::AudioSource* source = music()) source->mute = false;
}

void Menu::FbButton() {
    const bool wasOn = fb;
    fb = !fb;
    if (wasOn) show(fbWindow, false);
    show(fbNotLog, true);
}

void Menu::Shop() { coins->text = std::to_string(keys::getInt(keys::Coins)); }

void Menu::noADS() {
    const int32_t balance = keys::getInt(keys::Coins);
    // A balance of exactly 999000 is enough and leaves 0. Once the mode is owned neither branch
    // runs, so there is no charge and no sound.
    if (balance >= kNoAdsPrice && keys::getInt(keys::bunner) == 0) {
        keys::setInt(keys::bunner, 1);
        keys::setInt(keys::Coins, balance - kNoAdsPrice);
        // From now on no banner: one already up goes at once.
        if (ZarvinAds::instance) ZarvinAds::instance->removeBannerAd();
        UiSounds::play(sound::buy);
    } else if (keys::getInt(keys::bunner) == 0) {
        UiSounds::play(sound::cannotAfford);
    }
}

void Menu::buyLevel(const SavedKey& key, int32_t level) {
    // Keeps the index within the five prices and makes a purchase at the top level do nothing,
    // silently.
    if (level < 0 || level >= kMaxLevel) return;
    const int32_t balance = keys::getInt(keys::Coins);
    const int32_t price = kUpgradePrice[level];
    if (balance < price) {
        UiSounds::play(sound::cannotAfford);
        return;
    }
    // At level 2 with 6000 coins the price is 5000: level 3 is saved and 1000 coins remain.
    keys::setInt(key, level + 1);
    keys::setInt(keys::Coins, balance - price);
    UiSounds::play(sound::buy);
}

void Menu::MagnetUp() { buyLevel(keys::m_LvL, magLevel); }
void Menu::ShousUp() { buyLevel(keys::b_LvL, botLevel); }
void Menu::KoverUp() { buyLevel(keys::k_LvL, koverLevel); }
void Menu::DoubleUp() { buyLevel(keys::d_LvL, dcLevel); }

} // namespace game
