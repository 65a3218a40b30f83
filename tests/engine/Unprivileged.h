#pragma once
// Runs a piece of a test in a child process without root's power to ignore file
// permissions, so that permission cases test the same thing for every user.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

} // namespace preftest
