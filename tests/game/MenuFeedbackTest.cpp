// The menu answers too: the daily gift as a card (day, amount, days in a row) whose TAKE
// sends coins into the balance with the gift's sound, a same-day start that says the gift is
// collected, and the sounds of taps, purchases, refusals, selections and mission rewards, all
// through the recording backend.
#include "engine/audio/AudioBackend.h"
#include "engine/core/LocalClock.h"
#include "engine/ui/Ui.h"
#include "game/Game.h"
#include "game/art/EventSounds.h"
#include "game/menu/Menu.h"
#include "game/menu/Shops.h"
#include "game/scenes/GiftCard.h"
#include "game/services/SavedKeys.h"
#include "tests/game/RunSceneFixture.h"

#include <gtest/gtest.h>

namespace keys = game::keys;
namespace sound = game::sound;

namespace {

// Fixture for the menu with guidance switched on. It registers the game again after the base
// set-up, because the settings have to be in place before openMenu loads the scene.
class MenuFeedback : public runtest::RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        // The gift depends on the date. The cases below save 23 December as the last gift, which
        // this clock makes yesterday, so their streak goes on.
        engine::LocalClock::setFixed(engine::CalendarDate::make(2026, 12, 24, 10, 0));
        settings.guidance = true;
        game::registerGame(eng, settings);
    }
    void TearDown() override {
        // The fixed date is shared by the whole process and would otherwise reach the tests that
        // follow.
        engine::LocalClock::setFixed(std::nullopt);
        RunScene::TearDown();
    }
    // Calling this again stands for another start of the game: the scene is built anew while the
    // saved keys stay. The ten frames let the menu finish its start before a test looks at it.
    void openMenu() {
        eng.loadSceneNow("menu");
        frames(10);
    }
    bool shown(const char* name) {
        engine::GameObject* o = eng.find(name);
        return o && o->activeInHierarchy();
    }
    std::string text(const char* name) { return engine::Ui::textOf(eng, name); }
    // Throws when no scene with a gift card is loaded, so call it after openMenu. Each load makes
    // a new card, hence the lookup on each call.
    game::GiftCard* card() { return eng.componentsOfType<game::GiftCard>().at(0); }
    game::GameSettings settings;
};

TEST_F(MenuFeedback, TheDaysGiftComesAsACardAndItsCoinsFlyIntoTheBalance) {
    struct Case {
        int daysCount;       // saved before
        const char* lastGift; // saved date of the last gift, "" for none
        const char* day;
        const char* amount;
        const char* streak;
        int coins;
    };
    for (const Case c : {Case{0, "", "DAY 1", "+ 300", "1 day in a row", 300},
                         Case{2, "Wednesday, 23 December 2026", "DAY 3", "+ 1 500", "3 days in a row", 1500},
                         Case{4, "Wednesday, 23 December 2026", "DAY 5", "+ 5 000", "5 days in a row", 5000}}) {
        SCOPED_TRACE(c.day);
        // Wipes the gift date and coins saved by the case before. Without this the second round
        // would count as a start on a day already paid.
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::Coins, 1000);
        if (c.lastGift[0]) {
            keys::setInt(keys::DaysCount, c.daysCount);
            keys::setString(keys::LastGiftDateTime, c.lastGift);
        }
        // The counts below are absolute, so the sounds of the previous round must go first.
        sounds().clear();
        openMenu();
        ASSERT_TRUE(card()->cardShown());
        EXPECT_EQ(text("GiftCardDay"), c.day);
        EXPECT_EQ(text("GiftCardAmount"), c.amount);
        EXPECT_EQ(text("GiftCardStreak"), c.streak);
        // The saved balance already holds the gift while the card is still open. Taking it only
        // moves the shown number, so leaving the menu without pressing TAKE loses no coins.
        EXPECT_EQ(keys::getInt(keys::Coins), 1000 + c.coins) << "paid as before";
        // The balance waits for the coins to land.
        EXPECT_EQ(text("Coins"), "1000");
        EXPECT_EQ(played(sound::gift), 0);
        ASSERT_TRUE(engine::Ui::pressButton(eng, "GiftTakeButton"));
        EXPECT_FALSE(card()->cardShown());
        EXPECT_EQ(played(sound::gift), 1);
        EXPECT_EQ(played(sound::tap), 1);
        EXPECT_TRUE(card()->bursting());
        seconds(1.0);
        // The balance is written as plain digits, which stoi needs: a grouped text like the card's
        // "1 500" would be read as 1.
        const int midway = std::stoi(text("Coins"));
        EXPECT_GT(midway, 1000);
        EXPECT_LT(midway, 1000 + c.coins);
        // After 2.5 seconds in all the burst is over and the text has caught up with the saved
        // balance, for example 1300 on day 1.
        seconds(1.5);
        EXPECT_FALSE(card()->bursting());
        EXPECT_EQ(text("Coins"), std::to_string(1000 + c.coins));
    }
}

