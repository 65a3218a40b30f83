// The platform preference store: entries, its file, crash safety and damaged files.
#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/PrefTestDir.h"
#include "tests/engine/Unprivileged.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using engine::PreferenceStore;

namespace {

// Exercises one process-wide store against a temporary folder. A test opens the store, changes
// entries in memory and flushes, then either parses the file itself or reopens the folder to see
// what lasted. The instance is shared between tests, so whatever a test installs or leaves open
// would carry over into the next one; TearDown undoes that. Tests that play a restart or a second
// process build their own PreferenceStore on the folder instead.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override {
        // The hook and the clock go before close(). The clock test installs a lambda holding a
        // reference to a local variable, which no longer exists once the test body has returned,
        // so nothing may call it from here on.
        store.setBeforeRenameHook(nullptr);
        store.setClock(nullptr);
        store.close();
        engine::Log::setStderr(true);
    }
    std::string prefsFile() const { return dir.file(PreferenceStore::fileName); }

    // Members are destroyed after TearDown has run, so the store is closed before this folder
    // object goes away.
    preftest::TempDir dir;
    PreferenceStore& store = PreferenceStore::instance();
};

TEST_F(PreferenceStoreTest, EntriesReadWriteDelete) {
    store.open(dir.path());
    EXPECT_FALSE(store.has("a"));
    // A missing key reads as empty text, the same as a key stored with an empty value, as "b" is
    // below. Callers that must tell the two apart have to ask has().
    EXPECT_EQ(store.read("a"), "");
    store.write("a", "1");
    store.write("b", "");
    EXPECT_TRUE(store.has("b"));
    EXPECT_EQ(store.read("b"), "");
    store.write("a", "2");
    EXPECT_EQ(store.read("a"), "2");
    store.deleteKey("a");
    EXPECT_FALSE(store.has("a"));
    EXPECT_TRUE(store.has("b"));
    store.deleteAll();
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(PreferenceStoreTest, AnyTextSurvivesTheFile) {
    // Each pair stresses the file format: characters JSON must escape, multi-byte text, and text
    // that looks like JSON but must come back as plain text. The last value needs its explicit
    // length of 3, because building it from the literal alone would stop at the NUL and keep just
    // "a".
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty key"},
        {"quote\"back\\slash", "line\nbreak\ttab\r"},
        {"ключ", "значение ☕ 🎉"},
        {"{\"json\": 1}", "[1, 2]"},
        {"nul", std::string("a\0b", 3)},
    };
    store.open(dir.path());
    for (auto& [k, v] : cases) store.write(k, v);
    ASSERT_TRUE(store.flush());
    // Closing drops the entries from memory, so the reads below can be answered only by what the
    // file holds.
    store.close();
    store.open(dir.path());
    EXPECT_EQ(store.size(), std::size(cases));
    for (auto& [k, v] : cases) EXPECT_EQ(store.read(k), v) << k;
}

TEST_F(PreferenceStoreTest, FileIsAJsonObjectOfTexts) {
    store.open(dir.path());
    store.write("Coins", "x");
    store.write("REWARD_TYPE", "LIVES");
    ASSERT_TRUE(store.flush());
    // Parsed values are compared, not bytes, so key order and spacing in the file are free to
    // change.
    EXPECT_EQ(preftest::onDisk(prefsFile()), (nlohmann::json{{"Coins", "x"}, {"REWARD_TYPE", "LIVES"}}));
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsRefused) {
    engine::LogCapture log;
    store.open(dir.path());
    // 0xC3 announces a two-byte character but 0x28 cannot continue one, 0xFF occurs nowhere in
    // UTF-8, and 0xC0 0xAF is a one-byte character spelled in two. Bad keys are refused as well as
    // bad values, and a refused write leaves nothing to save.
    store.write("k", "\xC3\x28");
    store.write("\xFF", "v");
    store.write("overlong", "\xC0\xAF");
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(log.count("not valid UTF-8"), 3);
    EXPECT_FALSE(store.hasPendingChanges());
}

