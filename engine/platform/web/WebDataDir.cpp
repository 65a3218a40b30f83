#include "engine/platform/DataDir.h"

#include <filesystem>
#include <system_error>

namespace engine {

// In the browser the saves live in /data, a folder the page keeps in IndexedDB (mounted and
// loaded before the game starts).
std::string resolveDataDir(const std::string& flagValue, std::string& error) {
    std::string dir = flagValue.empty() ? std::string("/data") : flagValue;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot create the data directory " + dir + (ec ? ": " + ec.message() : "");
        return {};
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace engine
