/*
 * Replaces files so that a crash leaves either the old or the new content, and reads files with a
 * type check and a size limit. A write goes to a fresh temporary file beside the target, is
 * synced, renamed over the target, and then the directory is synced; this order is what gives the
 * guarantee. The write path reaches open, fsync, rename and the random suffix through one shared,
 * replaceable table, while reads call the system directly. Failures come back as a return value
 * plus an error text.
 */
#include "engine/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace engine {
namespace {

// Reads errno, so call it before any cleanup such as close or unlink, which may overwrite the
// failure's code.
std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 are taken, p moves on by 4096
        // and the loop goes round for the other 5904.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// "a/b" gives "a", a bare "b" gives ".", and "/b" gives "/" rather than an empty string, which
// could not be opened.
std::string parentDirectory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "a directory", "a named pipe", ... for messages.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

DurableFile::Calls systemCalls() {
    DurableFile::Calls c;
    c.open = [](const char* path, int flags, int mode) { return ::open(path, flags, static_cast<mode_t>(mode)); };
    c.fsync = [](int fd) { return ::fsync(fd); };
    c.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    c.tempSuffix = [] {
        static std::random_device source;
        const char* hex = "0123456789abcdef";
        std::string s;
        // Length and digits must match what isTempName accepts, or leftover temporary files would
        // no longer be recognised.
        for (size_t i = 0; i < DurableFile::tempRandomLength; ++i) s += hex[source() % 16];
        return s;
    };
    return c;
}

DurableFile::Calls& calls() {
    static DurableFile::Calls c = systemCalls();
    return c;
}

} // namespace

bool DurableFile::write(const std::string& path, std::string_view content,
                        const std::function<bool()>& beforeRename, std::string& error) {
    Calls& sys = calls();
    // A link where the file goes is somebody's: neither followed nor replaced.
    struct stat existing;
    // lstat looks at the link itself, where stat would report on its target.
    if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        error = path + " is a symbolic link; it is left alone";
        return false;
    }
    // A private temporary file: created new (never an existing file, never through a link), so
    // that no two writers ever share one and nothing is left of an older, longer file.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + tempSuffix + "." + sys.tempSuffix();
        fd = sys.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name that is already taken is worth another random suffix; any other error, such
        // as a missing directory, would just repeat. After 16 taken names the last EEXIST is
        // reported.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errnoText("cannot create", temp);
        return false;
    }
    if (!writeAll(fd, content)) {
        error = errnoText("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // The content must be on disk before the rename. Otherwise the new name could survive a power
    // loss while its data did not, with the old file already gone.
    if (sys.fsync(fd) != 0) {
        error = errnoText("cannot fsync", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // close can still report a delayed write error, so the old file is not replaced until it
    // succeeds.
    if (::close(fd) != 0) {
        error = errnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    // A stop here leaves the old file whole and a stale temporary file beside it.
    if (beforeRename && !beforeRename()) {
        // The temporary file stays on disk here, unlike on the other failures before the rename;
        // isTempName recognises its name.
        error = "write stopped before the rename of " + temp;
        return false;
    }
    if (sys.rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot rename over", path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is durable only once the directory entry is on disk.
    const std::string dir = parentDirectory(path);
    // From here on the new content is already visible under path. A false return now means only
    // that the rename may not survive a power loss, not that the old content is still there.
    int dirFd = sys.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) {
        error = errnoText("cannot open the directory", dir);
        return false;
    }
    int rc = sys.fsync(dirFd);
    ::close(dirFd);
    if (rc != 0) {
        error = errnoText("cannot fsync the directory", dir);
        return false;
    }
    return true;
}

// Accepts base plus tempSuffix, either alone or followed by a dot and exactly tempRandomLength
// lowercase hex digits. An uppercase digit or one digit too many is refused, so a similarly named
// file is not taken for a leftover.
bool DurableFile::isTempName(std::string_view name, std::string_view base) {
    if (name.size() < base.size() || name.substr(0, base.size()) != base) return false;
    std::string_view rest = name.substr(base.size());
    const std::string_view suffix = tempSuffix;
    if (rest.substr(0, suffix.size()) != suffix) return false;
    rest.remove_prefix(suffix.size());
    if (rest.empty()) return true;
    if (rest.size() != tempRandomLength + 1 || rest[0] != '.') return false;
    for (char c : rest.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void DurableFile::setCalls(Calls replacement) {
    Calls& sys = calls();
    // Starts again from the system calls, so replacements never pile up, and passing an empty
    // Calls restores the real ones.
    sys = systemCalls();
    if (replacement.open) sys.open = std::move(replacement.open);
    if (replacement.fsync) sys.fsync = std::move(replacement.fsync);
    if (replacement.rename) sys.rename = std::move(replacement.rename);
    if (replacement.tempSuffix) sys.tempSuffix = std::move(replacement.tempSuffix);
}

// Follows links, unlike write. content is empty after every result but Ok, and an empty file is Ok
// with empty content.
DurableFile::ReadStatus DurableFile::readChecked(const std::string& path, std::string& content, std::string& error,
                                                 size_t maxBytes) {
    content.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Saved because the lstat below may overwrite errno; it is put back before errnoText reads
        // it.
        const int statErrno = errno;
        struct stat link;
        if (statErrno == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            error = path + " is a symbolic link to a missing file";
            // Kept apart from Missing so that a caller doesn't take the path as free:
            // DeviceId::resolve creates its file only on Missing or when the kept text is blank.
            return ReadStatus::DanglingLink;
        }
        errno = statErrno;
        error = errnoText("cannot open", path);
        if (statErrno == ENOENT) return ReadStatus::Missing;
        return statErrno == EACCES ? ReadStatus::Denied : ReadStatus::Failed;
    }
    // Checked before opening, since opening a pipe or device can block or have side effects.
    if (!S_ISREG(st.st_mode)) {
        error = path + " is " + kindOf(st.st_mode) + ", not a regular file";
        return ReadStatus::NotRegular;
    }
    // The limit is inclusive: with 4096, a file of 4096 bytes passes and one of 4097 is refused.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = path + " holds " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        return ReadStatus::TooLarge;
    }
    // O_NONBLOCK: should the file be swapped for a pipe after the check, open does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int openErrno = errno;
        error = errnoText("cannot open", path);
        if (openErrno == ENOENT) return ReadStatus::Missing;
        return openErrno == EACCES ? ReadStatus::Denied : ReadStatus::Failed;
    }
    // Repeats the check on the opened descriptor, because the path may have come to name something
    // else since stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("cannot read", path);
            ::close(fd);
            content.clear();
            return ReadStatus::Failed;
        }
        // Zero bytes means end of file, so a 100-byte file takes two reads: one of 100 bytes and
        // one of 0.
        if (n == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (content.size() + static_cast<size_t>(n) > maxBytes) {
            error = path + " grew past the limit of " + std::to_string(maxBytes) + " bytes while being read";
            ::close(fd);
            content.clear();
            return ReadStatus::TooLarge;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

// Reduces every failure to false, with the cause left only in error; use readChecked where a
// missing file must be told from an unreadable one.
bool DurableFile::read(const std::string& path, std::string& content, std::string& error) {
    return readChecked(path, content, error) == ReadStatus::Ok;
}

} // namespace engine
