// The preference file: any bytes give either nothing (a broken structure) or good entries
// only, and agree with a strict JSON parser on every file that parser takes.
#include "engine/prefs/PreferenceFileParser.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace {

// A JSON text with escapes, other scripts and now and then a bad escape.
std::string jsonText(fuzz::Rng& rng) {
    static const char* const pieces[] = {"Coins", "m_LvL", "a", "\\n", "\\\"", "\\u00e9", "\xc3\xa9", "\xe2\x82\xac",
                                         "\\ud83d\\ude00", "\\/", " ", "0123", "\\ud800", "\\t"};
    std::string s = "\"";
    const int n = fuzz::pick(rng, 5);
    for (int i = 0; i < n; ++i) s += fuzz::pickOf(rng, pieces);
    return s + "\"";
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        // Entries of a file the store wrote ("key": "value" on lines of their own) are edited
        // as units; any other text starts from an empty object.
        std::vector<std::string> entries;
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_object())
            for (const auto& item : doc.items()) entries.push_back(nlohmann::json(item.key()).dump() + ": " + item.value().dump());
        fuzz::editParts(entries, rng, [](fuzz::Rng& r) {
            static const char* const others[] = {"1", "true", "null", "[]", "{}"};
            return jsonText(r) + ": " + (fuzz::pick(r, 10) == 0 ? fuzz::pickOf(r, others) : jsonText(r));
        });
        return "{\n " + fuzz::join(entries, ",\n ") + "\n}" + (fuzz::pick(rng, 20) == 0 ? std::string(3, '\0') : "\n");
    });
}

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
