/*
 * Sends each line to stderr, an optional file and the newest live capture, all held in one
 * process-wide state made on first use. Each capture remembers the one it replaced, so captures
 * must be destroyed in reverse order of creation. A fatal error takes the same path and then ends
 * the process.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    LogCapture* capture = nullptr;
};

LogState& state() {
    static LogState s;
    if (!s.console) {
        s.console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        s.console->set_pattern("[%L] %v");
    }
    return s;
}

void write(spdlog::level::level_enum level, char letter, std::string_view line) {
    LogState& s = state();
    if (s.stderrEnabled) s.console->log(level, "{}", line);
    if (s.file) {
        s.file->log(level, "{}", line);
        if (level >= spdlog::level::warn) s.file->flush();
    }
    // Does not depend on the stderr switch, so a silenced test can still count lines.
    if (s.capture) s.capture->append(std::string(1, letter) + " " + std::string(line));
}

} // namespace

void Log::info(std::string_view line) { write(spdlog::level::info, 'I', line); }
void Log::warn(std::string_view line) { write(spdlog::level::warn, 'W', line); }
void Log::error(std::string_view line) { write(spdlog::level::err, 'E', line); }

void Log::openFile(const std::string& path) {
    LogState& s = state();
    if (s.file) s.file->flush();
    // Dropped before the new path is tried, so an empty path leaves file logging off.
    s.file.reset();
    if (path.empty()) return;
    try {
        s.file = std::make_shared<spdlog::logger>("file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
        // Flushes from info level up, so earlier lines are already written out when fatalError
        // leaves through _Exit.
        s.file->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // With no file set, the warning below reaches only stderr and the capture.
        s.file.reset();
        warn(std::string("cannot open the log file ") + path + ": " + e.what());
    }
}

void Log::setStderr(bool enabled) { state().stderrEnabled = enabled; }

LogCapture::LogCapture() {
    previous_ = state().capture;
    state().capture = this;
}

LogCapture::~LogCapture() { state().capture = previous_; }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// A line counts once however often it holds the text; an empty text matches every line.
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void fatalError(std::string_view message) {
    Log::error(message);
    // Always on stderr, even when the log's stderr copy is off.
    if (!state().stderrEnabled) std::fprintf(stderr, "[E] %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace engine