TEST_F(PreferenceStoreTest, NothingReachesTheDiskBeforeAFlush) {
    store.open(dir.path());
    store.write("a", "1");
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_FALSE(std::filesystem::exists(prefsFile()));
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(preftest::onDisk(prefsFile())["a"], "1");
    // Writing the value an entry already holds is no change.
    store.write("a", "1");
    EXPECT_FALSE(store.hasPendingChanges());
}

TEST_F(PreferenceStoreTest, AutomaticFlushAboutOneSecondAfterTheFirstChange) {
    double now = 100.0;
    // The lambda reads `now` by reference, so assigning the variable moves the store's time
    // without sleeping.
    store.setClock([&] { return now; });
    store.open(dir.path());
    store.write("a", "1");
    now = 100.6;
    store.write("b", "2");
    store.flushIfDue();
    EXPECT_TRUE(store.hasPendingChanges());
    // The delay runs from the first change at 100.0. Had the write at 100.6 restarted it, this
    // flush would not be due yet and the check below would fail.
    now = 100.0 + PreferenceStore::autoFlushDelay;
    store.flushIfDue();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(preftest::onDisk(prefsFile()), (nlohmann::json{{"a", "1"}, {"b", "2"}}));
}

TEST_F(PreferenceStoreTest, WriteStoppedBeforeRenameLosesNothingFlushedBefore) {
    store.open(dir.path());
    store.write("Coins", "old");
    ASSERT_TRUE(store.flush());
    store.write("Coins", "new");
    store.write("Extra", "1");
    // The process "dies" after the temporary file is complete but before it replaces the file.
    store.setBeforeRenameHook([] { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(store.flush());
    // A failed flush keeps its changes pending, so a later flush can still save them.
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_TRUE(log.contains("saving failed"));
    const std::string tempPrefix = std::string(PreferenceStore::fileName) + engine::DurableFile::tempSuffix + ".";
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), tempPrefix), 1);
    EXPECT_EQ(preftest::onDisk(prefsFile()), (nlohmann::json{{"Coins", "old"}}));

    // The next start finds the flushed data and drops the leftover.
    PreferenceStore restarted;
    restarted.open(dir.path());
    EXPECT_EQ(restarted.read("Coins"), "old");
    EXPECT_FALSE(restarted.has("Extra"));
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), tempPrefix), 0);
    restarted.close();
}

TEST_F(PreferenceStoreTest, WritesMadeBeforeAReopenReachTheDisk) {
    store.open(dir.path());
    store.write("Coins", "42");
    store.write("gone", "x");
    ASSERT_TRUE(store.flush());
    store.deleteKey("gone");
    store.write("Coins", "43");
    // A scene load opens the store again on the same folder: nothing pending is lost.
    store.open(dir.path());
    // The second open() itself writes what was pending, the deletion included: "gone" was already
    // on disk from the first flush and must disappear from it.
    EXPECT_EQ(preftest::onDisk(prefsFile()), (nlohmann::json{{"Coins", "43"}}));
    EXPECT_EQ(store.read("Coins"), "43");
    EXPECT_FALSE(store.has("gone"));
}

TEST_F(PreferenceStoreTest, StaleTempFileDoesNotReplaceTheStore) {
    preftest::spit(prefsFile(), R"({"a":"flushed"})");
    // This leftover is cut off in the middle of a text. Reading it in place of the real file would
    // lose "flushed", and the flush below must succeed with it lying there.
    preftest::spit(prefsFile() + engine::DurableFile::tempSuffix, R"({"a":"tor)");
    store.open(dir.path());
    EXPECT_EQ(store.read("a"), "flushed");
    store.write("b", "2");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(preftest::onDisk(prefsFile()), (nlohmann::json{{"a", "flushed"}, {"b", "2"}}));
}