TEST_F(MenuFeedback, ASameDayStartPaysNothingAndSaysTheGiftIsCollected) {
    openMenu();
    ASSERT_TRUE(card()->cardShown());
    ASSERT_TRUE(engine::Ui::pressButton(eng, "GiftTakeButton"));
    seconds(2.0);
    // The clock has not moved, so this second load is a start on the same day, with the gift's
    // date already saved.
    openMenu();
    EXPECT_FALSE(card()->cardShown());
    EXPECT_EQ(text("GiftText"), "DAY 1 collected: next gift tomorrow!");
    EXPECT_EQ(text("GiftText").find("+ 300"), std::string::npos);
    EXPECT_EQ(keys::getInt(keys::Coins), 300);
    // Past day 5 the cycle's count is back at 0, and the banner still names day 5.
    keys::setInt(keys::DaysCount, 0);
    // A count of 0 alone does not mean day 5: with no gift date saved it led to DAY 1 above. Here
    // today's date is still stored, which marks the cycle as just completed.
    openMenu();
    EXPECT_EQ(text("GiftText"), "DAY 5 collected: next gift tomorrow!");
}

TEST_F(MenuFeedback, WithoutGuidanceTheGiftIsPaidWithoutACard) {
    settings.guidance = false;
    // SetUp has registered the game with guidance on, so it is registered again before the scene
    // loads. With no coins in flight, the shown balance is right from the start.
    game::registerGame(eng, settings);
    openMenu();
    EXPECT_FALSE(card()->cardShown());
    EXPECT_EQ(keys::getInt(keys::Coins), 300);
    EXPECT_EQ(text("Coins"), "300");
}

TEST_F(MenuFeedback, PurchasesRefusalsSelectionsAndRewardsEachSoundTheirOwn) {
    keys::setString(keys::LastGiftDateTime, engine::LocalClock::now().longDate()); // no gift today
    keys::setInt(keys::mBook, 230); // the book's mission is paid at the menu's start
    keys::setInt(keys::Coins, 0);
    // Cleared before the menu loads, because the mission's reward sounds during the load.
    sounds().clear();
    openMenu();
    EXPECT_EQ(played(sound::missionReward), 1);
    game::Menu* menu = eng.componentsOfType<game::Menu>().at(0);
    game::Shops* shops = eng.componentsOfType<game::Shops>().at(0);
    const int balance = keys::getInt(keys::Coins);
    // The balance began at 0 and no gift is due, so all 10000 come from the mission. The cases
    // depend on it: enough for an upgrade, too little for the ad-free mode and the hero.
    ASSERT_EQ(balance, 10000);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* sound;
    };
    // The cases share one menu and run in order. The third opens the shop and steps three heroes
    // to the right; the fourth steps three back, to a hero that can be worn. Moving or removing
    // one changes what the next acts on.
    const Case cases[] = {
        {"an upgrade paid", [&] { menu->MagnetUp(); }, sound::buy},
        {"the ad-free mode too dear", [&] { menu->noADS(); }, sound::cannotAfford},
        {"a hero too dear", [&] { shops->OpenStore(); shops->charButton(); for (int i = 0; i < 3; ++i) shops->rArrow(); frame(); shops->BuyBtn(); }, sound::cannotAfford},
        {"a hero worn", [&] { for (int i = 0; i < 3; ++i) shops->lArrow(); frame(); shops->SelectBtn(); }, sound::select},
    };
    for (const Case& c : cases) {
        const int before = played(c.sound);
        const size_t all = sounds().started().size();
        c.act();
        EXPECT_EQ(played(c.sound) - before, 1) << c.what;
        // Comparing the total as well catches a second sound beside the expected one. The cases
        // call the methods directly, so no button tap is mixed in.
        EXPECT_EQ(sounds().started().size() - all, 1u) << c.what << ": one sound";
    }
    EXPECT_LT(keys::getInt(keys::Coins), balance) << "the upgrade was paid";
    // A button press taps.
    const int taps = played(sound::tap);
    ASSERT_TRUE(engine::Ui::pressButton(eng, "UpgradesButton"));
    EXPECT_EQ(played(sound::tap) - taps, 1);
}

} // namespace
