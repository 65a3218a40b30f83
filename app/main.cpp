// bazaar-runner: flags, platform choice (desktop or headless), scenes, run.
#include "app/Options.h"
#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/QuotedText.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/headless/HeadlessRunner.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebHttpGet.h"
#include "engine/platform/web/WebPlatform.h"
#else
#include "engine/platform/sdl/DesktopPlatform.h"
#endif
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/art/MenuMusic.h"
#include "game/art/Music.h"
#include "game/art/Sounds.h"
#include "game/services/PlayerSettings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef BR_VERSION
#define BR_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::parseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
        return 2;
    }
    const app::Options& opt = *parsed;
    if (opt.help) {
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("bazaar-runner %s\n", BR_VERSION);
        return 0;
    }

    engine::ScriptedInput script;
    if (!opt.inputFile.empty() && !script.loadFile(opt.inputFile, error)) {
        std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
        return 2;
    }
    const std::string dataDir = engine::resolveDataDir(opt.dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
        return 2;
    }

    // The demo advertising network's behaviour: the flag, else the environment, else "fill".
    std::string adsMode = opt.ads;
    if (adsMode.empty())
        if (const char* env = std::getenv("BAZAAR_RUNNER_ADS")) adsMode = env;
    if (!adsMode.empty()) {
        const auto mode = engine::demoAdModeFromName(adsMode);
        if (!mode) {
            std::fprintf(stderr, "bazaar-runner: BAZAAR_RUNNER_ADS needs one of %s, not '%s'\n", engine::demoAdModeNames(),
                         adsMode.c_str());
            return 2;
        }
        engine::Ads::defaultDemoMode = *mode;
    }

    // A quit signal ends the game in order, saves written out, windowed or headless.
    engine::QuitSignals::install();
    engine::Engine engine;
    engine.setDataDir(dataDir);
    // One copy of the game owns the data directory; another one started on it plays with the
    // progress saved there but writes nothing there: no saves, no log file, no window place.
    [[maybe_unused]] const bool ownsDataDir = engine::PreferenceStore::instance().claimDirectory(dataDir);
#ifndef __EMSCRIPTEN__
    if (ownsDataDir) engine::Log::openFile(dataDir + "/bazaar-runner.log");
#endif
    // (The store has said so on stderr when another copy owns it.)
    // Saved data lives in the data directory and reaches the disk at the engine's fixed points.
    engine::PreferenceStore::instance().open(dataDir);
    engine.system<engine::PreferenceFlusher>();
    engine.random().setSeed(opt.seed);

    game::GameSettings settings;
    settings.autopilot = opt.autopilot;
    settings.autopilotMeasure = opt.autopilotMeasure;
    settings.autopilotHuman = opt.autopilotHuman;
    settings.humanSeed = opt.seed;
    settings.onlyStretch = opt.stretch;
    // A player's window (no seed, bot, replay, screenshot or measurement asked for) lays a new
    // street every run.
    settings.guidance = opt.guided || (!opt.headless && !opt.autopilot && opt.inputFile.empty());
    settings.freshSeedEachRun = !opt.headless && !opt.seedGiven && !opt.autopilot && opt.inputFile.empty() &&
                                opt.screenshotFile.empty() && opt.benchFrames == 0 && opt.stretch < 0;
    // The daily gift's date: a fixed local date for tests and demos, or the online time.
    std::string today = opt.today;
    const char* todayFrom = "flag --today";
    if (today.empty())
        if (const char* env = std::getenv("BAZAAR_RUNNER_TODAY")) {
            today = env;
            todayFrom = "BAZAAR_RUNNER_TODAY";
        }
    if (!today.empty()) {
        const std::optional<engine::CalendarDate> fixed = engine::LocalClock::parseFixed(today);
        if (!fixed) {
            std::fprintf(stderr, "bazaar-runner: %s needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not %s\n", todayFrom,
                         engine::quotedText(today).c_str());
            return 2;
        }
        engine::LocalClock::setFixed(fixed);
    }
    settings.useOnlineTime = opt.onlineTime;
    settings.onlineTimeBase = opt.onlineTimeBase;
    game::registerGame(engine, settings);
    const std::string first = opt.sceneGiven ? opt.scene : game::firstScene();
    if (!engine.hasScene(first)) {
        std::fprintf(stderr, "bazaar-runner: flag --scene: no scene is named %s\n", engine::quotedText(first).c_str());
        return 2;
    }

    if (opt.headless) {
        engine.loadSceneNow(first);
        engine::HeadlessOptions h;
        h.seconds = opt.seconds;
        h.fps = opt.fps;
        h.summaryPath = opt.summaryFile;
        h.dumpPath = opt.dumpFile;
        h.realtime = opt.realtime;
        engine::HeadlessRunner runner(engine);
        const std::string summary = runner.run(h, script);
        engine.appEvents.raise(engine::AppEvent::Quit);
        if (!runner.writeOutputs(h, summary, error)) {
            std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
            return 2;
        }
        return 0;
    }

#ifdef __EMSCRIPTEN__
    // The page: its own loop, no threads (each tune is made when it is first asked for).
    engine::WebOptions w;
    w.firstScene = first;
    // The online time (and any other request) through the page's fetch().
    engine::WebHttpGet::serveHttpRequests();
    return engine::runWeb(engine, w);
#else
    // The music takes a few tens of milliseconds to make: the first scene's tune is made while
    // the window opens (the menu starts the run's tune while the player looks at it).
    if (first == "menu")
        game::MenuMusic::prepareInBackground();
    else
        game::Music::prepareInBackground();
    // The run's sound effects (the menu's scene holds them too) are synthesized meanwhile.
    game::prepareRunSoundsInBackground();
    engine::DesktopOptions d;
    d.firstScene = first;
    d.fullscreen = opt.fullscreen && !opt.windowed;
    d.fullscreenGiven = opt.fullscreen || opt.windowed;
    d.windowFile = dataDir + "/window.json";
    d.saveWindow = ownsDataDir;
    // The settings panel's fullscreen choice comes before the remembered window (a flag first).
    if (!d.fullscreenGiven && game::PlayerSettings::fullscreenChosen()) {
        d.fullscreen = game::PlayerSettings::fullscreen();
        d.fullscreenGiven = true;
    }
    d.width = opt.width;
    d.height = opt.height;
    d.sizeGiven = opt.sizeGiven;
    d.vsync = opt.vsync;
    d.worldScale = float(opt.worldScale);
    d.interfaceLayer = opt.interfaceLayer;
    d.fixedStepFps = opt.fpsGiven ? opt.fps : 0;
    d.screenshotFile = opt.screenshotFile;
    d.screenshotAt = opt.screenshotAt;
    d.quitAfter = opt.quitAfter;
    d.benchFrames = opt.benchFrames;
    d.benchAfter = opt.benchAfter;
    d.script = &script;
    const int code = engine::runDesktop(engine, d);
    // F11 may have changed the window since the choice: the choice follows what the player left.
    game::PlayerSettings::keepWindowState(engine);
    engine::PreferenceStore::instance().flush();
    return code;
#endif
}
