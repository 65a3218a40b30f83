// The headless runner as a player of the real binary sees it: flags, input files, summary,
// dump, determinism.
#include "app/Options.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Starts the real binary through a shell, collects its exit code and merged output, and checks the
// files it writes. The fixture gives each test a fresh directory for scripts, summaries, dumps and
// the data directory, and deletes it afterwards. Determinism is shown by repeating a run and
// comparing results, then changing the seed or the input to show that both matter. The
// ScriptedInputTest cases start no process: they parse a script in memory and feed it to an Input
// frame by frame.
struct RunResult {
    int exitCode;
    std::string output; // stdout and stderr
};

// The command goes through a shell, so quotes and redirections in args take effect. The appended
// 2>&1 puts error messages into the same pipe as normal output. The pipe is read to its end before
// pclose, since a child with much to print would otherwise block on a full pipe.
RunResult runBinary(const std::string& args) {
    const std::string cmd = std::string(BR_RUNNER_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit. A run killed by a signal gives -1, which
    // matches neither 0 nor 2, so a crash cannot pass for an expected failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string, on which the JSON parsing in the callers then fails.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests running at the same time apart. Ids are
        // reused, so leftovers of an earlier process are removed before the directory is created.
        dir = fs::temp_directory_path() / ("br-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string common() const { return "--headless --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(HeadlessRunnerTest, SameSeedAndInputGiveIdenticalSummaryAndDump) {
    const fs::path input = dir / "input.txt";
    std::ofstream(input) << "# a swipe up and one to the left\n0.5 swipe 270 300 270 600 0.1\n1.5 swipe 400 480 100 480\n";
    const fs::path other = dir / "other.txt";
    std::ofstream(other) << "0.5 swipe 270 300 270 600 0.1\n1.5 swipe 100 480 400 480\n";
    // An empty script path stands for the default input, so run("a") and run("b") differ only in
    // the names of their output files.
    auto run = [&](const std::string& tag, int seed = 7, const fs::path& script = fs::path()) {
        const fs::path in = script.empty() ? input : script;
        const std::string s = (dir / ("s" + tag + ".json")).string(), d = (dir / ("d" + tag + ".json")).string();
        RunResult r = runBinary(common() + " --scene main --seconds 4 --seed " + std::to_string(seed) + " --input " +
                                in.string() + " --summary " + s + " --dump " + d);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json summary = nlohmann::json::parse(readFile(s));
        // 4 s at the default 60 frames a second is 240 frames.
        EXPECT_EQ(summary["frames"], 240);
        summary.erase("wallSeconds"); // the one measured field
        return std::make_pair(summary.dump(), readFile(d));
    };
    const auto a = run("a"), b = run("b");
    // The summaries are compared after parsing and writing out again, since a field had to be
    // removed. The dumps are compared byte for byte as the runner wrote them.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_NE(a.second.find("\"objects\""), std::string::npos);
    // Both the seed and the input reach the run: changing either changes what happens.
    const auto seeded = run("c", 8);
    EXPECT_NE(seeded.second, a.second);
    const auto swiped = run("d", 7, other);
    EXPECT_NE(swiped.second, a.second);
    // Both scripts share the upward swipe. The second one goes from x 400 to 100 in the first
    // script and from 100 to 400 in the other, so the sign of the position must flip.
    nlohmann::json left = nlohmann::json::parse(a.second), right = nlohmann::json::parse(swiped.second);
    // The hero went left with the first script, right with the other.
    auto laneOf = [](const nlohmann::json& dump) {
        // Takes the first Controller found on an object tagged Player. If there is none the result
        // is 0.0, which fails both strict comparisons below, so a missing hero cannot pass.
        for (const auto& o : dump["objects"])
            if (o.value("tag", "") == "Player")
                for (const auto& c : o["components"])
                    if (c.value("type", "") == "Controller") return c["curPosition"].get<double>();
        return 0.0;
    };
    EXPECT_LT(laneOf(left), 0.0);
    EXPECT_GT(laneOf(right), 0.0);
}

TEST_F(HeadlessRunnerTest, SummaryGoesToStdoutAsOneJsonLine) {
    RunResult r = runBinary(common() + " --seconds 2 --fps 30");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The last line of the output is the summary.
    std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
    // The trailing newlines are already cut, so the last one left stands just before the summary.
    // If the summary is the sole line, find_last_of gives npos, npos + 1 wraps to 0 and the whole
    // text is kept.
    last = last.substr(last.find_last_of('\n') + 1);
    nlohmann::json j = nlohmann::json::parse(last);
    // 2 s at 30 frames a second is 60 frames, which shows that --fps replaces the default of 60.
    // The game time is compared with a tolerance because 1/30 has no exact binary form.
    EXPECT_EQ(j["frames"], 60);
    EXPECT_NEAR(j["gameSeconds"].get<double>(), 2.0, 1e-6);
    EXPECT_TRUE(j.contains("wallSeconds"));
}

TEST_F(HeadlessRunnerTest, BadFlagsAndUnreadableInputExitWithCode2) {
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--bogus", "unknown flag '--bogus'"},
        {"--seconds", "flag --seconds needs a value"},
        {"--seconds abc", "flag --seconds needs a number"},
        {"--fps 0", "flag --fps needs a whole number"},
        {"--size 12", "flag --size needs WIDTHxHEIGHT"},
        {"--input /nonexistent/input.txt", "cannot read the input file /nonexistent/input.txt"},
        {"--scene nowhere", "no scene is named 'nowhere'"},
    };
    for (const auto& c : cases) {
        RunResult r = runBinary(common() + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << " printed: " << r.output;
    }
    // The first line is valid, so the reported 2 shows that lines are counted and not just
    // failures. The expected text starts at the file name because the temporary directory before
    // it changes from run to run.
    const fs::path bad = dir / "bad.txt";
    std::ofstream(bad) << "0.5 down 10 10\n0.7 wiggle 3\n";
    RunResult r = runBinary(common() + " --input " + bad.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("bad.txt:2: unknown event 'wiggle'"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunnerTest, HelpListsEveryFlag) {
    RunResult r = runBinary("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--seconds", "--seed", "--input", "--fps", "--summary", "--dump", "--data-dir",
                             "--autopilot", "--fullscreen", "--windowed", "--size", "--screenshot", "--at", "--quit-after",
                             "--bench-frames", "--version", "--scene", "--vsync", "--today", "--online-time",
                             "--realtime", "--ads"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
    RunResult v = runBinary("--version");
    EXPECT_EQ(v.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(v.output.rfind("bazaar-runner ", 0), 0u);
}

TEST(ScriptedInputTest, FeedsEventsWhenTheirTimeComes) {
    engine::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.parse("0.10 down 10 20\n0.10 move 15 25 # same frame\n0.20 up 30 40\n"
                             "0.2 touch-began 3 5 5\n0.3 key-down Escape\n",
                             "t", error))
        << error;
    engine::Input in;
    // beginFrame has to come before feed in every frame. It ends the one-frame states such as
    // pressed and released, so calling it after feed would wipe out what the script just
    // delivered.
    in.beginFrame();
    script.feed(0.05, in);
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame();
    // The press and the move are both due at 0.10 and arrive in one call. The press is still seen,
    // while the position is already the moved one, (15, 25).
    script.feed(0.1, in);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(15, 25));
    in.beginFrame();
    script.feed(0.2, in);
    EXPECT_TRUE(in.pointerReleased());
    // The mouse let go and, in the same frame, a first finger came down: it presses the pointer.
    EXPECT_TRUE(in.pointerPressed());
    // The finger's position wins over (30, 40), where the mouse let go, because its event comes
    // later in the script.
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(5, 5));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, engine::TouchPhase::Began);
    in.beginFrame();
    script.feed(0.3, in);
    // Finger 3 has no event in this frame, so its phase goes from Began to Stationary while it
    // stays down.
    EXPECT_EQ(in.touches()[0].phase, engine::TouchPhase::Stationary);
    EXPECT_TRUE(in.keyHeld(engine::Key::Escape));
    EXPECT_TRUE(in.keyPressed(engine::Key::Escape));
    EXPECT_TRUE(script.finished());
}

TEST(ScriptedInputTest, RejectsMalformedLinesWithTheirNumber) {
    // The second case begins with an empty line and expects the number 2, so blank lines count
    // too. The "t" in front of each number is the name given to parse.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"abc down 1 2", "t:1: expected a time"},
        {"\n0.1 down 1", "t:2: 'down' needs x and y"},
        {"0.1 key-down Banana", "t:1: unknown key 'Banana'"},
        {"-1 up 1 1", "t:1: a negative time"},
        {"0.1 touch-moved x 1 1", "t:1: 'touch-moved' needs a finger id"},
    };
    for (const auto& c : cases) {
        engine::ScriptedInput s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "t", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace
