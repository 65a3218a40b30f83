/*
 * Sends each log line to up to three places: stderr, a size-limited file and the current
 * LogCapture. The Log methods all go through write(), which reads the shared LogState to see which
 * of these are on. The file side is a spdlog sink that writes straight to a descriptor and
 * replaces its file when the next line would not fit.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Opens the log file for appending: a regular file only (never through a link, never waiting
// on a pipe or a device). -1 with why set otherwise.
int openLogFile(const std::string& path, off_t& size, std::string& why) {
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP, and O_NONBLOCK keeps the
    // open of a pipe without a reader from hanging.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0644);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return -1;
    }
    // Checks the descriptor rather than the path, so the answer concerns the very file that was
    // opened.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Bytes from earlier runs count towards the size limit, since the file is appended to.
    size = st.st_size;
    return fd;
}

// The log file: appended to, and when it reaches Log::maxFileBytes moved to "<name>.1" (the
// one before is dropped) and begun again.
class RotatingFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    RotatingFileSink(std::string path, int fd, off_t size) : path_(std::move(path)), fd_(fd), size_(size) {}
    ~RotatingFileSink() override {
        if (fd_ >= 0) ::close(fd_);
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        // With the limit at 1048576, a 100-byte line at size 1048500 would reach 1048600, so the
        // file is rotated first. An empty file is never rotated, so a line longer than the limit
        // is still written whole.
        if (size_ > 0 && size_ + static_cast<off_t>(line.size()) > static_cast<off_t>(Log::maxFileBytes)) rotate();
        // The descriptor is -1 when rotation could not reopen the file; the line is then dropped
        // here.
        if (fd_ < 0) return;
        const char* p = line.data();
        size_t left = line.size();
        // write() may take only part of the line, so the loop goes on from where it stopped. An
        // interrupted call is repeated; any other failure gives up the rest of the line.
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= static_cast<size_t>(n);
            size_ += n;
        }
    }
    // Nothing to do: sink_it_ keeps no buffer of its own between lines.
    void flush_() override {}

private:
    void rotate() {
        ::close(fd_);
        fd_ = -1;
        const std::string older = path_ + ".1";
        // rename never follows a link at either name.
        std::rename(path_.c_str(), older.c_str());
        std::string why;
        fd_ = openLogFile(path_, size_, why);
    }

    std::string path_;
    int fd_;
    off_t size_;
};

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    LogCapture* capture = nullptr;
};

// The console logger is made on first use, so logging needs no setup call.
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
    // The line is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    if (s.stderrEnabled) s.console->log(level, "{}", line);
    if (s.file) {
        s.file->log(level, "{}", line);
        if (level >= spdlog::level::warn) s.file->flush();
    }
    if (s.capture) s.capture->append(std::string(1, letter) + " " + std::string(line));
}

} // namespace

void Log::info(std::string_view line) { write(spdlog::level::info, 'I', line); }
void Log::warn(std::string_view line) { write(spdlog::level::warn, 'W', line); }
void Log::error(std::string_view line) { write(spdlog::level::err, 'E', line); }

void Log::openFile(const std::string& path) {
    LogState& s = state();
    if (s.file) s.file->flush();
    // Dropped before the new file is opened, so the warning below cannot go to the old file.
    s.file.reset();
    if (path.empty()) return;
    off_t size = 0;
    std::string why;
    const int fd = openLogFile(path, size, why);
    if (fd < 0) {
        // Said on stderr even when its copy of the log is off: the log goes nowhere else now.
        const std::string line = "cannot log to " + path + " (" + why + "); it is left alone and the log goes to stderr only";
        warn(line);
        if (!s.stderrEnabled) std::fprintf(stderr, "[W] %s\n", line.c_str());
        return;
    }
    s.file = std::make_shared<spdlog::logger>("file", std::make_shared<RotatingFileSink>(path, fd, size));
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
    s.file->flush_on(spdlog::level::info);
}

void Log::setStderr(bool enabled) { state().stderrEnabled = enabled; }

// Captures nest: the newest receives the lines and the one before resumes when it ends, so they
// must be destroyed in reverse order of creation.
LogCapture::LogCapture() {
    previous_ = state().capture;
    state().capture = this;
}

LogCapture::~LogCapture() { state().capture = previous_; }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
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
    // _Exit runs no destructors or atexit handlers, so nothing else is cleaned up or saved on this
    // path.
    std::_Exit(3);
}

} // namespace engine
