#include "engine/core/DeviceFeatures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/menu/Menu.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/MenuWidgets.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the main panel (canvas units of the 720x1280 reference).
const Vec2 kTopLeft(0.0, 1.0), kTopRight(1.0, 1.0), kTop(0.5, 1.0), kBottom(0.5, 0.0);
// The balance holds ten digits beside its coin, clear of the plate's rim.
const Vec2 kBalancePos(24.0, -24.0), kBalanceSize(392.0, 96.0);
const Vec2 kBalanceCoinPos(14.0, 0.0), kBalanceCoinSize(64.0, 64.0);
constexpr double kBalanceInset = 22.0;
constexpr double kBalanceFont = 40.0;
const Vec2 kQuitPos(-24.0, -24.0), kRoundSize(96.0, 96.0);
const Vec2 kSoundPos(-136.0, -24.0), kSoundSize(150.0, 96.0);
const Vec2 kTitlePos(0.0, -140.0), kTitleSize(700.0, 110.0);
constexpr double kTitleFont = 78.0;
const Vec2 kGiftPos(0.0, -262.0), kGiftSize(620.0, 126.0);
const Vec2 kPlayPos(0.0, 230.0), kPlaySize(440.0, 136.0);
constexpr double kPlayFont = 68.0;
// The row of screen buttons along the bottom.
constexpr double kRowY = 70.0;
const Vec2 kRowButton(130.0, 116.0);
constexpr double kRowGap = 8.0;
constexpr double kRowFont = 19.0;
constexpr double kRowCaptionInset = 15.0;
constexpr double kRowSymbolFont = 46.0;
// Deep enough on the sand for 4.5:1.
const engine::Vec4f kRowSymbolInk[5] = {
    {0.62f, 0.11f, 0.16f, 1.0f}, {0.5f, 0.27f, 0.0f, 1.0f}, {0.04f, 0.36f, 0.36f, 1.0f}, {0.5f, 0.27f, 0.0f, 1.0f}, {0.3f, 0.2f, 0.55f, 1.0f}};

// Flips the panel's own active flag, so a panel that was hidden by its CLOSE button opens again on
// the next press. The pointer is used unchecked and must be set by then.
void toggle(engine::GameObject* panel) { panel->setActive(!panel->activeSelf()); }

} // namespace

