// Command-line flags: every numeric flag takes one plain number within its range and refuses
// anything else with a message that names the flag and quotes the text safely.
#include "app/Options.h"
#include "game/art/StreetObstacles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The outcome of one parse. Empty options mean the command line was refused, and error then holds
// the message.
struct Parsed {
    std::optional<app::Options> options;
    std::string error;
};

// Runs the parser on an argument list shaped like the one main receives, with a program name in
// front of the given arguments.
Parsed parse(const std::vector<std::string>& args) {
    std::vector<std::string> storage = {"bazaar-runner"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Taken by reference and only after storage is complete: the pointers lead into these strings,
    // so a copy or a later growth of the vector would leave them dangling.
    for (std::string& s : storage) argv.push_back(s.data());
    Parsed p;
    p.options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), p.error);
    return p;
}

// Covers both ends of several ranges. Exact comparison of doubles works because values such as
// 2.5, 0.25 and 1e7 have exact binary forms. The largest seed is 2^64 - 1, which a detour through
// double would round away.
TEST(OptionsTest, NumbersInRangeAreTakenExactly) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const app::Options&)> check;
    } cases[] = {
        {{"--seconds", "0"}, [](const app::Options& o) { return o.seconds == 0.0 && o.secondsGiven; }},
        {{"--seconds", "2.5"}, [](const app::Options& o) { return o.seconds == 2.5; }},
        {{"--seconds", "1e7"}, [](const app::Options& o) { return o.seconds == 1e7; }},
        {{"--seconds", ".5"}, [](const app::Options& o) { return o.seconds == 0.5; }},
        {{"--at", "10000000"}, [](const app::Options& o) { return o.screenshotAt == 1e7; }},
        {{"--seed", "0"}, [](const app::Options& o) { return o.seed == 0 && o.seedGiven; }},
        {{"--seed", "18446744073709551615"}, [](const app::Options& o) { return o.seed == UINT64_MAX; }},
        {{"--fps", "1"}, [](const app::Options& o) { return o.fps == 1; }},
        {{"--fps", "1000"}, [](const app::Options& o) { return o.fps == 1000; }},
        {{"--bench-frames", "10000000"}, [](const app::Options& o) { return o.benchFrames == 10000000; }},
        {{"--size", "64x16384"}, [](const app::Options& o) { return o.width == 64 && o.height == 16384 && o.sizeGiven; }},
        {{"--size", "720x1280"}, [](const app::Options& o) { return o.width == 720 && o.height == 1280; }},
        {{"--world-scale", "0.25"}, [](const app::Options& o) { return o.worldScale == 0.25; }},
        {{"--world-scale", "1"}, [](const app::Options& o) { return o.worldScale == 1.0; }},
    };
    for (auto& c : cases) {
        Parsed p = parse(c.args);
        // ASSERT rather than EXPECT, because the next line dereferences the options.
        ASSERT_TRUE(p.options) << c.args[0] << " " << c.args[1] << ": " << p.error;
        EXPECT_TRUE(c.check(*p.options)) << c.args[0] << " " << c.args[1];
    }
}

// Pins the defaults of an empty command line, vertical sync on and a world scale of 0.5, and
// checks that the help text lists both flags.
TEST(OptionsTest, VerticalSyncIsOnUnlessRefusedAndTheWorldScaleHasADefault) {
    Parsed none = parse({});
    ASSERT_TRUE(none.options) << none.error;
    EXPECT_TRUE(none.options->vsync);
    EXPECT_DOUBLE_EQ(none.options->worldScale, 0.5);
    Parsed off = parse({"--no-vsync"});
    ASSERT_TRUE(off.options) << off.error;
    EXPECT_FALSE(off.options->vsync);
    // The last of the two flags counts.
    Parsed on = parse({"--no-vsync", "--vsync"});
    ASSERT_TRUE(on.options) << on.error;
    EXPECT_TRUE(on.options->vsync);
    EXPECT_NE(app::helpText().find("--no-vsync"), std::string::npos);
    EXPECT_NE(app::helpText().find("--world-scale S"), std::string::npos);
}

