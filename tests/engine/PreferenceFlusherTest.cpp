// The store's changes reach the disk at the engine's fixed points.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

using engine::PreferenceStore;

namespace {

// The tests drive an engine by hand, with a fake clock in the store, and look at the pending flag
// and the file to see which engine events cause a save. The clock moves only where a test moves
// it, so elsewhere a save cannot come from the timer.
class PreferenceFlusherTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.setClock([this] { return now; });
        store.open(dir.path());
        engine.registerScene("s", [](engine::Engine&) {});
        engine.loadSceneNow("s");
        engine.system<engine::PreferenceFlusher>();
    }
    void TearDown() override {
        // The store outlives the fixture and the clock lambda captures this, so it must be removed
        // before the fixture is destroyed.
        store.setClock(nullptr);
        store.close();
    }
    nlohmann::json disk() const { return preftest::onDisk(dir.file(PreferenceStore::fileName)); }

    preftest::TempDir dir;
    PreferenceStore& store = PreferenceStore::instance();
    double now = 10.0;
    engine::Engine engine;
};

TEST_F(PreferenceFlusherTest, FramesFlushAboutOneSecondAfterAChange) {
    store.write("a", "1");
    // Half a second after the change at 10.0 is too early; at 11.0 the save is due. The store's
    // clock decides, not the 1/60 frame step.
    now = 10.5;
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(store.hasPendingChanges());
    now = 11.0;
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(disk()["a"], "1");
}

TEST_F(PreferenceFlusherTest, SceneLoadFlushes) {
    store.write("a", "1");
    engine.loadScene("s");
    // The clock still reads 10.0, so the scene load and not the delay causes this save.
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(disk()["a"], "1");
}

TEST_F(PreferenceFlusherTest, AppEventsThatMayEndTheProcessFlush) {
    const std::pair<engine::AppEvent, bool> cases[] = {
        {engine::AppEvent::FocusGained, false}, {engine::AppEvent::Restored, false},
        {engine::AppEvent::FocusLost, true},    {engine::AppEvent::Minimized, true},
        {engine::AppEvent::Quit, true},
    };
    int i = 0;
    for (auto& [event, flushes] : cases) {
        SCOPED_TRACE(i);
        // The value differs on each pass, because writing a value already held would leave nothing
        // pending to observe.
        store.write("k", std::to_string(++i));
        engine.appEvents.raise(event);
        EXPECT_EQ(store.hasPendingChanges(), !flushes);
        if (flushes) {
            EXPECT_EQ(disk()["k"], std::to_string(i));
        }
    }
}

TEST_F(PreferenceFlusherTest, EngineShutdownFlushes) {
    {
        // A second engine in its own scope: its destruction must save, while the fixture's engine
        // is still alive.
        engine::Engine other;
        other.system<engine::PreferenceFlusher>();
        store.write("last", "words");
    }
    EXPECT_EQ(disk()["last"], "words");
}

} // namespace
