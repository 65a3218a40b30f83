#include "app/Options.h"

#include "engine/core/LocalClock.h"
#include "engine/ads/DemoAdNetwork.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

bool parseDouble(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s;
}

bool parseInt(const char* s, long long& out) {
    const char* e = s + std::strlen(s);
    auto r = std::from_chars(s, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

} // namespace

std::string helpText() {
    return R"(Usage: bazaar-runner [FLAGS]

Bazaar Runner: run down an endless oriental street, swipe to change lanes, jump and roll.

General:
  --help                 Print this help and exit.
  --version              Print the version and exit.
  --data-dir DIR         Where saves and the log go (default: the per-user preference
                         folder; the BAZAAR_RUNNER_DATA_DIR environment variable also sets it).
  --seed S               Seed of the random source (default 1).
  --scene NAME           Scene to open first (default "menu"; "main" is the run; also
                         "test-street", "flight-demo", the carpet switched on for a look
                         from above, "pickup-demo", coins on every stretch and power-ups
                         near the start, "shop-demo", the menu with its shop window open,
                         and "hero-lineup", the four heroes side by side in rich outfits).
  --autopilot            A bot plays the run through the same swipes as a finger (from
                         the menu it taps PLAY first).
  --input FILE           Timestamped input events to replay (format in the README).
  --today DATE           Fix the local date for the daily gift: YYYY-MM-DD or
                         YYYY-MM-DDTHH:MM (the BAZAAR_RUNNER_TODAY environment variable also
                         sets it; the flag wins).
  --online-time BASE     Ask the online time service at BASE/utc/now (for example
                         http://127.0.0.1:8086) for the daily gift's date (default: off).
  --ads MODE             How the built-in demo advertising network behaves: fill (default),
                         no-fill, init-fail, load-fail, video-fail, closed-early (the
                         BAZAAR_RUNNER_ADS environment variable also sets it).

Headless (no window, virtual clock, as fast as the CPU goes):
  --headless             Run without a window.
  --seconds N            Game seconds to run (default 10).
  --fps N                Frames per game second (default 60).
  --summary FILE         Write the one-line JSON summary here instead of stdout.
  --dump FILE            Write the live scene tree as JSON at exit.

Desktop window:
  --fullscreen           Start in desktop fullscreen.
  --windowed             Start in a window (the default).
  --size WxH             Window size in pixels (default 540x960, fitted to the screen).
  --vsync                Wait for the vertical blank (default off; the frame rate is paced).
  --screenshot FILE      Write a PNG of the frame at --at seconds.
  --at SECONDS           When to take the screenshot (default 1).
  --quit-after           Quit after the screenshot is written.
  --bench-frames N       Render N frames, print frame-time statistics as JSON and quit.
)";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char*& out) -> bool {
            if (i + 1 >= argc) {
                error = "flag " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        double d = 0;
        long long n = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--vsync") o.vsync = true;
        else if (a == "--quit-after") o.quitAfter = true;
        else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 0) { error = "flag --seconds needs a number of seconds >= 0, not '" + std::string(v) + "'"; return std::nullopt; }
            o.seconds = d;
            o.secondsGiven = true;
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, d) || d < 0) { error = "flag --at needs a number of seconds >= 0, not '" + std::string(v) + "'"; return std::nullopt; }
            o.screenshotAt = d;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 0) { error = "flag --seed needs a whole number >= 0, not '" + std::string(v) + "'"; return std::nullopt; }
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 1 || n > 1000) { error = "flag --fps needs a whole number from 1 to 1000, not '" + std::string(v) + "'"; return std::nullopt; }
            o.fps = static_cast<int>(n);
        } else if (a == "--bench-frames") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 1) { error = "flag --bench-frames needs a whole number >= 1, not '" + std::string(v) + "'"; return std::nullopt; }
            o.benchFrames = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            char extra = 0;
            if (std::sscanf(v, "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "flag --size needs WIDTHxHEIGHT in pixels (64 to 16384), not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (a == "--input") { if (!value(v)) return std::nullopt; o.inputFile = v; }
        else if (a == "--summary") { if (!value(v)) return std::nullopt; o.summaryFile = v; }
        else if (a == "--dump") { if (!value(v)) return std::nullopt; o.dumpFile = v; }
        else if (a == "--data-dir") { if (!value(v)) return std::nullopt; o.dataDir = v; }
        else if (a == "--scene") { if (!value(v)) return std::nullopt; o.scene = v; }
        else if (a == "--screenshot") { if (!value(v)) return std::nullopt; o.screenshotFile = v; }
        else if (a == "--today") {
            if (!value(v)) return std::nullopt;
            if (!engine::LocalClock::parseFixed(v)) { error = "flag --today needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not '" + std::string(v) + "'"; return std::nullopt; }
            o.today = v;
        } else if (a == "--online-time") {
            if (!value(v)) return std::nullopt;
            const std::string base = v;
            if ((base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) || base.size() > 512) { error = "flag --online-time needs an http:// or https:// address, not '" + base + "'"; return std::nullopt; }
            o.onlineTime = true;
            o.onlineTimeBase = base;
        }
        else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            if (!engine::demoAdModeFromName(v)) {
                error = "flag --ads needs one of " + std::string(engine::demoAdModeNames()) + ", not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.ads = v;
        } else {
            error = "unknown flag '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace app
