// br_save_churn: a stand-in player for trying the kill test on the save layer alone. It takes
// the game's headless flags (--data-dir, --seed, --seconds, --realtime; the rest is ignored)
// and keeps changing saved values the way play does: coins earned one by one, treasures and
// lamps picked up, upgrades and outfit bought (price taken and item given in the same step),
// the daily gift. It flushes on the store's own schedule and on quit, like the game, or after
// every step with --flush-often.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/SavedKeys.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

using namespace game;

int main(int argc, char** argv) {
    std::string dataDir = ".";
    double seconds = 10;
    unsigned seed = 1;
    bool realtime = false;
    // Flush after every step (as many writers at once as can be, for the test of two copies).
    bool flushOften = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--seconds" && i + 1 < argc) seconds = std::strtod(argv[++i], nullptr);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--realtime") realtime = true;
        else if (a == "--flush-often") flushOften = true;
    }
    engine::Log::setStderr(false);
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    store.open(dataDir);
    for (const std::string& w : store.openWarnings()) std::fprintf(stderr, "br_save_churn: %s\n", w.c_str());
    std::mt19937 rng(seed);
    auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto start = std::chrono::steady_clock::now();
    // One step is a frame of play: 1/60 s of game time.
    const long long steps = static_cast<long long>(seconds * 60);
    for (long long step = 0; step < steps; ++step) {
        if (realtime) std::this_thread::sleep_until(start + std::chrono::microseconds(step * 16667));
        const int what = roll(100);
        if (what < 60) {
            keys::setInt(keys::Coins, keys::getInt(keys::Coins) + 1 + roll(2));
        } else if (what < 70) {
            const keys::Treasure& t = keys::treasures[roll(8)];
            keys::setInt(*t.counter, keys::getInt(*t.counter) + 1);
        } else if (what < 73) {
            keys::setInt(keys::mLamp, keys::getInt(keys::mLamp) + 1);
        } else if (what < 76) {
            // An upgrade: pay and raise the level together.
            const SavedKey* levels[] = {&keys::m_LvL, &keys::b_LvL, &keys::k_LvL, &keys::d_LvL};
            const SavedKey& level = *levels[roll(4)];
            const int price = 100, coins = keys::getInt(keys::Coins), next = keys::getInt(level) + 1;
            if (coins >= price && next <= 5) {
                keys::setInt(keys::Coins, coins - price);
                keys::setInt(level, next);
            }
        } else if (what < 78) {
            // The shop's first start, then a character bought and selected.
            if (!keys::has(keys::Characters)) {
                keys::setInt(keys::Characters, 0);
                keys::setInt(keys::Cap, 0);
                keys::setInt(keys::Character1, 1);
                keys::setInt(keys::Cap1, 1);
            }
            const int i = roll(4);
            const int coins = keys::getInt(keys::Coins);
            if (keys::getInt(*keys::characterOwned[i]) == 0 && coins >= 50) {
                keys::setInt(keys::Coins, coins - 50);
                keys::setInt(*keys::characterOwned[i], 1);
            }
            if (keys::getInt(*keys::characterOwned[i]) == 1) keys::setInt(keys::Player, i + 1);
        } else if (what < 79) {
            keys::setInt(keys::DaysCount, (keys::getInt(keys::DaysCount) + 1) % 5);
            keys::setString(keys::LastGiftDateTime, "Thursday, 24 December 2026");
        } else if (what < 80) {
            const float best = keys::getFloat(keys::HighScore);
            keys::setFloat(keys::HighScore, best + static_cast<float>(roll(50)));
        }
        if (flushOften) store.flush();
        else store.flushIfDue();
    }
    store.flush();
    return 0;
}
