/*
 * Finds a stable text id for this machine by trying sources in a fixed order: an environment
 * override, the system's id files, a file in the data directory, and last a random id. The first
 * lookup is cached for the process, so later calls touch neither the environment nor the disk
 * until the cache is reset. All file access goes through DurableFile, whose read status decides
 * whether a new id may be written.
 */
#include "engine/prefs/DeviceId.h"

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PreferenceStore.h"

#include <cstdlib>
#include <optional>
#include <random>

namespace engine {
namespace {

std::optional<std::string>& resolved() {
    static std::optional<std::string> id;
    return id;
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    size_t b = text.find_first_not_of(space);
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(space);
    // For " ab\n", b is 1 and e is 2, so the length is 2 and "ab" is returned.
    return text.substr(b, e - b + 1);
}

// 32 lowercase hexadecimal digits from the system's random source.
std::string randomId() {
    std::random_device source;
    const char* hex = "0123456789abcdef";
    std::string id;
    // Each digit carries 4 bits, so 32 of them give 128 bits.
    for (int i = 0; i < 32; ++i) id += hex[source() % 16];
    return id;
}

} // namespace

std::vector<std::string> DeviceId::systemFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

const std::string& DeviceId::get() {
    auto& id = resolved();
    // Caching also keeps a run-only random id the same for the whole process. The returned
    // reference points into the cache, so don't hold it across reset().
    if (!id) {
        const PreferenceStore& store = PreferenceStore::instance();
        id = resolve(store.directory(), systemFiles(), store.ownsDirectory());
    }
    return *id;
}

void DeviceId::reset() { resolved().reset(); }

std::string DeviceId::resolve(const std::string& dataDir, const std::vector<std::string>& systemFiles,
                              bool mayWrite) {
    // The override is returned as it stands, without trimming.
    if (const char* env = std::getenv(envVariable); env && *env) return env;

    // Machine ids are 32 characters; anything much longer is not one.
    constexpr size_t maxIdBytes = 4096;
    std::string text, error;
    for (const std::string& path : systemFiles) {
        if (DurableFile::readChecked(path, text, error, maxIdBytes) != DurableFile::ReadStatus::Ok) continue;
        std::string id = trimmed(text);
        // systemd writes "uninitialized" while the id is not yet committed during early boot.
        if (!id.empty() && id != "uninitialized") return id;
    }

    if (dataDir.empty()) {
        Log::warn("device id: the system has no machine id and there is no data directory; using an id for this "
                  "run only");
        return randomId();
    }
    const std::string kept = dataDir + "/" + fileName;
    const DurableFile::ReadStatus status = DurableFile::readChecked(kept, text, error, maxIdBytes);
    if (status == DurableFile::ReadStatus::Ok) {
        std::string id = trimmed(text);
        // An empty or blank kept file falls through and gets a new id.
        if (!id.empty()) return id;
    } else if (status != DurableFile::ReadStatus::Missing) {
        // The kept id exists but cannot be used: replacing it would orphan every saved entry.
        Log::warnf("device id: {}; using an id for this run only and leaving the file as it is", error);
        return randomId();
    }
    std::string id = randomId();
    // Checked only here, so a process that doesn't own the directory still uses an id already kept
    // there.
    if (!mayWrite) {
        Log::warn("device id: the system has no machine id and another copy of the game owns the data folder; using "
                  "an id for this run only");
        return id;
    }
    if (DurableFile::write(kept, id + "\n", nullptr, error)) {
        Log::infof("device id: the system has no machine id; generated one and kept it in {}", kept);
    } else {
        Log::warnf("device id: the system has no machine id and the generated one cannot be kept: {}", error);
    }
    return id;
}

} // namespace engine
