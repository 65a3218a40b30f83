// The preference file: any bytes give either nothing (a broken structure) or good entries
// only, and agree with a strict JSON parser on every file that parser takes.
#include "engine/prefs/PreferenceFileParser.h"
#include "targets/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::PreferenceFileParser::Result r = engine::PreferenceFileParser::parse(text);
    fuzz::reached(r.whole && !r.entries.empty());
    if (!r.whole) {
        fuzz::require(r.entries.empty() && !r.error.empty(), "a broken file gives no entries and a reason");
    } else {
        // Every kept entry is valid UTF-8: writing it back as JSON must not throw.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : r.entries) out[k] = v;
        try {
            (void)out.dump();
        } catch (const nlohmann::json::exception&) {
            fuzz::require(false, "kept entries are valid UTF-8");
        }
    }
    // Where a strict parser reads an object of texts, this parser reads the same.
    const nlohmann::json strict = nlohmann::json::parse(text, nullptr, false);
    if (!strict.is_discarded() && strict.is_object()) {
        bool allText = true;
        for (const auto& item : strict.items()) allText = allText && item.value().is_string();
        fuzz::require(r.whole, "a strict JSON object is whole");
        fuzz::require(!r.trailingText || text.find('\0') != std::string::npos, "nothing follows a strict object");
        if (allText) {
            // A bad entry may only be one that a later entry of the same key replaces.
            const bool duplicates = r.entries.size() + static_cast<size_t>(r.dropped) > strict.size();
            fuzz::require(r.dropped == 0 || duplicates, "nothing dropped from a file of texts");
            std::map<std::string, std::string> mine;
            for (const auto& [k, v] : r.entries) mine[k] = v;
            std::map<std::string, std::string> theirs;
            for (const auto& item : strict.items()) theirs[item.key()] = item.value().get<std::string>();
            fuzz::require(mine == theirs, "same entries as a strict parser");
        }
    }
    return 0;
}
