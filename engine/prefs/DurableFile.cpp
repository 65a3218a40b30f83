#include "engine/prefs/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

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
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentDirectory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

bool DurableFile::write(const std::string& path, std::string_view content,
                        const std::function<bool()>& beforeRename, std::string& error) {
    const std::string temp = path + tempSuffix;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (::fsync(fd) != 0) {
        error = errnoText("cannot fsync", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = errnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    // A stop here leaves the old file whole and a stale temporary file beside it.
    if (beforeRename && !beforeRename()) {
        error = "write stopped before the rename of " + temp;
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot rename over", path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is durable only once the directory entry is on disk.
    const std::string dir = parentDirectory(path);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        error = errnoText("cannot open the directory", dir);
        return false;
    }
    int rc = ::fsync(dirFd);
    ::close(dirFd);
    if (rc != 0) {
        error = errnoText("cannot fsync the directory", dir);
        return false;
    }
    return true;
}

bool DurableFile::read(const std::string& path, std::string& content, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("cannot open", path);
        return false;
    }
    content.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace engine
