#pragma once
// Developer log: information and warning lines to stderr and to a log file in the data
// directory. Never shown to the player. Tests can capture the lines.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes an information line.
    static void info(std::string_view line);
    // Writes a warning line.
    static void warn(std::string_view line);
    // Writes an error line (a programming error or an unrecoverable problem).
    static void error(std::string_view line);

    template <typename... Args>
    static void infof(fmt::format_string<Args...> f, Args&&... args) { info(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    static void warnf(fmt::format_string<Args...> f, Args&&... args) { warn(fmt::format(f, std::forward<Args>(args)...)); }

    // Size at which the log file is moved to "<name>.1" and begun again (the last two kept).
    static constexpr size_t maxFileBytes = size_t(1) << 20;
    // Also writes every line to this file (appending; a regular file only, never opened
    // through a link or waited on; anything else is warned about on stderr and the log goes
    // to stderr alone). An empty path stops file logging.
    static void openFile(const std::string& path);
    // Silences or restores the stderr copy (tests keep their output readable).
    static void setStderr(bool enabled);
};

// Collects every log line written while it lives, as "I text", "W text" or "E text".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines captured so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // True when some captured line contains the given text.
    bool contains(std::string_view text) const;
    // Number of captured lines that contain the given text.
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

    // Adds a line (called by the log).
    void append(std::string line) { lines_.push_back(std::move(line)); }

private:
    std::vector<std::string> lines_;
    LogCapture* previous_ = nullptr;
};

// A programming error: logs the message and ends the process with exit code 3.
[[noreturn]] void fatalError(std::string_view message);

} // namespace engine
