// Saved-data costs: a protected read and write of one key, and a flush of a full store.
#include "engine/core/Log.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void useBenchDevice() {
    setenv(engine::DeviceId::envVariable, "bench-device", 1);
    engine::DeviceId::reset();
}

void BM_ProtectedPrefsGetInt(benchmark::State& state) {
    useBenchDevice();
    engine::PreferenceStore::instance().close();
    game::ProtectedPrefs::SetInt("Coins", 123456);
    for (auto _ : state) benchmark::DoNotOptimize(game::ProtectedPrefs::GetInt("Coins"));
    engine::PreferenceStore::instance().close();
}
BENCHMARK(BM_ProtectedPrefsGetInt);

void BM_ProtectedPrefsSetInt(benchmark::State& state) {
    useBenchDevice();
    engine::PreferenceStore::instance().close();
    int32_t v = 0;
    for (auto _ : state) game::ProtectedPrefs::SetInt("Coins", ++v);
    engine::PreferenceStore::instance().close();
}
BENCHMARK(BM_ProtectedPrefsSetInt);

// A store of 100 protected entries, one changed before each flush; the file is written in
// the temp directory (fsync included).
void BM_PreferenceStoreFlush100(benchmark::State& state) {
    useBenchDevice();
    engine::Log::setStderr(false);
    const std::string dir = (std::filesystem::temp_directory_path() / "br-prefs-bench").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    store.open(dir);
    for (int i = 0; i < 100; ++i) game::ProtectedPrefs::SetInt("key" + std::to_string(i), i * 1000);
    int32_t v = 0;
    for (auto _ : state) {
        game::ProtectedPrefs::SetInt("key0", ++v);
        benchmark::DoNotOptimize(store.flush());
    }
    store.close();
    std::filesystem::remove_all(dir);
    engine::Log::setStderr(true);
}
BENCHMARK(BM_PreferenceStoreFlush100)->Unit(benchmark::kMillisecond);

} // namespace