TEST(OptionsTest, TheInterfaceLayerIsOnUnlessTurnedOff) {
    Parsed none = parse({});
    ASSERT_TRUE(none.options) << none.error;
    EXPECT_TRUE(none.options->interfaceLayer);
    Parsed off = parse({"--no-interface-layer"});
    ASSERT_TRUE(off.options) << off.error;
    EXPECT_FALSE(off.options->interfaceLayer);
    // Turning the interface layer off must leave the other switches at their defaults.
    EXPECT_TRUE(off.options->vsync);
    EXPECT_NE(app::helpText().find("--no-interface-layer"), std::string::npos);
}

TEST(OptionsTest, BadNumbersAreRefusedNamingTheFlag) {
    // Many entries target one parsing shortcut each. Hex, "nan", "inf" and leading spaces are
    // accepted by strtod. 4294967306 is 2^32 + 10 and 4294967360 is 2^32 + 64, so cut to 32 bits
    // they would become 10 and 64, both in range. Others sit just outside a limit, such as 1001
    // for --fps, and "6O" ends in a letter.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"--seconds", {"nan", "NaN", "inf", "-inf", "infinity", "1e300", "10000000.5", "-1", "-0.5", "0x10", " 5", "5 ",
                       "+5", "", "5s", "1,5", "1e", "e5"}},
        {"--at", {"nan", "inf", "1e8", "-0.1", "0x1p3"}},
        {"--seed", {"-1", "18446744073709551616", "99999999999999999999999", "0x10", " 1", "1.0", "1e3"}},
        {"--fps", {"0", "1001", "2147483648", "-60", "60.0", " 60", "6O"}},
        {"--bench-frames", {"0", "10000001", "4294967306", "-1", "nan"}},
        {"--world-scale", {"0.24", "1.01", "0", "-0.5", "nan", "inf", ""}},
        {"--size", {"4294967360x960", "540x4294968256", "63x64", "64x63", "16385x960", "540x960x", "540 x960", "540x",
                    "x960", "540X960", "0x10x960", "-540x960", "540x960 "}},
    };
    for (auto& [flag, values] : cases) {
        for (const char* v : values) {
            Parsed p = parse({flag, v});
            EXPECT_FALSE(p.options) << flag << " '" << v << "' was taken";
            // A refusal alone is not enough: the message must contain, for example, "flag --fps
            // needs", so the user can tell which flag was wrong.
            EXPECT_NE(p.error.find(std::string("flag ") + flag + " needs"), std::string::npos) << p.error;
        }
    }
}

// Covers the default of 0, accepted and refused values, a missing value and the help entry.
TEST(OptionsTest, BenchAfterTakesSecondsOnTheGameClock) {
    Parsed none = parse({"--bench-frames", "600"});
    ASSERT_TRUE(none.options) << none.error;
    EXPECT_EQ(none.options->benchAfter, 0.0);
    // Includes both limits, 0 and 1e7, with the upper one written in two ways that must give the
    // same number.
    const std::pair<const char*, double> good[] = {{"0", 0.0}, {"12.5", 12.5}, {".25", 0.25}, {"1e7", 1e7}, {"10000000", 1e7}};
    for (auto& [text, want] : good) {
        Parsed p = parse({"--bench-frames", "600", "--bench-after", text});
        ASSERT_TRUE(p.options) << text << ": " << p.error;
        EXPECT_EQ(p.options->benchAfter, want) << text;
        // It only delays the counting: the number of frames stays what was asked.
        EXPECT_EQ(p.options->benchFrames, 600) << text;
    }
    // The flag stands alone here, and the expected message is about its number, so a bad value
    // must be reported as such even without --bench-frames.
    for (const char* text : {"-0.5", "-1", "10000000.5", "1e8", "nan", "inf", "0x10", " 3", "3 ", "+3", "", "3s", "3,5"}) {
        Parsed p = parse({"--bench-after", text});
        EXPECT_FALSE(p.options) << "'" << text << "' was taken";
        EXPECT_NE(p.error.find("flag --bench-after needs a number of seconds from 0 to 1e7"), std::string::npos) << p.error;
    }
    // A flag at the end of the line with nothing after it gets its own message, "needs a value",
    // distinct from the one for a bad number.
    Parsed missing = parse({"--bench-after"});
    EXPECT_FALSE(missing.options);
    EXPECT_NE(missing.error.find("flag --bench-after needs a value"), std::string::npos) << missing.error;
    EXPECT_NE(app::helpText().find("--bench-after SECONDS"), std::string::npos);
}

