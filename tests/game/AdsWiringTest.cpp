// How the advertisements are wired into the program: the --ads flag, the wrapper made by
// whichever scene opens first, and an input file closing a shown advertisement headless.
#include "RunSceneFixture.h"
#include "app/Options.h"
#include "engine/ads/Ads.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "game/run/RunTally.h"
#include "game/services/ZarvinAds.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

std::optional<app::Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "bazaar-runner");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(AdsWiringTest, TheAdsFlagTakesAModeName) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* ads;
        const char* error;
    };
    const Case cases[] = {
        {{"--ads", "no-fill"}, true, "no-fill", ""},
        {{"--ads", "closed-early", "--headless"}, true, "closed-early", ""},
        {{}, true, "", ""},
        {{"--ads", "sometimes"}, false, "", "flag --ads needs one of fill, no-fill, init-fail, load-fail, video-fail, closed-early, not 'sometimes'"},
        {{"--ads"}, false, "", "flag --ads needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = parse(c.args, error);
        ASSERT_EQ(o.has_value(), c.ok) << error;
        if (c.ok) EXPECT_EQ(o->ads, c.ads);
        else EXPECT_EQ(error, c.error);
    }
    EXPECT_NE(app::helpText().find("--ads MODE"), std::string::npos);
}

class AdsWiringScenes : public runtest::RunScene {};

TEST_F(AdsWiringScenes, WhicheverSceneOpensFirstMakesTheOneWrapper) {
    ASSERT_EQ(game::ZarvinAds::instance, nullptr);
    eng.loadSceneNow("menu");
    game::ZarvinAds* wrapper = game::ZarvinAds::instance;
    ASSERT_NE(wrapper, nullptr);
    frame();
    eng.loadSceneNow("main");
    frame();
    eng.loadSceneNow("menu");
    frame();
    EXPECT_EQ(game::ZarvinAds::instance, wrapper);
    EXPECT_EQ(eng.componentsOfType<game::ZarvinAds>().size(), 1u);
}

TEST(AdsWiringHeadless, AnInputFileClosesTheGameOversInterstitial) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    game::RunTally::reset();
    game::ZarvinAds::resetEventCounts();
    engine::Engine eng;
    game::registerGame(eng, game::GameSettings{});
    eng.loadSceneNow("main");
    engine::HeadlessRunner runner(eng);
    // The hero runs into the street's first obstacle; 0.5 s later the game over shows the
    // interstitial, which holds the world until Escape closes it at 9 s of frames.
    engine::ScriptedInput script;
    script.addKey(9.0, engine::Key::Escape, true);
    script.addKey(9.05, engine::Key::Escape, false);
    engine::HeadlessOptions o;
    o.seconds = 12.0;
    const nlohmann::json s = nlohmann::json::parse(runner.run(o, script));
    const nlohmann::json& ads = s["run"]["adEvents"];
    EXPECT_EQ(ads.value("onShow", 0), 1) << s.dump();
    EXPECT_EQ(ads.value("onAdClose", 0), 1);
    EXPECT_EQ(s["run"]["gameOvers"].get<int>(), 1);
    const double firstDeath = s["run"]["firstDeathTime"].get<double>();
    ASSERT_GT(firstDeath, 1.0);
    // Game time stood still from the interstitial (0.5 s after the death) to the Escape.
    EXPECT_NEAR(s["gameSeconds"].get<double>(), 12.0 - (9.0 - (firstDeath + 0.5)), 0.1);
    engine::Log::setStderr(true);
}

} // namespace
