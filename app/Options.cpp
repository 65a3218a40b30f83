/*
 * Turns the command line into one Options value and holds the text printed for --help.
 * parseOptions walks argv once from left to right and fills a copy of the defaults; two small
 * lambdas fetch the values, and numbers pass through parseNumber's range check. The first bad
 * argument ends the walk: the caller gets no Options and finds the reason in error. No flag acts
 * here, so --help and --version just set a bool and the arguments after them are still checked.
 * When a flag that takes a value is repeated, the later value overwrites the earlier one.
 */
#include "app/Options.h"

#include "engine/core/LocalClock.h"
#include "engine/ads/DemoAdMode.h"
#include "engine/core/QuotedText.h"
#include "game/art/StreetObstacles.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

// Every numeric flag goes through here: the whole text must be one plain decimal number
// (digits, an optional leading "-", for real numbers a fraction and an exponent) within
// [lo, hi]. Spaces, "+", hex, NaN, infinities and values that overflow T are refused.
template <typename T>
bool parseNumber(std::string_view text, T lo, T hi, T& out) {
    // The real-number branch reads text[0], so an empty text has to leave first. It can be an
    // empty argument or half of a --size value: "x960" has nothing before the x.
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars would take "nan" and "inf"; only digits may start a number here.
        const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
        // A lone "-" stays in first and is refused here, as is "-inf", whose second character is a
        // letter. ".5" and "-.5" go on to from_chars.
        if (!((first >= '0' && first <= '9') || first == '.')) return false;
        // The general format takes both "1000" and "1e3", but no hex digits.
        r = std::from_chars(b, e, value, std::chars_format::general);
        // from_chars stops quietly at the first character it can't use, so "10s" would read as 10.
        // Comparing r.ptr with the end of the text is what refuses such leftovers.
        if (r.ec != std::errc() || r.ptr != e || !std::isfinite(value)) return false;
    } else {
        // For an unsigned T from_chars accepts no minus sign, so "--seed -1" fails instead of
        // wrapping to a huge number. "2.5" stops at the dot and fails the end check.
        r = std::from_chars(b, e, value, 10);
        if (r.ec != std::errc() || r.ptr != e) return false;
    }
    // Both bounds are allowed values. A NaN would slip through, since both comparisons are false
    // for it, so the real-number branch has to refuse it earlier.
    if (value < lo || value > hi) return false;
    // Written only after all checks have passed, so a refused text leaves the caller's variable as
    // it was.
    out = value;
    return true;
}

// "flag --x needs <what>, not '<text>'" with the text quoted safely.
std::string badValue(const std::string& flag, const char* what, std::string_view text) {
    // Only the value is quoted: flag is a name parseOptions has just matched, while text is
    // whatever was typed.
    return "flag " + flag + " needs " + what + ", not " + engine::quotedText(text);
}

// Largest number of game seconds a run or a screenshot time may ask for (about 115 days).
constexpr double maxSeconds = 1e7;

} // namespace

// The literal is split at --stretch to insert the highest stretch number, which therefore follows
// kObstacleVariants just as the check in parseOptions does. The other defaults and ranges are
// plain text: change them together with Options and the checks below.
std::string helpText() {
    // A raw literal ends at the first closing parenthesis followed directly by a double quote, so
    // no help line may contain that pair.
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
                         from above, "pickup-demo", power-ups and a treasure laid across
                         the street near the start, "shop-demo", the menu with its shop
                         window open, and "hero-lineup", the four heroes side by side in
                         rich outfits).
  --autopilot [MODE]     A bot plays the run through the same swipes as a finger (from
                         the menu it taps PLAY first). Without MODE it lets the hero die
                         after 40 s of running, so long runs see every panel; "perfect"
                         never does; "human" plays like a person: a swipe now and then
                         late or the wrong way (drawn from --seed).
  --stretch N            Lay only obstacle stretch N (0 to )" + std::to_string(game::kObstacleVariants - 1) + R"() after the opening floor,
                         to look at one closely (a developer's view; default: all at random).
  --input FILE           Timestamped input events to replay (format in the README).
  --guided               Show a newcomer's guidance (the guided start of a fresh install's
                         first run, the daily gift's card) also in headless runs, replays
                         and under the autopilot, which skip it otherwise.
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
  --fps N                Frames per game second (default 60). In the window, given, every
                         frame moves the game on by exactly 1/N s whatever the frame took, so a
                         screenshot at --at shows the same moment in every run.
  --summary FILE         Write the one-line JSON summary here instead of stdout.
  --dump FILE            Write the live scene tree as JSON at exit.
  --realtime             Keep to the wall clock instead of running as fast as the CPU goes.

Desktop window:
  --fullscreen           Start in desktop fullscreen.
  --windowed             Start in a window (the default).
  --size WxH             Window size in pixels (default 540x960, fitted to the screen).
  --vsync                Wait for the vertical blank where the driver offers it (the default).
  --no-vsync             Do not wait for the vertical blank; the frame timer alone paces the
                         frames at the display's refresh rate (or the game's target rate).
  --world-scale S        The 3D world's share of the window's resolution each way, 0.25 to 1
                         (default 0.5; the interface keeps the full resolution; frames that
                         run long lower it to 0.4 for a while).
  --no-interface-layer   Draw the interface over the world in every frame, instead of keeping
                         an interface that stays still in a picture of its own (for comparing
                         pictures and timings).
  --screenshot FILE      Write a PNG of the frame at --at seconds.
  --at SECONDS           When to take the screenshot (default 1).
  --quit-after           Quit after the screenshot is written.
  --bench-frames N       Render N frames unpaced (no vertical sync, no frame timer), print
                         frame-time statistics as JSON and quit.
  --bench-after SECONDS  Count benchmark frames only from this time on the game's clock (the
                         one input files use; default 0): a run can measure one panel alone.
)";
}

