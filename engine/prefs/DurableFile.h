#pragma once
// Whole-file reads and crash-safe whole-file writes (POSIX).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // Suffix of the temporary file a write goes through.
    static constexpr const char* tempSuffix = ".tmp";

    // Replaces the file at path with content so that a crash at any moment leaves either the
    // old or the new file whole: writes path + ".tmp", fsyncs it, renames it over path and
    // fsyncs the directory. beforeRename (may be null) runs just before the rename; returning
    // false stops the write there. False with error set on failure.
    static bool write(const std::string& path, std::string_view content,
                      const std::function<bool()>& beforeRename, std::string& error);
    // Reads a whole file. False with error set when it cannot be opened or read.
    static bool read(const std::string& path, std::string& content, std::string& error);
};

} // namespace engine
