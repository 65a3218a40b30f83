// The real binary against bad flags, unwritable outputs, odd input files and unreadable saves:
// a clear message and a failing exit code, never a silent run.
#include "tests/engine/PrefTestDir.h"
#include "tests/engine/RunBinary.h"
#include "tests/engine/Unprivileged.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using runtest::runBinary;
using runtest::runProgram;

namespace {

// Starts the game's real binary as a separate process and judges it from outside, by its exit
// code, its printed text and the files it leaves. Most tests build a command line on common(),
// which points the data directory into the test's own temporary directory, run it and search the
// output for a message. The save test runs a copy of the game without privileges, and the signal
// test forks and execs the binary itself because it needs the process id to send signals to.
class HeadlessRunnerFaultsTest : public ::testing::Test {
protected:
    std::string common() const { return "--headless --data-dir " + dir.file("data"); }
    preftest::TempDir dir;
};

TEST_F(HeadlessRunnerFaultsTest, BadNumbersAndPathsExitWithCode2) {
    fs::create_directories(dir.file("a-directory"));
    // The large numbers are chosen to look valid if cut to 32 bits: 4294967306 is 2^32 + 10 and
    // would become 10 frames, 4294967360 is 2^32 + 64 and would become a width of 64. The inner
    // quotes are for the shell, so that empty values and leading spaces reach the program.
    const std::pair<std::string, const char*> cases[] = {
        {"--seconds nan", "flag --seconds needs"},
        {"--seconds 1e300", "flag --seconds needs"},
        {"--seconds ' 3'", "flag --seconds needs"},
        {"--bench-frames 4294967306", "flag --bench-frames needs"},
        {"--size 4294967360x960", "flag --size needs"},
        {"--at nan --quit-after", "flag --at needs"},
        {"--seed 0x10", "flag --seed needs"},
        {"--input ''", "flag --input needs a path"},
        {"--data-dir ''", "flag --data-dir needs a path"},
        {"--input " + dir.file("a-directory"), "is a directory"},
        {"--input /dev/zero", "is a device or socket"},
        {"--scene ''", "flag --scene: no scene is named ''"},
        {"--today ' 2026-12-31'", "flag --today needs a date"},
        {"--today 2026-12-31T10:00:30", "flag --today needs a date"},
    };
    for (const auto& [args, message] : cases) {
        // common() comes first, so a later --data-dir overrides it.
        auto r = runBinary(common() + " --seconds 0.1 " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << " printed: " << r.output;
    }
}

TEST_F(HeadlessRunnerFaultsTest, ABadTodayVariableIsQuotedEscapedAndCut) {
    // The shell builds the last two values: printf turns \033 into a real escape byte, and 'y%.0s'
    // prints one y for each of the 5000 numbers while printing nothing of the number itself.
    const std::pair<std::string, const char*> cases[] = {
        {"'2026-12-31 '", "BAZAAR_RUNNER_TODAY needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM, not '2026-12-31 '"},
        {"'2026-12-31T10:00:30'", "not '2026-12-31T10:00:30'"},
        {"\"$(printf '2026\\033[2J')\"", "not '2026\\x1b[2J'"},
        {"\"$(printf 'y%.0s' $(seq 1 5000))\"", "yyy'..."},
    };
    for (const auto& [value, message] : cases) {
        // The assignment stands before the program's name, so the shell sets the variable for this
        // one run and the test's own environment stays as it was.
        const std::string cmd = "BAZAAR_RUNNER_TODAY=" + value + " " + std::string(BR_RUNNER_EXE) + " " + common() +
                                " --seconds 0.1 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int status = pclose(p);
        // A run killed by a signal has no exit code and becomes -1, so a crash cannot pass for the
        // expected 2.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << value;
        EXPECT_NE(out.find(message), std::string::npos) << value << " printed: " << out;
        // The escape byte must appear only as the text \x1b, since a raw one would act on the
        // terminal. The size limit below shows that the 5000 characters were cut.
        EXPECT_EQ(out.find('\x1b'), std::string::npos);
        EXPECT_LT(out.size(), 300u);
    }
}

TEST_F(HeadlessRunnerFaultsTest, OutputsThatCannotBeWrittenFailTheRun) {
    // /dev/full opens normally and fails each write with "no space left", so the error shows up
    // only when data is written or flushed. In the last case the order matters: stderr is first
    // sent to where stdout points, and only then does stdout go to /dev/full, so the message can
    // still be read.
    const std::pair<std::string, const char*> cases[] = {
        {"--summary /dev/full 2>&1", "cannot write the summary file /dev/full"},
        {"--dump /dev/full 2>&1", "cannot write the dump file /dev/full"},
        {"--summary " + dir.file("no/such/dir/s.json") + " 2>&1", "cannot write the summary file"},
        {"2>&1 >/dev/full", "cannot write the summary to standard output"},
    };
    for (const auto& [args, message] : cases) {
        auto r = runBinary(common() + " --seconds 0.2 " + args, false);
        EXPECT_NE(r.exitCode, 0) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << " printed: " << r.output;
    }
    // And a writable summary is still written whole.
    auto ok = runBinary(common() + " --seconds 0.2 --summary " + dir.file("s.json"));
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    // 0.2 s of game time at 60 frames a second makes 12 frames.
    EXPECT_EQ(nlohmann::json::parse(preftest::slurp(dir.file("s.json")))["frames"], 12);
}

TEST_F(HeadlessRunnerFaultsTest, TouchesSwipeLikeThePointer) {
    // The same swipes up and to the left, once as the mouse and once as a finger (with a
    // second finger put down during the first swipe, which must not matter).
    const double times[] = {0.8, 0.825, 0.85, 0.875, 0.9};
    const double ys[] = {300, 375, 450, 525, 600};
    // The second finger's two lines stand ahead of the 0.8 line, so this script relies on events
    // being taken by their time and not by their place in the text.
    std::string pointer, touch = "0.81 touch-began 1 500 100\n1.5 touch-ended 1 500 100\n";
    pointer += "0.8 down 270 300\n";
    touch += "0.8 touch-began 0 270 300\n";
    // The loop starts at 1 because the press at 300 is already written above; it adds the moves to
    // 375, 450, 525 and 600.
    for (int i = 1; i < 5; ++i) {
        pointer += std::to_string(times[i]) + " move 270 " + std::to_string(ys[i]) + "\n";
        touch += std::to_string(times[i]) + " touch-moved 0 270 " + std::to_string(ys[i]) + "\n";
    }
    pointer += "0.91 up 270 600\n2.0 down 400 480\n2.1 move 100 480\n2.11 up 100 480\n";
    touch += "0.91 touch-ended 0 270 600\n2.0 touch-began 2 400 480\n2.1 touch-moved 2 100 480\n2.11 touch-ended 2 100 480\n";
    // Scene, length and seed are the same for each run, which leaves the input as the intended
    // difference between the dumps.
    auto run = [&](const std::string& name, const std::string& script) {
        std::string args = common() + " --scene main --seconds 3 --seed 3";
        if (!script.empty()) {
            preftest::spit(dir.file(name + ".txt"), script);
            args += " --input " + dir.file(name + ".txt");
        }
        auto r = runBinary(args + " --dump " + dir.file(name + ".json") + " --summary " + dir.file(name + "-s.json"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return preftest::slurp(dir.file(name + ".json"));
    };
    const std::string byPointer = run("pointer", pointer);
    const std::string byTouch = run("touch", touch);
    const std::string idle = run("idle", "");
    // Two empty dumps would also compare equal.
    ASSERT_FALSE(byPointer.empty());
    EXPECT_EQ(byTouch, byPointer);
    EXPECT_NE(idle, byPointer) << "the swipes changed nothing, so the comparison shows nothing";
}

TEST_F(HeadlessRunnerFaultsTest, UnreadableSaveIsWarnedAboutOnStderrAndKept) {
    // The unprivileged part runs a copy of the game it can reach wherever the checkout is.
    const preftest::ReachableCopy game(BR_RUNNER_EXE);
    preftest::runUnprivileged([&] {
        // The directory is made inside the lambda, so it belongs to the user the lambda runs as,
        // who can then change the modes of files in it.
        preftest::TempDir d;
        const std::string data = d.file("data");
        fs::create_directories(data);
        const std::string prefs = data + "/prefs.json";
        preftest::spit(prefs, R"({"x": "kept"})");
        // Mode 0200 lets the owner write but not read. Root would read the file regardless, which
        // is why this part runs unprivileged.
        ASSERT_EQ(chmod(prefs.c_str(), 0200), 0);
        // Only stderr is captured: it takes over the old stdout before stdout goes to /dev/null.
        auto r = runProgram(game.path(), "--headless --seconds 1 --data-dir " + data + " 2>&1 >/dev/null", false);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Permission denied"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("saves nothing"), std::string::npos) << r.output;
        ASSERT_EQ(chmod(prefs.c_str(), 0600), 0);
        EXPECT_EQ(preftest::slurp(prefs), R"({"x": "kept"})");
    });
}

} // namespace

namespace {

// A quit signal to a headless game: it ends in order and every change reaches the disk.
TEST(HeadlessQuitSignals, TermHupAndIntEndTheGameWithEverythingSaved) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        preftest::TempDir dir;
        const std::string journal = dir.file("journal.jsonl");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("BAZAAR_RUNNER_SAVE_JOURNAL", journal.c_str(), 1);
            setenv("BAZAAR_RUNNER_DEVICE_ID", "signal-test", 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(BR_RUNNER_EXE, BR_RUNNER_EXE, "--headless", "--realtime", "--autopilot", "--scene", "main",
                  "--seconds", "60", "--data-dir", dir.path().c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the cleanup inherited from the test
            // process, and 127 fails the exit code check below.
            _exit(127);
        }
        // Gives the game time to start and the autopilot time to play before the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        kill(child, sig);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(child, &status, 0);
        // Long before its 60 s run would end.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count(), 20.0);
        // A signal left to its default action kills the process, which then counts as signalled
        // and not as exited.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The journal ends with a flush after the last change.
        const std::string text = preftest::slurp(journal);
        size_t lastChange = 0;
        // The closing quote in each pattern keeps "delete" from matching "deleteAll". An op that
        // is not found is skipped, because npos is the largest size_t and would win the max.
        for (const char* op : {"\"op\":\"write\"", "\"op\":\"delete\"", "\"op\":\"deleteAll\""})
            if (const size_t at = text.rfind(op); at != std::string::npos) lastChange = std::max(lastChange, at);
        const size_t lastFlush = text.rfind("\"op\":\"flushed\"");
        ASSERT_NE(lastFlush, std::string::npos);
        EXPECT_LT(lastChange, lastFlush);
    }
}

} // namespace
