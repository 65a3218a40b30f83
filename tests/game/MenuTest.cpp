// The main menu's controller on a small screen of its own: the sound setting at start, the
// per-frame labels and bars, the purchases on the cached level, the ad-free mode, Escape and
// the social toggle.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/Menu.h"
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using game::Menu;
namespace keys = game::keys;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// No scene is loaded here. A test calls build(), writes the preferences it needs and runs a frame,
// in which the menu reads the saved levels; purchases then work on the levels read in that frame.
class MenuTest : public preftest::ProtectedPrefsFixture {
protected:
    void SetUp() override {
        ProtectedPrefsFixture::SetUp();
        engine::Log::setStderr(false);
    }
    void TearDown() override {
        engine::Log::setStderr(true);
        ProtectedPrefsFixture::TearDown();
    }

    engine::GameObject* object(const std::string& name, bool active = true) {
        engine::GameObject* o = eng.createObject(name);
        o->setActive(active);
        return o;
    }
    engine::Text* text(const std::string& name, const std::string& sceneText) {
        auto* t = eng.createObject(name)->addComponent<engine::Text>();
        t->text = sceneText;
        return t;
    }
    engine::Image* bar(const std::string& name) {
        auto* i = eng.createObject(name)->addComponent<engine::Image>();
        i->setFillAmount(0.5); // a scene value no rule writes
        return i;
    }
    // The menu with every reference set, as a scene would make it.
    void build() {
        // The component is created first and its references are filled in afterwards. That works
        // because its start code runs with the first frame, so build() must be complete before
        // frame() is called.
        menu = eng.createObject("Menu")->addComponent<Menu>();
        menu->mainPanel = object("Main");
        // The quit panel and the login notice start hidden and the other panels shown, the reverse
        // of what Escape and the social button do to them, so that a change can be seen.
        menu->quitPanel = object("Quit", false);
        music = eng.createObject("Music")->addComponent<engine::AudioSource>();
        menu->bAudio = music;
        menu->uMuteBtn = object("SoundOn");
        menu->muteBtn = object("SoundOff");
        menu->fbWindow = object("Social");
        menu->fbNotLog = object("NotLogged", false);
        menu->leaderBoard = object("Board");
        menu->storeWindow = object("Store");
        menu->cameraSecond = object("Camera2");
        menu->iapPanel = object("Iap");
        // Each label starts with a text the menu itself doesn't write, so a label it left alone
        // can be told from one it set.
        menu->coins = text("Coins", "scene coins");
        menu->magnetP = bar("MagnetBar");
        menu->ShouseP = bar("BootsBar");
        menu->KoverP = bar("CarpetBar");
        menu->dcP = bar("DoubleBar");
        menu->tMagnit = text("MagnetPrice", "m?");
        menu->tShouses = text("BootsPrice", "b?");
        menu->tKover = text("CarpetPrice", "k?");
        menu->tdoublecoin = text("DoublePrice", "d?");
        menu->tnoAds = text("NoAds", "n?");
    }
    // The key's state is given anew in each call: several calls with true in a row are a key held
    // down, and the next call without it is the release.
    void frame(bool escape = false) {
        eng.input().beginFrame();
        if (escape) eng.input().keyDown(engine::Key::Escape);
        else eng.input().keyUp(engine::Key::Escape);
        eng.runFrame(kFrame);
    }

