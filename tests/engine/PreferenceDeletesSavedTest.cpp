// Removing entries reaches the disk like any other change: on flush and by the automatic save.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

namespace {

using engine::PreferenceStore;

class PreferenceDeletesSavedTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        store.close();
        store.setClock([this] { return clock; });
        store.open(dir.path());
        store.write("kept", "1");
        store.write("gone", "2");
        ASSERT_TRUE(store.flush());
    }
    void TearDown() override {
        store.close();
        store.setClock(nullptr);
        engine::Log::setStderr(true);
    }
    // What a fresh start of the program would read.
    void reopen() {
        store.close();
        store.open(dir.path());
    }
    preftest::TempDir dir;
    PreferenceStore& store = PreferenceStore::instance();
    double clock = 100.0;
};

TEST_F(PreferenceDeletesSavedTest, ADeletedKeyStaysDeletedAfterAFlushAndAfterTheAutomaticSave) {
    store.deleteKey("gone");
    ASSERT_TRUE(store.flush());
    reopen();
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(store.read("kept"), "1");
    // Without an explicit flush: saved about a second later.
    store.deleteKey("kept");
    clock += PreferenceStore::autoFlushDelay + 0.01;
    store.flushIfDue();
    reopen();
    EXPECT_FALSE(store.has("kept"));
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(PreferenceDeletesSavedTest, DeleteAllIsSavedToo) {
    store.deleteAll();
    clock += PreferenceStore::autoFlushDelay + 0.01;
    store.flushIfDue();
    reopen();
    EXPECT_EQ(store.size(), 0u);
}

} // namespace