// Starts at argv[1], as argv[0] is the program's name. Flags with separate fields are both
// recorded when they contradict each other: "--fullscreen --windowed" sets both, and main lets
// --windowed win. --vsync and --no-vsync share one field, so the last one counts.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference: moving it on consumes the value, so the loop doesn't read it as
        // a flag next. The argument is taken even when it begins with a dash, which lets a
        // negative number reach the range check and its message.
        auto value = [&](const char*& out) -> bool {
            if (i + 1 >= argc) {
                error = "flag " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A file or folder name: an empty one is a mistake, not "use the default".
        auto path = [&](const char*& out) -> bool {
            if (!value(out)) return false;
            if (*out != '\0') return true;
            error = "flag " + a + " needs a path, not an empty text";
            return false;
        };
        // Points into argv and owns nothing; the string fields copy the text when it is assigned
        // to them.
        const char* v = nullptr;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--guided") o.guided = true;
        else if (a == "--autopilot") {
            // The next argument is only looked at, and consumed just when it is one of the two
            // mode words. "--autopilot --headless" leaves --headless for the next turn of the
            // loop, and "--autopilot fast" ends there as an unknown flag.
            o.autopilot = true;
            // An optional mode word after the flag.
            if (i + 1 < argc && (std::string(argv[i + 1]) == "human" || std::string(argv[i + 1]) == "perfect")) {
                const std::string mode = argv[++i];
                // Both words set autopilotMeasure and autopilotHuman tells them apart: "perfect"
                // gives true and false, "human" true and true.
                o.autopilotMeasure = true;
                o.autopilotHuman = mode == "human";
            }
        }
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--vsync") o.vsync = true;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--no-interface-layer") o.interfaceLayer = false;
        else if (a == "--quit-after") o.quitAfter = true;
        else if (a == "--realtime") o.realtime = true;
        else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, 0.0, maxSeconds, o.seconds)) { error = badValue(a, "a number of seconds from 0 to 1e7", v); return std::nullopt; }
            o.secondsGiven = true;
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, 0.0, maxSeconds, o.screenshotAt)) { error = badValue(a, "a number of seconds from 0 to 1e7", v); return std::nullopt; }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // T is named because 0 and UINT64_MAX have different types, so it could not be deduced
            // from them.
            if (!parseNumber<uint64_t>(v, 0, UINT64_MAX, o.seed)) { error = badValue(a, "a whole number from 0 to 18446744073709551615", v); return std::nullopt; }
            // "--seed 1" differs from the default seed 1: without the flag, main may let a
            // player's window lay a new street every run.
            o.seedGiven = true;
        } else if (a == "--stretch") {
            if (!value(v)) return std::nullopt;
            // The default -1, meaning all stretches at random, can't be typed: it is below the
            // range, so leaving the flag out is the way to ask for it.
            if (!parseNumber(v, 0, game::kObstacleVariants - 1, o.stretch)) {
                // The temporary string lives until the end of the whole statement, so its c_str()
                // is still valid while badValue copies it.
                error = badValue(a, ("an obstacle stretch from 0 to " + std::to_string(game::kObstacleVariants - 1)).c_str(), v);
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            // Zero is out of range because a frame lasts 1/N seconds.
            if (!parseNumber(v, 1, 1000, o.fps)) { error = badValue(a, "a whole number from 1 to 1000", v); return std::nullopt; }
            // "--fps 60" is not the same as no flag: main passes a fixed step to the window only
            // when this is set, and 0 otherwise.
            o.fpsGiven = true;
        } else if (a == "--world-scale") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, 0.25, 1.0, o.worldScale)) { error = badValue(a, "a number from 0.25 to 1", v); return std::nullopt; }
        } else if (a == "--bench-frames") {
            if (!value(v)) return std::nullopt;
            // 0 can't be asked for; it is the default, which main reads as no benchmark.
            if (!parseNumber(v, 1, 10000000, o.benchFrames)) { error = badValue(a, "a whole number from 1 to 10000000", v); return std::nullopt; }
        } else if (a == "--bench-after") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, 0.0, maxSeconds, o.benchAfter)) { error = badValue(a, "a number of seconds from 0 to 1e7", v); return std::nullopt; }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const std::string_view text = v;
            const size_t x = text.find('x');
            int w = 0, h = 0;
            // The npos test must come first: npos + 1 wraps to 0, and "640" would then serve as
            // both width and height. The split is at the first x, so "800x600x2" leaves "600x2"
            // for the height, which parseNumber refuses.
            if (x == std::string_view::npos || !parseNumber(text.substr(0, x), 64, 16384, w) ||
                !parseNumber(text.substr(x + 1), 64, 16384, h)) {
                error = badValue(a, "WIDTHxHEIGHT in pixels (64 to 16384)", v);
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (a == "--input") { if (!path(v)) return std::nullopt; o.inputFile = v; }
        else if (a == "--summary") { if (!path(v)) return std::nullopt; o.summaryFile = v; }
        else if (a == "--dump") { if (!path(v)) return std::nullopt; o.dumpFile = v; }
        else if (a == "--data-dir") { if (!path(v)) return std::nullopt; o.dataDir = v; }
        else if (a == "--scene") { if (!value(v)) return std::nullopt; o.scene = v; o.sceneGiven = true; }
        else if (a == "--screenshot") { if (!path(v)) return std::nullopt; o.screenshotFile = v; }
        else if (a == "--today") {
            if (!value(v)) return std::nullopt;
            // The parsed date is used only as a test. The text is kept, because main parses it
            // again on the same path as the environment variable's.
            if (!engine::LocalClock::parseFixed(v)) { error = "flag --today needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not " + engine::quotedText(v); return std::nullopt; }
            o.today = v;
        } else if (a == "--online-time") {
            if (!value(v)) return std::nullopt;
            const std::string base = v;
            // rfind with position 0 looks only at the start, so this is a prefix test. It is
            // case-sensitive, and an address longer than 512 characters is refused with the same
            // message.
            if ((base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) || base.size() > 512) { error = "flag --online-time needs an http:// or https:// address, not " + engine::quotedText(base); return std::nullopt; }
            o.onlineTime = true;
            o.onlineTimeBase = base;
        }
        else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            // Checked here so that the message names the flag; main translates the name again,
            // together with one from the environment.
            if (!engine::demoAdModeFromName(v)) {
                error = "flag --ads needs one of " + std::string(engine::demoAdModeNames()) + ", not " + engine::quotedText(v);
                return std::nullopt;
            }
            o.ads = v;
        } else {
            // There are no positional arguments, so a stray word ends here too.
            error = "unknown flag " + engine::quotedText(a) + " (see --help)";
            return std::nullopt;
        }
    }
    // Reached only when every argument was accepted. The scene name is still unchecked: main
    // compares it with the scenes once the game has registered them.
    return o;
}

} // namespace app