// Error text may end up on a terminal, so bytes from the command line must appear in it in a
// harmless, readable form.
TEST(OptionsTest, ErrorMessagesQuoteTheTextSafely) {
    // An escape sequence that clears the screen, followed by the bell character. The message must
    // show both control bytes as visible \x1b and \x07.
    Parsed escape = parse({"--seconds", "\x1b[2J\x07"});
    EXPECT_EQ(escape.error.find('\x1b'), std::string::npos) << "raw control character in: " << escape.error;
    EXPECT_NE(escape.error.find("'\\x1b[2J\\x07'"), std::string::npos) << escape.error;

    // With 5000 digits the quoted text has to be shortened and marked with "...", keeping the
    // whole message under 200 bytes.
    Parsed longText = parse({"--fps", std::string(5000, '9')});
    EXPECT_LT(longText.error.size(), 200u);
    EXPECT_NE(longText.error.find("..."), std::string::npos);

    // The bytes 0xff and 0xfe never occur in valid UTF-8, so they must be escaped too. This case
    // also covers quoting the name of an unknown flag.
    Parsed badUtf8 = parse({"--bogus\xff\xfe"});
    EXPECT_NE(badUtf8.error.find("'--bogus\\xff\\xfe'"), std::string::npos) << badUtf8.error;
}

TEST(OptionsTest, EmptyPathsAreRefused) {
    for (const char* flag : {"--input", "--data-dir", "--summary", "--dump", "--screenshot"}) {
        Parsed p = parse({flag, ""});
        EXPECT_FALSE(p.options) << flag;
        EXPECT_NE(p.error.find(std::string("flag ") + flag + " needs a path"), std::string::npos) << p.error;
        // The same flag with a one-letter path is accepted, which shows that the refusal above is
        // due to the empty text.
        Parsed ok = parse({flag, "x"});
        EXPECT_TRUE(ok.options) << flag;
    }
}

TEST(OptionsTest, StretchNamesOneObstacleStretchOfTheStreet) {
    // Derived from the number of variants, so the limits tested here follow the street's obstacle
    // list. The fixed 13 below needs that list to have at least 14 entries.
    const int last = game::kObstacleVariants - 1;
    // Without the flag the value is -1. Since "-1" is refused as an argument below, that value can
    // only mean that no stretch was named.
    EXPECT_EQ(parse({}).options->stretch, -1);
    for (int n : {0, 13, last}) {
        Parsed p = parse({"--stretch", std::to_string(n)});
        ASSERT_TRUE(p.options) << n << ": " << p.error;
        EXPECT_EQ(p.options->stretch, n);
    }
    // Starts with the first number past the end, then tries a negative number, a fraction, a word
    // and an empty text.
    for (const std::string& bad : {std::to_string(last + 1), std::string("-1"), std::string("1.5"), std::string("x"), std::string("")}) {
        Parsed p = parse({"--stretch", bad});
        EXPECT_FALSE(p.options) << bad;
        EXPECT_NE(p.error.find("--stretch"), std::string::npos) << p.error;
        // The message must state the accepted range with the real last index, so it has to change
        // along with the number of variants.
        EXPECT_NE(p.error.find("0 to " + std::to_string(last)), std::string::npos) << p.error;
    }
    EXPECT_FALSE(parse({"--stretch"}).options);
}

} // namespace
