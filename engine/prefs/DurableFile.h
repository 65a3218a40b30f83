#pragma once
// Whole-file reads and crash-safe whole-file writes (POSIX).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // Suffix of the temporary files a write goes through: path + ".tmp." + a random suffix of
    // tempRandomLength lowercase hexadecimal digits, private to that one write.
    static constexpr const char* tempSuffix = ".tmp";
    static constexpr size_t tempRandomLength = 8;
    // Largest file read by default: far above any save, far below what could exhaust memory.
    static constexpr size_t defaultMaxBytes = size_t(16) << 20;

    // Why a read gave nothing.
    enum class ReadStatus {
        Ok,
        Missing,      // no such file
        DanglingLink, // a symbolic link whose target does not exist
        Denied,       // exists but may not be read (permissions)
        NotRegular,   // a directory, pipe, device or socket: never opened for reading
        TooLarge,     // larger than the limit: not read
        Failed,       // any other error while opening or reading
    };

    // Replaces the file at path with content so that a crash at any moment leaves either the
    // old or the new file whole: writes a private temporary file beside it (created new, never
    // through a link), fsyncs it, renames it over path and fsyncs the directory. A symbolic
    // link at path is never replaced nor followed: the write fails. beforeRename (may be null)
    // runs just before the rename; returning false stops the write there (the temporary file
    // is left, as a crash would leave it). False with error set on failure.
    static bool write(const std::string& path, std::string_view content,
                      const std::function<bool()>& beforeRename, std::string& error);
    // Reads a whole regular file of at most maxBytes without ever blocking on a pipe or
    // device. Anything but Ok leaves content empty and sets error to a readable reason.
    static ReadStatus readChecked(const std::string& path, std::string& content, std::string& error,
                                  size_t maxBytes = defaultMaxBytes);
    // readChecked with the default limit; true only for Ok.
    static bool read(const std::string& path, std::string& content, std::string& error);

    // True when name (a file name, no folder) is one of the temporary files a write of the
    // file named base goes through: base + ".tmp" (older versions) or base + ".tmp." + suffix.
    static bool isTempName(std::string_view name, std::string_view base);

    // The system calls a write makes, replaceable so that tests can record their order or make
    // one fail. Each has the POSIX call's meaning and result.
    struct Calls {
        std::function<int(const char* path, int flags, int mode)> open;
        std::function<int(int fd)> fsync;
        std::function<int(const char* from, const char* to)> rename;
        // The random suffix of the next temporary file.
        std::function<std::string()> tempSuffix;
    };
    // Replaces the calls (a missing one keeps the system's); setCalls({}) restores them all.
    static void setCalls(Calls calls);
};

} // namespace engine