    engine::Engine eng;
    Menu* menu = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(MenuTest, FreshInstallShowsEmptyBarsFirstPricesAndKeepsTheCoinLabel) {
    build();
    frame();
    // The level keys are absent here, which means an empty bar and the first price. A stored 0 is
    // another case: it leaves bar and label alone, as a test below shows.
    for (engine::Image* b : {menu->magnetP, menu->ShouseP, menu->KoverP, menu->dcP}) EXPECT_EQ(b->fillAmount(), 0.0);
    for (engine::Text* t : {menu->tMagnit, menu->tShouses, menu->tKover, menu->tdoublecoin}) EXPECT_EQ(t->text, "750");
    EXPECT_EQ(menu->tnoAds->text, "999000");
    EXPECT_EQ(menu->coins->text, "scene coins");
    keys::setInt(keys::Coins, 1234567);
    frame();
    EXPECT_EQ(menu->coins->text, "1234567");
}

TEST_F(MenuTest, EachUpgradeShowsItsOwnLevelFromThePriceTable) {
    build();
    // Distinct levels on the four keys, so that a swapped key or field shows.
    keys::setInt(keys::m_LvL, 1);
    keys::setInt(keys::b_LvL, 2);
    keys::setInt(keys::k_LvL, 4);
    keys::setInt(keys::d_LvL, 5);
    frame();
    // The bar is the level divided by 5, so 1 fills 0.2 and 4 fills 0.8. The label shows the price
    // of the next level, which is why level 5 has "Full!" in place of a number.
    EXPECT_DOUBLE_EQ(menu->magnetP->fillAmount(), 0.2);
    EXPECT_DOUBLE_EQ(menu->ShouseP->fillAmount(), 0.4);
    EXPECT_DOUBLE_EQ(menu->KoverP->fillAmount(), 0.8);
    EXPECT_DOUBLE_EQ(menu->dcP->fillAmount(), 1.0);
    EXPECT_EQ(menu->tMagnit->text, "2 500");
    EXPECT_EQ(menu->tShouses->text, "5 000");
    EXPECT_EQ(menu->tKover->text, "10 000");
    EXPECT_EQ(menu->tdoublecoin->text, "Full!");
    keys::setInt(keys::k_LvL, 3);
    // The levels are read again in each frame, so a value that changes in the store, even
    // downwards, shows without a new start.
    frame();
    EXPECT_DOUBLE_EQ(menu->KoverP->fillAmount(), 0.6);
    EXPECT_EQ(menu->tKover->text, "7 500");
}

TEST_F(MenuTest, StoredLevelsOutsideOneToFiveLeaveBarAndLabelAsTheyAre) {
    build();
    for (int stored : {0, -1, 6}) {
        SCOPED_TRACE(stored);
        // Put back in each pass, so that no pass can succeed on what an earlier one left behind.
        menu->magnetP->setFillAmount(0.5);
        menu->tMagnit->text = "scene";
        keys::setInt(keys::m_LvL, stored);
        frame();
        EXPECT_EQ(menu->magnetP->fillAmount(), 0.5);
        EXPECT_EQ(menu->tMagnit->text, "scene");
        // A purchase works on that cached level: only 0 is a level that can be bought from.
        keys::setInt(keys::Coins, 100000);
        // The level comes from the frame before, but the coins were written after it, so the
        // balance is read at the press. From 0 the purchase leaves 100000 - 750 = 99250; from -1
        // and 6 nothing is sold.
        menu->MagnetUp();
        EXPECT_EQ(keys::getInt(keys::m_LvL), stored == 0 ? 1 : stored);
        EXPECT_EQ(keys::getInt(keys::Coins), stored == 0 ? 100000 - 750 : 100000);
    }
}

TEST_F(MenuTest, PurchasesPayAtLeastThePriceOfTheCachedLevel) {
    struct Case {
        int level; // -1: key absent
        int coins;
        bool buys;
    } cases[] = {
        {-1, 750, true},    {-1, 749, false},  {1, 2500, true},  {1, 2499, false}, {2, 5000, true},
        {2, 4999, false},   {3, 7500, true},   {3, 7499, false}, {4, 10000, true}, {4, 9999, false},
        {5, 1000000, false},
    };
    // Both tables follow the same order, magnet, boots, carpet, double coins, and are read with
    // the same index. A new upgrade has to go into both at the same place.
    const game::SavedKey* levelKeys[4] = {&keys::m_LvL, &keys::b_LvL, &keys::k_LvL, &keys::d_LvL};
    const std::function<void(Menu&)> buy[4] = {[](Menu& m) { m.MagnetUp(); }, [](Menu& m) { m.ShousUp(); },
                                               [](Menu& m) { m.KoverUp(); }, [](Menu& m) { m.DoubleUp(); }};
    build();
    for (int u = 0; u < 4; ++u)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "upgrade " << u << " level " << c.level << " coins " << c.coins);
            // Clears the level bought in the last pass and the other three keys. Without it level
            // -1 would not mean an absent key, and the check on the other upgrades would fail.
            engine::PreferenceStore::instance().deleteAll();
            if (c.level >= 0) keys::setInt(*levelKeys[u], c.level);
            keys::setInt(keys::Coins, c.coins);
            // This frame must come between the writes and the purchase: the menu buys from the
            // level it cached, and without the frame that would still be the level of the case
            // before.
            frame();
            buy[u](*menu);
            // An absent key counts as level 0. For level 2 with 5000 coins the price is entry 2 of
            // the table, 5000, so 0 coins and level 3 remain.
            const int from = c.level < 0 ? 0 : c.level;
            // The price table ends at index 4, since level 5 has nothing left to buy, so it must
            // not be indexed with 5.
            const int price = from < 5 ? Menu::kUpgradePrice[from] : 0;
            EXPECT_EQ(keys::getInt(keys::Coins), c.buys ? c.coins - price : c.coins);
            EXPECT_EQ(keys::getInt(*levelKeys[u]), c.buys ? from + 1 : from);
            // A refused purchase must not create the key: a stored 0 would be treated differently
            // from an absent one in the next frame.
            EXPECT_EQ(keys::has(*levelKeys[u]), c.buys || c.level >= 0);
            // The other upgrades are untouched.
            for (int o = 0; o < 4; ++o)
                EXPECT_TRUE(o == u || !keys::has(*levelKeys[o])) << o;
            frame();
        }
}