GiftBanner buildMenuMainPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu, std::shared_ptr<const MenuScreens> screens) {
    engine::GameObject* panel = menuui::fill(engine, canvas, "MainPanel");
    menu.mainPanel = panel;

    // Balance: a brass plate with a coin. Its label keeps this text until "Coins" exists.
    engine::GameObject* balance = menuui::plate(engine, panel, "Balance", MenuSkin::Brass, kTopLeft, kBalancePos, kBalanceSize);
    menuui::picture(engine, balance, "Coin", menuCoinPicture(), Vec2(0.0, 0.5), kBalanceCoinPos, kBalanceCoinSize);
    const double valueWidth = kBalanceSize.x - kBalanceCoinPos.x - kBalanceCoinSize.x - 10.0 - kBalanceInset;
    menu.coins = menuui::label(engine, balance, "Coins", "0", kBalanceFont, menuInk::dark, Vec2(1.0, 0.5), Vec2(-kBalanceInset, 0.0),
                               Vec2(valueWidth, 80.0));
    menu.coins->alignment = engine::TextAlign::Right;

    // Sound: the button shown while sound is on turns it off, and the other way round.
    engine::GameObject* soundOn = menuui::button(engine, panel, "SoundOn", MenuSkin::Sand, "\u266A ON", 34.0, kTopRight, kSoundPos, kSoundSize, [] {});
    engine::GameObject* soundOff = menuui::button(engine, panel, "SoundOff", MenuSkin::Sand, "\u266A OFF", 34.0, kTopRight, kSoundPos, kSoundSize, [] {});
    soundOn->getComponent<engine::Button>()->onClick = [&menu, soundOn, soundOff] {
        menu.Mute();
        soundOn->setActive(false);
        soundOff->setActive(true);
    };
    soundOff->getComponent<engine::Button>()->onClick = [&menu, soundOn, soundOff] {
        menu.uMute();
        soundOff->setActive(false);
        soundOn->setActive(true);
    };
    soundOff->setActive(false);
    menu.uMuteBtn = soundOn;
    menu.muteBtn = soundOff;

    engine::GameObject* quit = menuui::button(engine, panel, "QuitButton", MenuSkin::Crimson, "\u2715", 44.0, kTopRight, kQuitPos, kRoundSize,
                                              [panel, screens] {
                                                  panel->setActive(false);
                                                  screens->quit->setActive(true);
                                              });
    // A browser page cannot close itself: no quit button there.
    if (!engine.system<engine::DeviceFeatures>().canQuit) quit->setActive(false);

    menuui::label(engine, panel, "Title", "Bazaar Runner", kTitleFont, menuInk::gold, kTop, kTitlePos, kTitleSize);

    // The daily gift: the day's text over the cycle's progress.
    GiftBanner gift;
    engine::GameObject* banner = menuui::plate(engine, panel, "DailyGift", MenuSkin::Wood, kTop, kGiftPos, kGiftSize);
    gift.text = menuui::label(engine, banner, "GiftText", "Daily gift: see you tomorrow!", 30.0, menuInk::cream, Vec2(0.5, 1.0), Vec2(0.0, -12.0),
                              Vec2(kGiftSize.x - 40.0, 56.0));
    engine::GameObject* track = menuui::plate(engine, banner, "GiftProgress", MenuSkin::Inset, Vec2(0.5, 0.0), Vec2(0.0, 20.0),
                                              Vec2(kGiftSize.x - 60.0, 34.0));
    // Over the groove's picture (children draw after their parent).
    engine::GameObject* handle = menuui::fill(engine, track, "Handle");
    handle->getComponent<engine::RectTransform>()->sizeDelta = engine::Vec2(-10.0, -10.0);
    auto* progress = handle->addComponent<engine::ScrollBar>();
    progress->vertical = false;
    progress->value = 0.0;
    progress->size = 0.0;
    progress->handleColor = menuInk::gold;
    gift.progress = progress;

    menuui::button(engine, panel, "PlayButton", MenuSkin::Turquoise, "PLAY", kPlayFont, kBottom, kPlayPos, kPlaySize, [&menu] { menu.Play(); });

    // The screens: shop, upgrades, missions, best scores, friends.
    struct Entry {
        const char* name;
        const char* caption;
        const char* symbol;
        std::function<void()> press;
    } entries[] = {
        {"ShopButton", "SHOP", "\u265B", [&menu, panel, screens] {
             menu.Shop();
             panel->setActive(false);
             // Showing the shop window opens the shop (its own open operation).
             screens->shop->setActive(true);
         }},
        {"UpgradesButton", "POWER", "\u26A1", [screens] { toggle(screens->upgrades); }},
        {"MissionsButton", "TASKS", "\u2714", [screens] { toggle(screens->missions); }},
        {"LeaderBoardButton", "TOP 10", "\u2605", [screens] { toggle(screens->leaderBoard); }},
        {"SocialButton", "FRIENDS", "\u263A", [&menu, screens] {
             engine::GameObject* social = screens->social;
             // The toggle hides an open panel; a closed one (also one that Escape hid) opens.
             const bool open = social->activeSelf();
             social->setActive(true);
             menu.FbButton();
             social->setActive(!open);
         }},
    };
    const double rowWidth = 5 * kRowButton.x + 4 * kRowGap;
    for (int i = 0; i < 5; ++i) {
        const double x = -rowWidth / 2.0 + kRowButton.x / 2.0 + i * (kRowButton.x + kRowGap);
        engine::GameObject* b = menuui::button(engine, panel, entries[i].name, MenuSkin::Sand, entries[i].caption, kRowFont, kBottom,
                                               Vec2(x, kRowY), kRowButton, entries[i].press);
        // The word at the bottom, a picture-like symbol above it.
        menuui::captionOf(b)->gameObject().getComponent<engine::RectTransform>()->setAnchored(Vec2(0.5, 0.0), Vec2(0.0, 10.0),
                                                                                          Vec2(kRowButton.x - 2.0 * kRowCaptionInset, 36.0));
        menuui::label(engine, b, "Symbol", entries[i].symbol, kRowSymbolFont, kRowSymbolInk[i], Vec2(0.5, 1.0), Vec2(0.0, -8.0),
                      Vec2(kRowButton.x, 62.0));
    }
    return gift;
}

} // namespace game
