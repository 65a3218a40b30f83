// The missions list: its flags at creation, the labels and the one-time rewards at start, and
// the coin-balance mission counted after the treasure rewards of the same pass.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/menu/MissionsList.h"
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::MissionsList;
namespace keys = game::keys;

namespace {

// Every call to open() builds its own engine, so what one opening leaves for the next passes only
// through the saved keys. That is how the tests play out closing and reopening the menu.
class MissionsListTest : public preftest::ProtectedPrefsFixture {
protected:
    // Opens the menu once: a fresh engine with the list and its nine labels, one frame.
    std::vector<std::string> open() {
        engine::Engine e;
        auto* list = e.createObject("Missions")->addComponent<MissionsList>();
        // The order is a contract with the tests: labels 0 to 7 line up with kMissions, and label
        // 8 is the coin balance mission. Pointers to the list's fields are stored so that the loop
        // can fill them in.
        engine::Text** labels[9] = {&list->book, &list->pipe, &list->emerald, &list->gold, &list->kalyan,
                                    &list->rubine, &list->urna, &list->vaze, &list->coincollect};
        // The placeholder text makes a label the list failed to write stand out, since no test
        // expects "scene".
        for (engine::Text** l : labels) {
            *l = e.createObject("Label")->addComponent<engine::Text>();
            (*l)->text = "scene";
        }
        // The labels are attached after addComponent, so the list can only fill them in during
        // this frame.
        e.runFrame(1.0 / 60.0);
        std::vector<std::string> out;
        // The strings are copied out because the labels go away with the local engine.
        for (engine::Text** l : labels) out.push_back((*l)->text);
        return out;
    }
};

TEST_F(MissionsListTest, FreshInstallShowsEveryTargetAndNoneAndWritesTheNineFlags) {
    const std::vector<std::string> labels = open();
    const std::vector<std::string> expected = {"0 / 230", "0 / 300", "0 / 350", "0 / 500", "0 / 550",
                                               "0 / 650", "0 / 750", "0 / 800", "none"};
    EXPECT_EQ(labels, expected);
    for (const char* flag : {"mb", "mp", "me", "mg", "mk", "mr", "mu", "mv", "cc"}) {
        EXPECT_TRUE(game::ProtectedPrefs::HasKey(flag)) << flag;
        // The fallback 9 differs from the expected 0, so a missing value cannot pass for a written
        // zero.
        EXPECT_EQ(game::ProtectedPrefs::GetInt(flag, 9), 0) << flag;
    }
    EXPECT_FALSE(keys::has(keys::Coins));
}

TEST_F(MissionsListTest, CreationKeepsFlagsAlreadyWritten) {
    keys::setInt(keys::mg, 1);
    // 600 is past the gold target of 500, so a flag reset at creation would pay the reward and
    // move the balance off 100.
    keys::setInt(keys::mGold, 600);
    keys::setInt(keys::Coins, 100);
    open();
    EXPECT_EQ(keys::getInt(keys::mg), 1);
    EXPECT_EQ(keys::getInt(keys::Coins), 100); // already paid: the flag was not reset
}

TEST_F(MissionsListTest, EachTreasureCompletesAtItsOwnTargetAndPaysOnce) {
    for (int i = 0; i < 8; ++i) {
        const MissionsList::Mission& m = MissionsList::kMissions[i];
        SCOPED_TRACE(m.counter->name);
        // One short of the target first, then exactly on it: for books that is 229, then 230.
        for (int below : {1, 0}) {
            engine::PreferenceStore::instance().deleteAll();
            keys::setInt(*m.counter, m.target - below);
            // A balance above zero shows that the reward is added, not assigned. It is also small
            // enough to keep the coin mission out of the sum: the vase reward gives 251000, well
            // under 500000.
            keys::setInt(keys::Coins, 1000);
            const std::vector<std::string> labels = open();
            for (int j = 0; j < 8; ++j) {
                if (j != i) {
                    // targetText carries the separator too, so "0" plus " / 230" gives "0 / 230".
                    EXPECT_EQ(labels[size_t(j)], std::string("0").append(MissionsList::kMissions[j].targetText)) << j;
                    EXPECT_EQ(keys::getInt(*MissionsList::kMissions[j].paid), 0) << j;
                }
            }
            if (below) {
                EXPECT_EQ(labels[size_t(i)], std::to_string(m.target - 1) + m.targetText);
                EXPECT_EQ(keys::getInt(keys::Coins), 1000);
                EXPECT_EQ(keys::getInt(*m.paid), 0);
            } else {
                EXPECT_EQ(labels[size_t(i)], "compleit");
                EXPECT_EQ(keys::getInt(keys::Coins), 1000 + m.reward);
                EXPECT_EQ(keys::getInt(*m.paid), 1);
                // Reopening shows it done again and pays nothing more.
                EXPECT_EQ(open()[size_t(i)], "compleit");
                EXPECT_EQ(keys::getInt(keys::Coins), 1000 + m.reward);
            }
        }
    }
}

TEST_F(MissionsListTest, BooksAtTheBoundary) {
    keys::setInt(keys::mBook, 229);
    EXPECT_EQ(open()[0], "229 / 230");
    EXPECT_EQ(keys::getInt(keys::Coins), 0);
    // The flag is still 0 after the opening at 229, so this opening is the one that pays.
    keys::setInt(keys::mBook, 230);
    EXPECT_EQ(open()[0], "compleit");
    EXPECT_EQ(keys::getInt(keys::Coins), 10000);
    EXPECT_EQ(keys::getInt(keys::mb), 1);
    EXPECT_EQ(open()[0], "compleit");
    EXPECT_EQ(keys::getInt(keys::Coins), 10000);
}

// The order within the pass matters. With 800 vases the balance goes from 480000 to 730000, which
// meets the 500000 target and adds 350000, ending at 1080000. Were the coin mission checked first,
// it would see 480000 and show "none".
TEST_F(MissionsListTest, TheCoinMissionCountsTheTreasureRewardsOfTheSamePass) {
    struct Case {
        const game::SavedKey* treasure;
        int count;
        int expectedCoins;
        const char* balanceLabel;
    } cases[] = {
        {&keys::mBook, 230, 490000, "none"},                // 480000 + 10000
        {&keys::mVaza, 800, 480000 + 250000 + 350000, "compleit"}, // 730000, then the balance reward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treasure->name);
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::Coins, 480000);
        keys::setInt(*c.treasure, c.count);
        EXPECT_EQ(open()[8], c.balanceLabel);
        EXPECT_EQ(keys::getInt(keys::Coins), c.expectedCoins);
        EXPECT_EQ(keys::getInt(keys::cc), std::string(c.balanceLabel) == "compleit" ? 1 : 0);
    }
}

