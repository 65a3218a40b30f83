#pragma once
// Whole-file reads and crash-safe whole-file writes (POSIX).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // Suffix of the temporary file a write goes through.
    static constexpr const char* tempSuffix = ".tmp";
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
    // old or the new file whole: writes path + ".tmp", fsyncs it, renames it over path and
    // fsyncs the directory. beforeRename (may be null) runs just before the rename; returning
    // false stops the write there. False with error set on failure.
    static bool write(const std::string& path, std::string_view content,
                      const std::function<bool()>& beforeRename, std::string& error);
    // Reads a whole regular file of at most maxBytes without ever blocking on a pipe or
    // device. Anything but Ok leaves content empty and sets error to a readable reason.
    static ReadStatus readChecked(const std::string& path, std::string& content, std::string& error,
                                  size_t maxBytes = defaultMaxBytes);
    // readChecked with the default limit; true only for Ok.
    static bool read(const std::string& path, std::string& content, std::string& error);
};

} // namespace engine
