// The developer log's file: a regular file only (a pipe or a link is left alone and the log
// goes to stderr), rotated at its size limit keeping the last two.
#include "engine/core/Log.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override {
        engine::Log::openFile("");
        engine::Log::setStderr(true);
    }
    preftest::TempDir dir;
};

TEST_F(LogFileTest, APipeOrALinkIsLeftAloneAndTheLogGoesToStderr) {
    const std::string path = dir.file("bazaar-runner.log");
    const std::string target = dir.file("victim.txt");
    preftest::spit(target, "victim");
    for (const std::string what : {"pipe", "pipe with a reader", "link"}) {
        SCOPED_TRACE(what);
        fs::remove(path);
        if (what != "link") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else {
            fs::create_symlink(target, path);
        }
        // In a child with a deadline: a log that waits on the pipe fails the test, not hangs it.
        pid_t child = fork();
        if (child == 0) {
            alarm(5);
            // Somebody reading the pipe: opening it for writing would not even fail.
            if (what == "pipe with a reader") (void)::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            engine::LogCapture log;
            engine::Log::openFile(path);
            engine::Log::info("a line");
            _exit(log.contains("the log goes to stderr only") ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "blocked, died or said nothing";
        EXPECT_EQ(preftest::slurp(target), "victim");
    }
}

TEST_F(LogFileTest, TheLogIsRotatedKeepingTheLastTwo) {
    const std::string path = dir.file("bazaar-runner.log");
    engine::Log::openFile(path);
    const std::string line(1000, 'l');
    // Enough for more than three files' worth.
    for (size_t i = 0; i < 3 * engine::Log::maxFileBytes / line.size() + 10; ++i)
        engine::Log::info(std::to_string(i) + " " + line);
    engine::Log::info("the last line");
    engine::Log::openFile("");
    ASSERT_TRUE(fs::exists(path));
    ASSERT_TRUE(fs::exists(path + ".1"));
    EXPECT_FALSE(fs::exists(path + ".2"));
    EXPECT_LE(fs::file_size(path), engine::Log::maxFileBytes);
    EXPECT_LE(fs::file_size(path + ".1"), engine::Log::maxFileBytes);
    EXPECT_GT(fs::file_size(path + ".1"), engine::Log::maxFileBytes - 2 * line.size());
    EXPECT_NE(preftest::slurp(path).find("the last line"), std::string::npos);
    // A game started again appends to the file and rotates on from there.
    engine::Log::openFile(path);
    engine::Log::info("after a restart");
    engine::Log::openFile("");
    EXPECT_NE(preftest::slurp(path).find("the last line"), std::string::npos);
    EXPECT_NE(preftest::slurp(path).find("after a restart"), std::string::npos);
}

} // namespace