TEST_F(MenuTest, ExactlySevenHundredFiftyCoinsBuyTheFirstMagnetLevelAndLeaveZero) {
    build();
    keys::setInt(keys::Coins, 750);
    frame();
    menu->MagnetUp();
    EXPECT_EQ(keys::getInt(keys::m_LvL), 1);
    EXPECT_EQ(keys::getInt(keys::Coins), 0);
    frame();
    EXPECT_DOUBLE_EQ(menu->magnetP->fillAmount(), 0.2);
    EXPECT_EQ(menu->tMagnit->text, "2 500");
    // A balance of 0 that is stored is shown as "0"; only when the key is absent does the label
    // keep its scene text.
    EXPECT_EQ(menu->coins->text, "0");
}

TEST_F(MenuTest, TopLevelIsFullAndFurtherPressesChangeNothing) {
    build();
    keys::setInt(keys::b_LvL, 5);
    keys::setInt(keys::Coins, 50000);
    frame();
    EXPECT_DOUBLE_EQ(menu->ShouseP->fillAmount(), 1.0);
    EXPECT_EQ(menu->tShouses->text, "Full!");
    // 50000 coins would pay for any level, so it is the level and not the balance that stops these
    // presses.
    for (int i = 0; i < 3; ++i) menu->ShousUp();
    EXPECT_EQ(keys::getInt(keys::b_LvL), 5);
    EXPECT_EQ(keys::getInt(keys::Coins), 50000);
}

TEST_F(MenuTest, AdFreeModeCostsExactly999000Once) {
    struct Case {
        int coins;
        bool buys;
    } cases[] = {{999000, true}, {998999, false}, {2000000, true}};
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::Coins, c.coins);
        frame();
        EXPECT_EQ(menu->tnoAds->text, "999000");
        menu->noADS();
        EXPECT_EQ(keys::getInt(keys::bunner), c.buys ? 1 : 0);
        EXPECT_EQ(keys::getInt(keys::Coins), c.buys ? c.coins - 999000 : c.coins);
        frame();
        EXPECT_EQ(menu->tnoAds->text, c.buys ? "Full!" : "999000");
        // A second press does nothing, even with the coins for it.
        keys::setInt(keys::Coins, 999000);
        menu->noADS();
        // After a purchase the 999000 stay untouched. In the case of 998999 coins the first press
        // was refused, so this one is the first that can pay, and it leaves 0.
        EXPECT_EQ(keys::getInt(keys::Coins), c.buys ? 999000 : 0);
    }
}

