// The table of saved keys and its typed access.
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace keys = game::keys;
using game::ProtectedPrefs;
using game::SavedType;

namespace {

// Checks the key table at two levels: the rows themselves, and the accessors that take a row and
// read or write its entry. Tests mostly write through the typed functions and read back through
// ProtectedPrefs or the raw store, which shows where an entry really went. Keys marked plain
// bypass ProtectedPrefs and keep their own name in the store, while the others are saved by it
// under a derived name. The fixture's store is shared by both routes.
class ProtectedPrefsSavedKeysTest : public preftest::ProtectedPrefsFixture {};

TEST_F(ProtectedPrefsSavedKeysTest, EveryKeyOnceAndOnlyRewardTypeIsPlain) {
    std::set<std::string> names;
    for (const game::SavedKey* k : keys::all) {
        // Inserting into the set reports false for a name already there, so a duplicate row fails
        // here and is named in the message.
        EXPECT_TRUE(names.insert(k->name).second) << k->name;
        // Comparing two booleans tests both directions: REWARD_TYPE has to be plain, and a plain
        // flag on another key fails too.
        EXPECT_EQ(k->plain, std::string(k->name) == "REWARD_TYPE") << k->name;
    }
    // The exact count has to be raised or lowered together with the table, so a key can't be added
    // or dropped unnoticed.
    EXPECT_EQ(names.size(), 61u);
    for (const char* expected : {"Coins", "HighScore", "mLamp", "Mute", "bunner", "m_LvL", "d_LvL", "DaysCount",
                                 "LastGiftDateTime", "mVaza", "cc", "Characters", "Knife5", "SpectatesStart",
                                 "Whinger", "ShopTab", "LeaderBoard", "MusicVolume", "EffectsVolume", "Fullscreen",
                                 "ReducedMotion", "LargeText", "GuideDone", "REWARD_TYPE"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    EXPECT_EQ(keys::HighScore.type, SavedType::Float);
    EXPECT_EQ(keys::LastGiftDateTime.type, SavedType::Text);
    EXPECT_EQ(keys::REWARD_TYPE.type, SavedType::Text);
    EXPECT_EQ(keys::Coins.type, SavedType::Int);
}

TEST_F(ProtectedPrefsSavedKeysTest, AbsentKeysReadTheirReadersDefaults) {
    EXPECT_EQ(keys::getInt(keys::Coins), 0);
    EXPECT_EQ(keys::getFloat(keys::HighScore), 0.0f);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "");
    EXPECT_EQ(keys::getString(keys::REWARD_TYPE), "");
    // An absent sound setting means sound on, as does 1.
    EXPECT_EQ(keys::getInt(keys::Mute), 1);
    keys::setInt(keys::Mute, 0);
    EXPECT_EQ(keys::getInt(keys::Mute), 0);
    // The fallback 1 differs from the stored 0, so reading 0 proves the entry was found.
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", 1), 0);
    // The settings panel's keys: absent volumes are full, absent switches off.
    EXPECT_EQ(keys::getInt(keys::MusicVolume), 100);
    EXPECT_EQ(keys::getInt(keys::EffectsVolume), 100);
    for (const game::SavedKey* k : {&keys::Fullscreen, &keys::ReducedMotion, &keys::LargeText}) EXPECT_EQ(keys::getInt(*k), 0) << k->name;
}

TEST_F(ProtectedPrefsSavedKeysTest, TypedAccessGoesThroughTheProtectedStore) {
    keys::setInt(keys::m_LvL, 3);
    keys::setFloat(keys::HighScore, 812.25f);
    keys::setString(keys::LastGiftDateTime, "Friday, 07 March 2025");
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 3);
    // 812.25 is exact in binary and has only five significant digits, so its text form loses
    // nothing.
    EXPECT_EQ(ProtectedPrefs::GetString("HighScore"), "812.25");
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Friday, 07 March 2025");
    // The raw store has no entry under the readable name, because protected entries are filed
    // under a derived one.
    EXPECT_FALSE(store.has("m_LvL"));
    EXPECT_TRUE(keys::has(keys::m_LvL));
    keys::remove(keys::m_LvL);
    EXPECT_FALSE(ProtectedPrefs::HasKey("m_LvL"));
}

TEST_F(ProtectedPrefsSavedKeysTest, RewardTypeIsAPlainEntry) {
    keys::setString(keys::REWARD_TYPE, "REVIVE");
    EXPECT_EQ(store.read("REWARD_TYPE"), "REVIVE");
    EXPECT_EQ(store.size(), 1u);
    // HasKey looks for the derived name and so misses a plain entry; keys::has follows the row's
    // plain flag.
    EXPECT_FALSE(ProtectedPrefs::HasKey("REWARD_TYPE"));
    EXPECT_TRUE(keys::has(keys::REWARD_TYPE));
    EXPECT_EQ(keys::getString(keys::REWARD_TYPE), "REVIVE");
    keys::remove(keys::REWARD_TYPE);
    EXPECT_FALSE(store.has("REWARD_TYPE"));
}

TEST_F(ProtectedPrefsSavedKeysTest, TreasuresPairTagsWithCountersAndMissionFlags) {
    const char* expected[8][3] = {{"Book", "mBook", "mb"},   {"Pipe", "mPipe", "mp"},   {"Emerald", "mEmerald", "me"},
                                  {"Gold", "mGold", "mg"},   {"Kalyan", "mKalyan", "mk"}, {"Rubin", "mRubin", "mr"},
                                  {"Urna", "mUrna", "mu"},   {"Vaza", "mVaza", "mv"}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(keys::treasures[i].tag, expected[i][0]);
        EXPECT_STREQ(keys::treasures[i].counter->name, expected[i][1]);
        EXPECT_STREQ(keys::treasures[i].missionPaid->name, expected[i][2]);
    }
    // Array indexes start at 0 but the names count from 1, so index 3 is Character4.
    EXPECT_STREQ(keys::characterOwned[3]->name, "Character4");
    EXPECT_STREQ(keys::capOwned[0]->name, "Cap1");
    EXPECT_STREQ(keys::knifeOwned[4]->name, "Knife5");
}

TEST_F(ProtectedPrefsSavedKeysTest, UsingAKeyAsAnotherTypeFailsLoudly) {
    // The call runs in a child process, so its exit with code 3 doesn't end the test run. The
    // setter below is refused although "1" would parse as an integer: the row's type decides, not
    // the text.
    EXPECT_EXIT(keys::getInt(keys::HighScore), ::testing::ExitedWithCode(3), "wrong type");
    EXPECT_EXIT(keys::setString(keys::Coins, "1"), ::testing::ExitedWithCode(3), "wrong type");
}

} // namespace
