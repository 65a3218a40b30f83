#pragma once
// Command-line flags of bazaar-runner.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    // The newcomer's guidance also where it is skipped (headless, replays, the autopilot).
    bool guided = false;
    double seconds = 10.0;
    bool secondsGiven = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string inputFile;
    int fps = 60;
    bool fpsGiven = false; // in the window, --fps makes every frame a fixed step of game time
    std::string summaryFile;
    std::string dumpFile;
    std::string dataDir;
    std::string scene;       // first scene; empty: the game's default
    bool sceneGiven = false; // --scene was given (an empty name is then refused)
    bool autopilot = false;
    // ---- How the bot plays: "perfect" never lets the hero die on purpose, "human" swipes
    // like a person (late or wrong now and then, seeded by --seed). Both are for measuring.
    bool autopilotMeasure = false;
    bool autopilotHuman = false;
    // A developer's look at one obstacle stretch: the run lays only variant `stretch` after its
    // opening floor (-1: every stretch, at random).
    int stretch = -1;
    // Desktop.
    bool fullscreen = false;
    bool windowed = false;
    int width = 540, height = 960;
    bool sizeGiven = false;
    bool vsync = true;
    double worldScale = 0.5; // the 3D world's share of the window's resolution
    bool interfaceLayer = true; // a still interface is kept in a picture of its own
    std::string screenshotFile;
    double screenshotAt = 1.0;
    bool quitAfter = false;
    int benchFrames = 0;
    // Benchmark frames are counted only from this time on the game's unscaled clock (seconds).
    double benchAfter = 0.0;

    // ---- Menu: the daily gift's date ----
    // A fixed local date (and time) for tests and demos, from --today or BAZAAR_RUNNER_TODAY;
    // empty: the device clock.
    std::string today;
    // --online-time BASE: ask the online time service at BASE + "/utc/now" for the date.
    bool onlineTime = false;
    std::string onlineTimeBase;
    // The demo advertising network's behaviour by name (empty: the environment's, else "fill").
    std::string ads;
    // Headless pacing: frames keep to the wall clock, as a player's would (kill test).
    bool realtime = false;
};

// Parses argv. On a bad flag returns nothing and sets error to a message naming it.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
// The text printed by --help.
std::string helpText();

} // namespace app
