#pragma once
// Where saves and logs go.
#include <string>

namespace engine {

// The data directory: the flag value when given, else $BAZAAR_RUNNER_DATA_DIR, else the
// platform's per-user preference folder. Creates it. Empty with error set on failure.
std::string resolveDataDir(const std::string& flagValue, std::string& error);

} // namespace engine
