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
    double seconds = 10.0;
    bool secondsGiven = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string inputFile;
    int fps = 60;
    std::string summaryFile;
    std::string dumpFile;
    std::string dataDir;
    std::string scene;       // first scene; empty: the game's default
    bool autopilot = false;
    // Desktop.
    bool fullscreen = false;
    bool windowed = false;
    int width = 540, height = 960;
    bool sizeGiven = false;
    bool vsync = false;
    std::string screenshotFile;
    double screenshotAt = 1.0;
    bool quitAfter = false;
    int benchFrames = 0;
    // Headless pacing: frames keep to the wall clock, as a player's would (kill test).
    bool realtime = false;
};

// Parses argv. On a bad flag returns nothing and sets error to a message naming it.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
// The text printed by --help.
std::string helpText();

} // namespace app