TEST_F(MenuTest, HoldingEscapeKeepsTheQuitPanelUpInEveryFrame) {
    build();
    frame();
    // All the panels that Escape has to hide, which is each one set in build() except the quit
    // panel.
    engine::GameObject* hidden[] = {menu->mainPanel, menu->fbWindow, menu->fbNotLog, menu->leaderBoard,
                                    menu->storeWindow, menu->cameraSecond, menu->iapPanel};
    for (int i = 0; i < 5; ++i) {
        // Something shows a panel again between frames: the held key hides it again.
        menu->mainPanel->setActive(true);
        menu->storeWindow->setActive(true);
        menu->quitPanel->setActive(false);
        // Five frames with the key down check that the menu reacts to the held key and not just to
        // the moment it goes down.
        frame(true);
        EXPECT_TRUE(menu->quitPanel->activeSelf()) << "frame " << i;
        for (engine::GameObject* o : hidden) EXPECT_FALSE(o->activeSelf()) << o->name() << " frame " << i;
    }
    // Let go: the panels stay as the player leaves them.
    menu->mainPanel->setActive(true);
    frame(false);
    EXPECT_TRUE(menu->mainPanel->activeSelf());
}

TEST_F(MenuTest, TheSavedSoundSettingAtStart) {
    struct Case {
        std::optional<int> mute;
        bool muted, onShown, offShown;
    } cases[] = {
        // Never chosen: music and both buttons stay as the scene made them (here: both shown,
        // the source unmuted; then a muted source stays muted).
        {std::nullopt, false, true, true},
        {1, false, true, false},
        {7, false, true, false},
        {0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mute ? std::to_string(*c.mute) : "absent");
        engine::PreferenceStore::instance().deleteAll();
        if (c.mute) keys::setInt(keys::Mute, *c.mute);
        // A new engine for each case, because the saved setting is applied when the menu starts
        // and a menu that has started would not apply the next one.
        engine::Engine e;
        Menu* m = e.createObject("Menu")->addComponent<Menu>();
        // The loop goes over the addresses of the menu's pointer fields, so that it can fill them
        // in. They are needed because the frame below also updates labels and bars.
        for (engine::Text** t : {&m->coins, &m->tMagnit, &m->tShouses, &m->tKover, &m->tdoublecoin, &m->tnoAds})
            *t = e.createObject("t")->addComponent<engine::Text>();
        for (engine::Image** i : {&m->magnetP, &m->ShouseP, &m->KoverP, &m->dcP}) *i = e.createObject("i")->addComponent<engine::Image>();
        m->bAudio = e.createObject("Music")->addComponent<engine::AudioSource>();
        m->uMuteBtn = e.createObject("On");
        m->muteBtn = e.createObject("Off");
        e.runFrame(kFrame);
        // Of the stored values only 0 mutes; 7 counts as on, just as 1 does. With no key the
        // source keeps its own state.
        EXPECT_EQ(m->bAudio->mute, c.muted);
        EXPECT_EQ(m->uMuteBtn->activeSelf(), c.onShown);
        EXPECT_EQ(m->muteBtn->activeSelf(), c.offShown);
        // Starting only reads the setting. If it wrote a default, "never chosen" would be lost
        // after the first start.
        EXPECT_EQ(keys::has(keys::Mute), c.mute.has_value());
    }
    engine::PreferenceStore::instance().deleteAll();
    engine::Engine e;
    Menu* m = e.createObject("Menu")->addComponent<Menu>();
    m->bAudio = e.createObject("Music")->addComponent<engine::AudioSource>();
    m->bAudio->mute = true;
    // onStart() is called directly and no frame is run, so the menu needs nothing but the music
    // source. The source is muted beforehand, so it would show if a missing key switched the sound
    // on.
    m->onStart();
    EXPECT_TRUE(m->bAudio->mute);
}

