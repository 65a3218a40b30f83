#pragma once
// The device's unique identifier: the text that binds saved data to this machine.
#include <string>
#include <vector>

namespace engine {

class DeviceId {
public:
    // Environment variable whose non-empty value replaces the identifier (tests, tools).
    static constexpr const char* envVariable = "BAZAAR_RUNNER_DEVICE_ID";
    // File in the data directory that keeps a generated identifier when the system has none.
    static constexpr const char* fileName = "device-id";

    // The identifier of this device, resolved once per process (see resolve) with the
    // preference store's data directory.
    static const std::string& get();
    // Forgets the resolved identifier so that the next get() resolves again.
    static void reset();

    // Resolves without caching: $BAZAAR_RUNNER_DEVICE_ID when set; else the first readable,
    // non-empty system machine id among systemFiles (trimmed); else the identifier kept in
    // <dataDir>/device-id, generated at random and kept there when missing (only for this
    // process when dataDir is empty, the file cannot be written, or mayWrite is false: another
    // process owns the directory).
    static std::string resolve(const std::string& dataDir, const std::vector<std::string>& systemFiles,
                               bool mayWrite = true);
    // Where the system keeps its machine id.
    static std::vector<std::string> systemFiles();
};

} // namespace engine