TEST_F(PreferenceStoreTest, DamagedFileIsSetAsideAndTheGameStartsFresh) {
    // The last case is valid JSON of the wrong shape, so a successful parse alone does not make a
    // file acceptable.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"torn", R"({"a":"1","b":"2)"},
        {"not json", "garbage\x01\x02"},
        {"not an object", R"(["a","b"])"},
    };
    for (auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        // A folder per case keeps the count of set-aside copies at exactly one; in a shared folder
        // the copies of earlier cases would add up.
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        preftest::spit(path, content);
        engine::LogCapture log;
        store.open(d.path());
        EXPECT_EQ(store.size(), 0u);
        EXPECT_EQ(log.count("is damaged"), 1);
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(preftest::countWithPrefix(d.path(), std::string(PreferenceStore::fileName) + ".corrupt-"), 1);
        // The damaged bytes are kept untouched beside the new store.
        for (auto& e : std::filesystem::directory_iterator(d.path()))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
                EXPECT_EQ(preftest::slurp(e.path().string()), content);
            }
        store.write("a", "fresh");
        ASSERT_TRUE(store.flush());
        store.close();
        store.open(d.path());
        EXPECT_EQ(store.read("a"), "fresh");
        store.close();
    }
}

TEST_F(PreferenceStoreTest, SecondDamageInTheSameSecondKeepsBothCopies) {
    for (int i = 0; i < 2; ++i) {
        preftest::spit(prefsFile(), "broken " + std::to_string(i));
        // The rounds run back to back, so a copy named by the second alone would probably take the
        // first one's place. The store is still open in the second round, but with nothing pending
        // the reopen does not write over the new broken file before reading it.
        store.open(dir.path());
    }
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".corrupt-"), 2);
}

TEST_F(PreferenceStoreTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    preftest::runUnprivileged([] {
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        preftest::spit(path, "broken");
        // Mode 0500 still lets the folder be read but not changed, so the file can be neither
        // renamed nor replaced. Root ignores these bits, hence the run without privileges.
        ASSERT_EQ(chmod(d.path().c_str(), 0500), 0);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        s.write("a", "1");
        EXPECT_FALSE(s.flush());
        s.close();
        ASSERT_EQ(chmod(d.path().c_str(), 0700), 0);
        EXPECT_TRUE(log.contains("cannot be moved aside"));
        EXPECT_EQ(preftest::slurp(path), "broken");
    });
}

// A process killed at any point while it keeps saving leaves a file that reads back whole.
TEST_F(PreferenceStoreTest, KilledWhileSavingLeavesAReadableFile) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Targets are 20, 40 and 60, and the child starts counting 20 below its own, at 0, 20 and
        // 40.
        const int target = 20 * (round + 1);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves the loop below, so it cannot run on into the fixture's
            // teardown or the remaining tests; SIGKILL is what ends it.
            PreferenceStore saver;
            saver.open(dir.path());
            for (int n = target - 20;; ++n) {
                saver.write("n", std::to_string(n));
                // The padding varies between 4000 and 4096 characters, so files of differing
                // lengths replace one another.
                saver.write("padding", std::string(static_cast<size_t>(4000 + n % 97), 'x'));
                saver.flush();
            }
        }
        // Kill it once it has saved past the target, wherever it is in a write.
        bool reached = false;
        for (int i = 0; i < 5000 && !reached; ++i) {
            nlohmann::json j = preftest::onDisk(prefsFile());
            // The checks run in this order so that stoi sees a number only once the file parses as
            // an object holding "n"; early polls can come before the first save.
            reached = j.is_object() && j.contains("n") && std::stoi(j["n"].get<std::string>()) >= target;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Checked after the kill and the wait, so a failure here does not leave the child running
        // and writing.
        ASSERT_TRUE(reached);

        engine::LogCapture log;
        PreferenceStore after;
        after.open(dir.path());
        EXPECT_FALSE(log.contains("is damaged"));
        // At least the target, not exactly: the child may save more between the last poll and the
        // kill.
        EXPECT_GE(std::stoi(after.read("n")), target);
        EXPECT_GE(after.read("padding").size(), 4000u);
        after.close();
    }
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".corrupt-"), 0);
}

TEST_F(PreferenceStoreTest, MemoryOnlyWithoutAFile) {
    // The store was not opened in this test. Entries then live in memory, flush() reports success
    // with no file to write, and close() forgets them.
    store.write("a", "1");
    EXPECT_EQ(store.read("a"), "1");
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.isOpen());
    store.close();
    EXPECT_FALSE(store.has("a"));
}

} // namespace