TEST_F(MissionsListTest, TheCoinMissionFollowsTheBalanceButPaysOnce) {
    // Exactly 500000 already counts as reached, and the 350000 reward brings it to 850000.
    keys::setInt(keys::Coins, 500000);
    EXPECT_EQ(open()[8], "compleit");
    EXPECT_EQ(keys::getInt(keys::Coins), 850000);
    // Spent down below the target: "none" again, and back above it nothing more is paid.
    keys::setInt(keys::Coins, 499999);
    EXPECT_EQ(open()[8], "none");
    EXPECT_EQ(keys::getInt(keys::Coins), 499999);
    // The label follows the balance, while the flag cc, set by the first opening, holds back a
    // second reward.
    keys::setInt(keys::Coins, 500000);
    EXPECT_EQ(open()[8], "compleit");
    EXPECT_EQ(keys::getInt(keys::Coins), 500000);
}

TEST_F(MissionsListTest, AFlagOtherThanZeroCountsAsPaidAndTheBalanceNeverWrapsRound) {
    keys::setInt(keys::mPipe, 300);
    // The pipe target of 300 is met, so a check for exactly 1 would pay here and change the 5
    // coins.
    keys::setInt(keys::mp, 2);
    keys::setInt(keys::Coins, 5);
    open();
    EXPECT_EQ(keys::getInt(keys::Coins), 5);
    engine::PreferenceStore::instance().deleteAll();
    keys::setInt(keys::mRubin, 650);
    // Only 3647 below the largest 32-bit int. The coin mission is due as well, and its 350000
    // alone would overflow, so the sum has to stop at 2147483647.
    keys::setInt(keys::Coins, 2147480000);
    open();
    EXPECT_EQ(keys::getInt(keys::Coins), 2147483647);
}

} // namespace

namespace {

// The nine missions as the game promises them, written out here (not read from the list's
// own table): the counter, the reward flag, the target, the open label's tail and the reward.
struct MissionRow {
    const char* counter;
    const char* flag;
    int target;
    const char* tail;
    int reward;
};
const MissionRow kPromised[9] = {
    {"mBook", "mb", 230, " / 230", 10000},      {"mPipe", "mp", 300, " / 300", 15000},
    {"mEmerald", "me", 350, " / 350", 25000},   {"mGold", "mg", 500, " / 500", 50000},
    {"mKalyan", "mk", 550, " / 550", 70000},    {"mRubin", "mr", 650, " / 650", 100000},
    {"mUrna", "mu", 750, " / 750", 180000},     {"mVaza", "mv", 800, " / 800", 250000},
    {"Coins", "cc", 500000, "", 350000},
};

// One below its target each mission stays open with the label's own number; at its target it
// is done and pays exactly its reward, once.
TEST_F(MissionsListTest, EveryMissionsTargetLabelAndRewardAsPromised) {
    for (size_t i = 0; i < 9; ++i) {
        const MissionRow& m = kPromised[i];
        SCOPED_TRACE(m.counter);
        const bool balance = i == 8;
        for (int below : {1, 0}) {
            engine::PreferenceStore::instance().deleteAll();
            // A balance that cannot reach 500000 with the treasure's reward, for the eight.
            const int coins = balance ? m.target - below : 1000;
            game::ProtectedPrefs::SetInt("Coins", coins);
            if (!balance) game::ProtectedPrefs::SetInt(m.counter, m.target - below);
            const std::vector<std::string> labels = open();
            if (below) {
                EXPECT_EQ(labels[i], balance ? std::string("none") : std::to_string(m.target - 1) + m.tail);
                EXPECT_EQ(game::ProtectedPrefs::GetInt("Coins", -1), coins);
                EXPECT_EQ(game::ProtectedPrefs::GetInt(m.flag, -1), 0);
            } else {
                EXPECT_EQ(labels[i], "compleit");
                EXPECT_EQ(game::ProtectedPrefs::GetInt("Coins", -1), coins + m.reward);
                EXPECT_EQ(game::ProtectedPrefs::GetInt(m.flag, -1), 1);
            }
            // No other mission moved.
            for (size_t j = 0; j < 9; ++j)
                if (j != i) {
                    EXPECT_EQ(game::ProtectedPrefs::GetInt(kPromised[j].flag, -1), 0) << kPromised[j].flag;
                }
        }
    }
}

} // namespace