TEST_F(MenuTest, SoundButtonsWriteTheSettingAndSwitchTheMusicButNotTheButtons) {
    build();
    frame();
    menu->Mute();
    EXPECT_EQ(keys::getInt(keys::Mute), 0);
    EXPECT_TRUE(music->mute);
    // Mute() leaves both buttons as they are. In the menu scene they do swap, so that part is done
    // outside this method and must not be expected from it.
    EXPECT_TRUE(menu->uMuteBtn->activeSelf());
    EXPECT_TRUE(menu->muteBtn->activeSelf());
    menu->uMute();
    EXPECT_EQ(keys::getInt(keys::Mute), 1);
    EXPECT_FALSE(music->mute);
}

TEST_F(MenuTest, SocialButtonHidesTheOpenPanelOnEverySecondPressAndAlwaysShowsTheNotice) {
    build();
    frame();
    EXPECT_FALSE(menu->socialOn());
    // Each press flips the flag, and the window is hidden only if the flag was on before. The
    // press that turns it on does not show the window either; it is visible here because build()
    // made it so.
    menu->FbButton(); // was off: nothing hidden
    EXPECT_TRUE(menu->socialOn());
    EXPECT_TRUE(menu->fbWindow->activeSelf());
    EXPECT_TRUE(menu->fbNotLog->activeSelf());
    // Hidden by hand so that the second press has to show it again; otherwise the last check would
    // pass on what the first press did.
    menu->fbNotLog->setActive(false);
    menu->FbButton(); // was on: hides the panel
    EXPECT_FALSE(menu->socialOn());
    EXPECT_FALSE(menu->fbWindow->activeSelf());
    EXPECT_TRUE(menu->fbNotLog->activeSelf());
}

TEST_F(MenuTest, ShopShowsTheBalancePlayLoadsTheRunAndQuitEnds) {
    build();
    menu->Shop();
    // There is no Coins key yet. Shop() writes "0" in that case, unlike the per-frame update,
    // which leaves the label's text alone.
    EXPECT_EQ(menu->coins->text, "0");
    keys::setInt(keys::Coins, 4321);
    menu->Shop();
    EXPECT_EQ(menu->coins->text, "4321");
    bool loaded = false;
    eng.registerScene("main", [&](engine::Engine&) { loaded = true; });
    menu->Play();
    EXPECT_FALSE(loaded); // at the end of the frame
    frame();
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(eng.quitRequested());
    // A bare menu in its own engine shows that Quit() needs none of the references and reaches the
    // engine its menu belongs to.
    engine::Engine e;
    Menu* m = e.createObject("Menu")->addComponent<Menu>();
    m->Quit();
    EXPECT_TRUE(e.quitRequested());
}

TEST(MenuPriceLabelTest, FixedTextsWithASpaceBetweenThousands) {
    const char* expected[] = {"750", "2 500", "5 000", "7 500", "10 000", "Full!"};
    // The labels are C strings, so their characters are compared and not their addresses. The
    // space between the thousands is part of the fixed text.
    for (int level = 0; level <= 5; ++level) EXPECT_STREQ(Menu::priceLabel(level), expected[level]) << level;
    // Outside 0 to 5 the label is an empty text and not a null pointer, so callers can use it
    // without a check.
    EXPECT_STREQ(Menu::priceLabel(6), "");
    EXPECT_STREQ(Menu::priceLabel(-1), "");
    int total = 0;
    for (int p : Menu::kUpgradePrice) total += p;
    // 750 + 2500 + 5000 + 7500 + 10000, the cost of one upgrade from nothing to the top. Changing
    // a price means changing this sum and the fixed label that goes with it.
    EXPECT_EQ(total, 25750);
}

} // namespace
