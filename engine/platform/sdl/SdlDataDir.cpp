/*
 * Chooses the data directory from the flag, then the environment, then SDL's per-user path, and
 * creates it if needed. The first non-empty source wins; if it cannot be created, the others are
 * not tried.
 */
#include "engine/platform/DataDir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

std::string resolveDataDir(const std::string& flagValue, std::string& error) {
    std::string dir = flagValue;
    if (dir.empty()) {
        // A variable set to an empty text counts as unset.
        if (const char* env = std::getenv("BAZAAR_RUNNER_DATA_DIR"); env && *env) dir = env;
    }
    if (dir.empty()) {
        // SDL's per-user preference path, e.g. ~/.local/share/Zarvin/BazaarRunner/ on Linux.
        if (char* p = SDL_GetPrefPath("Zarvin", "BazaarRunner")) {
            dir = p;
            SDL_free(p);
        }
    }
    if (dir.empty()) {
        error = "no data directory: set --data-dir or BAZAAR_RUNNER_DATA_DIR";
        return {};
    }
    std::error_code ec;
    // An existing directory is not an error here.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot create the data directory " + dir + (ec ? ": " + ec.message() : "");
        return {};
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace engine
