// The bot on the run's panels: a long bot run goes through every path of the life cycle, the
// summary counts them, and the same seed gives the same run.
#include "RunSceneFixture.h"
#include "engine/ads/Ads.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "game/run/AutopilotPanels.h"
#include "game/run/RunSummary.h"
#include "game/run/RunTally.h"
#include "game/services/SavedKeys.h"
#include "game/services/ZarvinAds.h"

#include <nlohmann/json.hpp>

namespace {

namespace keys = game::keys;

// A headless bot run of the given game seconds from a fresh program state; returns the summary.
nlohmann::json botRun(uint64_t seed, double seconds) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    game::RunTally::reset();
    game::ZarvinAds::resetEventCounts();
    game::AutopilotPanels::offersSeen = game::AutopilotPanels::gameOversSeen = 0;
    engine::Engine eng;
    eng.random().setSeed(seed);
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(eng, settings);
    eng.loadSceneNow("main");
    engine::HeadlessRunner runner(eng);
    engine::ScriptedInput none;
    engine::HeadlessOptions o;
    o.seconds = seconds;
    nlohmann::json s = nlohmann::json::parse(runner.run(o, none));
    s.erase("wallSeconds");
    s["savedCoins"] = keys::getInt(keys::Coins);
    engine::Log::setStderr(true);
    return s;
}

TEST(AutopilotPanelsTest, ALongBotRunGoesThroughEveryPathOfTheLifeCycle) {
    const nlohmann::json s = botRun(1, 900.0);
    const nlohmann::json& r = s.at("run");
    EXPECT_GE(r["runs"].get<int>(), 3) << r.dump();
    EXPECT_GE(r["gameOvers"].get<int>(), 3);
    EXPECT_GE(r["revivesByLamp"].get<int>(), 1);
    EXPECT_GE(r["revivesByVideo"].get<int>(), 1);
    EXPECT_GE(r["deaths"].get<int>(), r["gameOvers"].get<int>());
    EXPECT_GT(r["bestScore"].get<float>(), 10.0f);
    const nlohmann::json& ads = r["adEvents"];
    for (const char* handler : {"onAdLoad", "onShow", "onAdClose", "onReward", "onAdVideoClosedEvent", "startVideoPlayback"})
        EXPECT_GE(ads.value(handler, 0), 1) << handler;
    // Coins paid by videos are in the saved balance.
    EXPECT_GE(s["savedCoins"].get<int>(), 500);
    // Advertisements held the world: fewer game seconds than frames would give.
    EXPECT_LT(s["gameSeconds"].get<double>(), 899.0);
}

TEST(AutopilotPanelsTest, TheSameSeedGivesTheSameSummary) {
    const nlohmann::json a = botRun(3, 240.0);
    const nlohmann::json b = botRun(3, 240.0);
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_GE(a["run"]["deaths"].get<int>(), 2) << "the comparison covers deaths and panels";
}

} // namespace
