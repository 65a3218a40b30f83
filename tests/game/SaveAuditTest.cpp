// The audit the kill test applies to every save it finds: entries decode, values are ones
// play can produce, and the state on disk is one the game held, with how stale it is.
#include "game/services/ProtectedPrefs.h"
#include "game/services/SaveAudit.h"
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

using game::ProtectedPrefs;
using game::SaveAudit;

namespace {

// Checks the save audit on entry maps built through the real preference store, and the matching of
// a disk state against a journal of what the game wrote. Most tests write keys with
// ProtectedPrefs, copy the store's raw entries into a map and pass that map to the audit, whose
// report separates decoded values, impossible values, undecodable entries and a count of unknown
// ones. The last test builds journal text from such maps, reads it into changes and matches
// snapshots against them. The store is shared by all these writes, so it has to be emptied between
// snapshots.
class SaveAuditTest : public preftest::ProtectedPrefsFixture {
protected:
    // The store's raw entries after writing these int keys (and clears the store).
    SaveAudit::Entries saved(const std::vector<std::pair<const char*, int32_t>>& ints) {
        // Without this, entries left by earlier writes would slip into the snapshot.
        store.deleteAll();
        for (const auto& [k, v] : ints) ProtectedPrefs::SetInt(k, v);
        SaveAudit::Entries e;
        // Copies each entry as stored, under the store's own name for it, so the audit has to do
        // the decoding.
        for (const std::string& k : store.keys()) e[k] = store.read(k);
        store.deleteAll();
        return e;
    }
    static bool mentions(const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SaveAuditTest, APossibleStateDecodesWhole) {
    // Choices come with what they need: Player 3 with Character3, ClockStart with Clock1, and
    // Characters with both Character1 and Cap1.
    SaveAudit::Entries e = saved({{"Coins", 120}, {"mLamp", 2}, {"m_LvL", 5}, {"DaysCount", 4}, {"Characters", 0},
                                  {"Cap", 0}, {"Character1", 1}, {"Cap1", 1}, {"Character3", 1}, {"Player", 3},
                                  {"Clock1", 1}, {"ClockStart", 1}, {"mb", 1}});
    ProtectedPrefs::SetFloat("HighScore", 2.5f);
    ProtectedPrefs::SetString("LastGiftDateTime", "Thursday, 24 December 2026");
    for (const std::string& k : store.keys()) e[k] = store.read(k);
    store.deleteAll();
    // Goes in as plain text under its plain name, bypassing ProtectedPrefs; the audit has to
    // accept this key undecoded.
    e["REWARD_TYPE"] = "LIVES";
    const SaveAudit::Report r = SaveAudit::audit(e);
    // The streamed front() is evaluated only when the expectation fails, so never on an empty
    // list.
    EXPECT_TRUE(r.undecodable.empty()) << r.undecodable.front();
    EXPECT_TRUE(r.impossible.empty()) << r.impossible.front();
    EXPECT_EQ(r.unknown, 0);
    EXPECT_EQ(r.values.at("Coins"), "120");
    EXPECT_EQ(r.values.at("HighScore"), "2.5");
    EXPECT_EQ(r.values.at("Player"), "3");
    EXPECT_EQ(r.values.at("LastGiftDateTime"), "Thursday, 24 December 2026");
    // One value per entry: nothing was dropped, the plain entry included.
    EXPECT_EQ(r.values.size(), e.size());
}

TEST_F(SaveAuditTest, ValuesPlayCannotProduceAreNamed) {
    // Single-key cases sit just outside a range; the later ones hold values in range that lack
    // ownership, as Whinger 5 does with only Knife4 owned.
    struct Case {
        std::vector<std::pair<const char*, int32_t>> ints;
        const char* why;
    } cases[] = {
        {{{"Coins", -1}}, "Coins is -1"},
        {{{"mGold", -5}}, "mGold is -5"},
        {{{"m_LvL", 6}}, "m_LvL is 6"},
        {{{"d_LvL", 0}}, "d_LvL is 0"},
        {{{"DaysCount", 5}}, "DaysCount is 5"},
        {{{"bunner", 2}}, "bunner is 2"},
        {{{"cc", -1}}, "cc is -1"},
        {{{"Player", 5}}, "Player is 5"},
        {{{"Whinger", 6}}, "Whinger is 6"},
        {{{"ShopTab", 4}}, "ShopTab is 4"},
        {{{"ShopTab", -1}}, "ShopTab is -1"},
        {{{"Characters", 0}, {"Character1", 1}}, "Character1 or Cap1 is not owned"},
        {{{"AkStart", 1}}, "AkStart is worn but Ak471 is not owned"},
        {{{"Helmet", 2}, {"Cap1", 1}}, "Helmet selects 2"},
        {{{"Whinger", 5}, {"Knife4", 1}}, "Whinger selects 5"},
    };
    for (const auto& c : cases) {
        const SaveAudit::Report r = SaveAudit::audit(saved(c.ints));
        EXPECT_TRUE(mentions(r.impossible, c.why)) << c.why << (r.impossible.empty() ? " (nothing found)" : ": " + r.impossible[0]);
    }
    // Both ends of the ranges are possible.
    for (auto ints : std::vector<std::vector<std::pair<const char*, int32_t>>>{
             {{"m_LvL", 1}, {"DaysCount", 0}, {"Coins", 0}, {"ShopTab", 0}},
             {{"m_LvL", 5}, {"DaysCount", 4}, {"Whinger", 5}, {"Knife5", 1}, {"ShopTab", 3}}}) {
        const SaveAudit::Report r = SaveAudit::audit(saved(ints));
        EXPECT_TRUE(r.impossible.empty()) << r.impossible.front();
    }
    SaveAudit::Entries plain;
    plain["REWARD_TYPE"] = "GOLD";
    EXPECT_TRUE(mentions(SaveAudit::audit(plain).impossible, "REWARD_TYPE holds 'GOLD'"));
}

TEST_F(SaveAuditTest, EntriesThatDoNotDecodeAreNamed) {
    SaveAudit::Entries e = saved({{"Coins", 5}});
    // The snapshot holds one entry, so its name is the stored name of Coins.
    const std::string coinsName = e.begin()->first;
    // A float text under an int key, garbage under a known name, and garbage under no name.
    ProtectedPrefs::SetString("Coins", "2.5");
    // The string write reused the same stored name, so this replaces the int's entry with text
    // that is no whole number.
    e[coinsName] = store.read(coinsName);
    e["0123456789abcdef0123456789abcdef"] = "not base64";
    ProtectedPrefs::SetString("NotASavedKey", "x");
    for (const std::string& k : store.keys())
        if (k != coinsName) e[k] = store.read(k);
    store.deleteAll();
    const SaveAudit::Report r = SaveAudit::audit(e);
    EXPECT_TRUE(mentions(r.undecodable, "Coins does not decode"));
    EXPECT_TRUE(mentions(r.undecodable, "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(r.undecodable.size(), 2u);
    // NotASavedKey decodes but is no known key, so it counts here and not among the two
    // undecodable entries.
    EXPECT_EQ(r.unknown, 1);
}

TEST_F(SaveAuditTest, DiskIsMatchedToTheLatestStateTheGameHeld) {
    const SaveAudit::Entries at0 = saved({{"Coins", 10}}), at1 = saved({{"Coins", 11}}), at2 = saved({{"Coins", 13}});
    const std::string name = at0.begin()->first;
    std::vector<SaveAudit::Change> changes;
    std::string error;
    // A load carries the whole state, a write one changed entry, and a flush no entries.
    const std::string journal = nlohmann::json({{"t", 100.0}, {"op", "load"}, {"entries", at0}}).dump() + "\n" +
                                nlohmann::json({{"t", 101.0}, {"op", "write"}, {"k", name}, {"v", at1.at(name)}}).dump() + "\n" +
                                nlohmann::json({{"t", 101.5}, {"op", "flushed"}}).dump() + "\n" +
                                nlohmann::json({{"t", 102.0}, {"op", "write"}, {"k", name}, {"v", at2.at(name)}}).dump() + "\n" +
                                R"({"t": 102.5, "op": "wri)"; // torn by the kill
    ASSERT_TRUE(SaveAudit::readJournal(journal, changes, error)) << error;
    // The four whole lines count, the flush too; the torn fifth is dropped without an error.
    ASSERT_EQ(changes.size(), 4u);

    SaveAudit::Match m = SaveAudit::match(changes, at1, 102.8);
    EXPECT_TRUE(m.found);
    // Lag runs from the write that replaced the matched state: 11 coins gave way to 13 at 102.0,
    // so 0.8 seconds and 2 coins are lost.
    EXPECT_DOUBLE_EQ(m.lagSeconds, 102.8 - 102.0);
    EXPECT_EQ(m.coinsLost, 2);
    m = SaveAudit::match(changes, at2, 102.8);
    EXPECT_TRUE(m.found);
    // The newest state has not been replaced, so its lag is exactly zero however late the kill
    // came.
    EXPECT_EQ(m.lagSeconds, 0.0);
    EXPECT_EQ(m.coinsLost, 0);
    m = SaveAudit::match(changes, at0, 102.8);
    EXPECT_TRUE(m.found);
    // The loaded state was first replaced at 101.0, giving 1.8 seconds and 13 - 10 = 3 coins.
    EXPECT_DOUBLE_EQ(m.lagSeconds, 102.8 - 101.0);
    EXPECT_EQ(m.coinsLost, 3);
    // A state the game never held.
    EXPECT_FALSE(SaveAudit::match(changes, saved({{"Coins", 12}}), 102.8).found);
    // An empty disk matches nothing here, because the journal starts from a state that already
    // holds Coins.
    EXPECT_FALSE(SaveAudit::match(changes, SaveAudit::Entries{}, 102.8).found);
    // A damaged line in the middle is an error, not a silent stop.
    EXPECT_FALSE(SaveAudit::readJournal("{\"t\":1,\"op\":\"load\",\"entries\":{}}\ngarbage\n{\"t\":2,\"op\":\"flushed\"}\n", changes, error));
    // Lines are counted from 1, and the bad one is named.
    EXPECT_NE(error.find("line 2"), std::string::npos);
}

} // namespace
