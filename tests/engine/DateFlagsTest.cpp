// The daily gift's date flags through the real binary: --today and BAZAAR_RUNNER_TODAY fix the
// local date (the flag wins), --online-time needs an http address, and both are in the help.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Runs the binary with an environment prefix and flags; exit code and output.
std::pair<int, std::string> run(const std::string& env, const std::string& flags) {
    const std::string cmd = env + " " + std::string(BR_RUNNER_EXE) + " " + flags + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = p ? ::pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DateFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("br-dateflags-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string headless() const { return "--headless --seconds 0.2 --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(DateFlagsTest, BadValuesStopWithCode2AndSaySo) {
    struct Case {
        std::string env, flags, message;
    } cases[] = {
        {"", "--today 2026-02-30", "flag --today needs a date"},
        {"", "--today tomorrow", "flag --today needs a date"},
        {"", "--today", "flag --today needs a value"},
        {"", "--online-time 127.0.0.1:8086", "flag --online-time needs an http:// or https:// address"},
        {"BAZAAR_RUNNER_TODAY=2026-02-30", "", "BAZAAR_RUNNER_TODAY needs a date"},
    };
    for (const Case& c : cases) {
        const auto [code, out] = run(c.env, headless() + " " + c.flags);
        EXPECT_EQ(code, 2) << c.flags << c.env;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.flags << c.env << " printed: " << out;
    }
}

TEST_F(DateFlagsTest, TheFixedDateComesFromTheFlagOrTheEnvironment) {
    // The menu opens first and pays the day's gift on the fixed date; the flag wins.
    const std::string dump = (dir / "tree.json").string();
    EXPECT_EQ(run("BAZAAR_RUNNER_TODAY=2026-12-31", headless() + " --dump " + dump).first, 0);
    EXPECT_NE(readFile(dump).find("DAY 1: Your bonus + 300 Coin"), std::string::npos);
    EXPECT_EQ(run("BAZAAR_RUNNER_TODAY=2026-12-31", headless() + " --dump " + dump + " --today 2027-01-01T00:01").first, 0);
    EXPECT_NE(readFile(dump).find("DAY 2: Your bonus + 900 Coin"), std::string::npos);
    // The same day again: nothing more, and the banner says the day's gift is collected
    // instead of showing its amount again.
    EXPECT_EQ(run("", headless() + " --dump " + dump + " --today 2027-01-01T23:59").first, 0);
    EXPECT_NE(readFile(dump).find("DAY 2 collected: next gift tomorrow!"), std::string::npos);
    EXPECT_EQ(readFile(dump).find("+ 900 Coin"), std::string::npos);
}

TEST_F(DateFlagsTest, TheHelpNamesBoth) {
    const auto [code, out] = run("", "--help");
    EXPECT_EQ(code, 0);
    for (const char* flag : {"--today", "--online-time", "BAZAAR_RUNNER_TODAY"}) EXPECT_NE(out.find(flag), std::string::npos) << flag;
}

} // namespace
