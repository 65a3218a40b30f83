#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PreferenceStore& PreferenceStore::instance() {
    static PreferenceStore store;
    return store;
}

PreferenceStore::PreferenceStore() = default;

std::string PreferenceStore::filePath() const {
    if (directory_.empty()) return {};
    return directory_ + "/" + fileName;
}

void PreferenceStore::open(const std::string& dataDir) {
    if (isOpen()) flush();
    entries_.clear();
    dirty_ = false;
    writable_ = true;
    failureLogged_ = false;
    directory_ = dataDir.empty() ? std::string(".") : dataDir;
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    load();
}

void PreferenceStore::close() {
    if (isOpen()) flush();
    entries_.clear();
    dirty_ = false;
    writable_ = true;
    directory_.clear();
}

void PreferenceStore::load() {
    const std::string path = filePath();
    const std::string temp = path + DurableFile::tempSuffix;
    // A temporary file means a write was cut off before its rename: the store's file still
    // holds everything flushed before it, so the leftover is dropped.
    if (exists(temp)) {
        Log::infof("preferences: removing {} left by an interrupted write", temp);
        ::unlink(temp.c_str());
    }
    if (!exists(path)) return;

    std::string text, error;
    if (!DurableFile::read(path, text, error)) {
        setAside("unreadable (" + error + ")");
        return;
    }
    if (text.empty()) {
        setAside("empty");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        setAside("not valid JSON");
        return;
    }
    if (!doc.is_object()) {
        setAside("not a JSON object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) {
            setAside("the entry '" + it.key() + "' is not a text");
            return;
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) entries_.emplace(it.key(), it.value().get<std::string>());
}

void PreferenceStore::setAside(const std::string& reason) {
    entries_.clear();
    const std::string path = filePath();
    std::string aside = path + ".corrupt-" + timestamp();
    for (int n = 2; exists(aside); ++n) aside = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        Log::warnf("preferences: {} is damaged ({}); moved it to {} and starting with no saved data", path, reason,
                   aside);
        return;
    }
    // The damaged file stays where it is and is never overwritten: this run saves nothing.
    writable_ = false;
    Log::warnf("preferences: {} is damaged ({}) and cannot be moved aside; starting with no saved data, "
               "and nothing will be saved this run",
               path, reason);
}

bool PreferenceStore::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::string PreferenceStore::read(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
}

void PreferenceStore::write(std::string_view key, std::string_view value) {
    if (!isUtf8(key) || !isUtf8(value)) {
        Log::warn("preferences: refused an entry whose key or value is not valid UTF-8 text");
        return;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (it->second == value) return;
        it->second.assign(value);
    } else {
        entries_.emplace(std::string(key), std::string(value));
    }
    markDirty();
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    markDirty();
}

void PreferenceStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    markDirty();
}

void PreferenceStore::markDirty() {
    if (!dirty_) dirtySince_ = now();
    dirty_ = true;
}

double PreferenceStore::now() const { return clock_ ? clock_() : steadySeconds(); }

bool PreferenceStore::flush() {
    if (!dirty_) return true;
    if (!isOpen()) {
        dirty_ = false;
        return true;
    }
    if (!writable_) {
        // Retried no sooner than the automatic delay, so a stuck store does not write every frame.
        dirtySince_ = now();
        return false;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : entries_) doc[k] = v;
    const std::string text = doc.dump(1) + "\n";
    std::string error;
    if (!DurableFile::write(filePath(), text, beforeRename_, error)) {
        dirtySince_ = now();
        if (!failureLogged_) Log::warnf("preferences: saving failed, will retry: {}", error);
        failureLogged_ = true;
        return false;
    }
    if (failureLogged_) Log::info("preferences: saved again after a failure");
    failureLogged_ = false;
    dirty_ = false;
    return true;
}

void PreferenceStore::flushIfDue() {
    if (dirty_ && now() - dirtySince_ >= autoFlushDelay) flush();
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [k, v] : entries_) out.push_back(k);
    return out;
}

void PreferenceStore::setClock(std::function<double()> clock) { clock_ = std::move(clock); }

void PreferenceStore::setBeforeRenameHook(std::function<bool()> hook) { beforeRename_ = std::move(hook); }

} // namespace engine
