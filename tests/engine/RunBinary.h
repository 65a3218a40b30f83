#pragma once
// Runs the game's binary with arguments through the shell and collects what it prints.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace runtest {

// Exit code (or -1 when it did not exit normally) and the output asked for.
struct BinaryRun {
    int exitCode;
    std::string output;
};

// Runs "<program> args"; redirections in args are the shell's. stderr joins the output
// unless args redirect it.
inline BinaryRun runProgram(const std::string& program, const std::string& args, bool joinStderr = true) {
    const std::string cmd = program + " " + args + (joinStderr ? " 2>&1" : "");
    BinaryRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs "<bazaar-runner> args" from the build tree.
inline BinaryRun runBinary(const std::string& args, bool joinStderr = true) { return runProgram(BR_RUNNER_EXE, args, joinStderr); }

} // namespace runtest
