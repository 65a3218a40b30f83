#pragma once
// Runs a piece of a test in a child process without root's power to ignore file
// permissions, so that permission cases test the same thing for every user.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace preftest {

// Runs body in a forked child; as root the child first becomes the user "nobody". The
// child's expectation failures fail the calling test.
inline void runUnprivileged(const std::function<void()>& body) {
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            const gid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(97);
            // The checkout may live where "nobody" cannot go (a private 0700 home folder).
            if (chdir("/") != 0) _exit(97);
        }
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part died";
    ASSERT_NE(WEXITSTATUS(status), 97) << "cannot drop root for the permission test";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its messages are above)";
}

// A copy of a program in a fresh folder every user may enter and run from, for the
// unprivileged part of a test (the build tree may sit in a folder only its owner can reach).
// Removed with the object.
class ReachableCopy {
public:
    explicit ReachableCopy(const std::string& program) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "br-bin-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        path_ = dir_ + "/" + fs::path(program).filename().string();
        fs::copy_file(program, path_);
        if (chmod(dir_.c_str(), 0755) != 0 || chmod(path_.c_str(), 0755) != 0) std::abort();
    }
    ~ReachableCopy() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ReachableCopy(const ReachableCopy&) = delete;
    ReachableCopy& operator=(const ReachableCopy&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
};

} // namespace preftest
