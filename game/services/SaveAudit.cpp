/*
 * Judges whether a set of raw preference entries is one the game could have left behind, and what
 * a kill cost. audit() puts each raw entry into the process-wide preference store and reads it
 * back through ProtectedPrefs, so decoding runs the same code as the game; the decoded integers
 * then feed the checks between keys. readJournal() turns the journal into changes, which match()
 * replays and compares with the disk as raw text. Both audit() and match() clear that store as
 * they work, so nothing else may rely on its contents meanwhile.
 */
#include "game/services/SaveAudit.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"
#include "game/services/SavedKeys.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <sstream>

namespace game {
namespace {

using game::SavedKey;

// Keys that hold 0 or 1.
const SavedKey* const flagKeys[] = {
    &keys::Mute, &keys::bunner, &keys::mb, &keys::mp, &keys::me, &keys::mg, &keys::mk, &keys::mr, &keys::mu, &keys::mv,
    &keys::cc, &keys::Character1, &keys::Character2, &keys::Character3, &keys::Character4, &keys::Cap1, &keys::Cap2,
    &keys::Cap3, &keys::Cap4, &keys::Knife1, &keys::Knife2, &keys::Knife3, &keys::Knife4, &keys::Knife5, &keys::Clock1,
    &keys::Ak471, &keys::Oculus1, &keys::ClockStart, &keys::AkStart, &keys::SpectatesStart,
    // The settings panel's switches.
    &keys::Fullscreen, &keys::ReducedMotion, &keys::LargeText,
    // The guided start played.
    &keys::GuideDone,
};

// Keys with a closed range of values.
struct Range {
    const SavedKey* key;
    int32_t lo, hi;
};
// Both ends are inclusive, and only keys that are present get tested. An absent upgrade level
// reads as 0, so a stored 0 is reported while a missing entry is not. With INT32_MAX as the upper
// end, only negative values can fail.
const Range ranges[] = {
    {&keys::m_LvL, 1, 5}, {&keys::b_LvL, 1, 5}, {&keys::k_LvL, 1, 5}, {&keys::d_LvL, 1, 5},
    {&keys::DaysCount, 0, 4}, {&keys::Characters, 0, 0}, {&keys::Cap, 0, 0},
    {&keys::Player, 1, 4}, {&keys::Helmet, 1, 4}, {&keys::Whinger, 1, 5}, {&keys::ShopTab, 0, 3},
    {&keys::Coins, 0, INT32_MAX}, {&keys::mLamp, 0, INT32_MAX},
    {&keys::mBook, 0, INT32_MAX}, {&keys::mPipe, 0, INT32_MAX}, {&keys::mEmerald, 0, INT32_MAX},
    {&keys::mGold, 0, INT32_MAX}, {&keys::mKalyan, 0, INT32_MAX}, {&keys::mRubin, 0, INT32_MAX},
    {&keys::mUrna, 0, INT32_MAX}, {&keys::mVaza, 0, INT32_MAX},
    // The settings panel's volumes, in percent.
    {&keys::MusicVolume, 0, 100}, {&keys::EffectsVolume, 0, 100},
};

// Pairs "when the first holds 1, the second holds 1" (worn implies owned).
const std::pair<const SavedKey*, const SavedKey*> wornNeedsOwned[] = {
    {&keys::ClockStart, &keys::Clock1}, {&keys::AkStart, &keys::Ak471}, {&keys::SpectatesStart, &keys::Oculus1}};

// The stored name of every protected key.
std::map<std::string, const SavedKey*> storedNames() {
    // Stored names are hashes that cannot be turned back into key names, so each known key is
    // written once to see which name it gets. The hash includes the device id, so entries from
    // another device would match none of them.
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    std::map<std::string, const SavedKey*> names;
    for (const SavedKey* k : keys::all) {
        if (k->plain) continue;
        store.deleteAll();
        ProtectedPrefs::SetString(k->name, "");
        // The store was cleared just before the write, so its first entry is the one for this key.
        names[store.keys().at(0)] = k;
    }
    store.deleteAll();
    return names;
}

// The entry's decoded text as its key's type; false when it does not decode.
bool decodeAs(const SavedKey& k, std::string& text) {
    // Each value is read twice with different defaults: a readable entry gives the same result
    // both times, an unreadable one gives the two defaults. A stored 1 reads as 1 and 1 and
    // passes, although it equals the first default; a broken entry reads as 1 and 2 and fails.
    switch (k.type) {
    case SavedType::Int: {
        const int32_t a = ProtectedPrefs::GetInt(k.name, 1), b = ProtectedPrefs::GetInt(k.name, 2);
        if (a != b) return false;
        text = std::to_string(a);
        return true;
    }
    case SavedType::Float: {
        const float a = ProtectedPrefs::GetFloat(k.name, 1.0f), b = ProtectedPrefs::GetFloat(k.name, 2.0f);
        if (a != b) return false;
        std::ostringstream s;
        // The stream keeps six significant digits, so 12345.678 is reported as 12345.7; the
        // distance check reads the float again instead of using this text.
        s << a;
        text = s.str();
        return true;
    }
    case SavedType::Text: {
        const std::string a = ProtectedPrefs::GetString(k.name, "\x01"), b = ProtectedPrefs::GetString(k.name, "\x02");
        if (a != b) return false;
        text = a;
        return true;
    }
    }
    return false;
}

} // namespace

SaveAudit::Report SaveAudit::audit(const Entries& entries) {
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    const std::map<std::string, const SavedKey*> names = storedNames();
    Report r;
    std::map<std::string, int64_t> ints;
    for (const auto& [name, stored] : entries) {
        // The plain entry is stored under its own name and is missing from the table of hashed
        // names, so it must be handled before the lookup, which would take it for an unknown key.
        if (name == keys::REWARD_TYPE.name) {
            r.values[name] = stored;
            if (stored != "COINS" && stored != "LIVES" && stored != "REVIVE")
                r.impossible.push_back("REWARD_TYPE holds '" + stored + "', not COINS, LIVES or REVIVE");
            continue;
        }
        auto known = names.find(name);
        store.deleteAll();
        if (known == names.end()) {
            // Decodes as a text under some name: put it under a known name to try.
            ProtectedPrefs::SetString("probe", "");
            store.write(store.keys().at(0), stored);
            // Values are encrypted without their key's name, so a value written under any name can
            // be read under this one. Equal reads mean it decrypts and only its key is unknown.
            const std::string a = ProtectedPrefs::GetString("probe", "\x01"), b = ProtectedPrefs::GetString("probe", "\x02");
            if (a == b)
                ++r.unknown;
            else
                r.undecodable.push_back(name + " (no known key, and its value does not decrypt)");
            continue;
        }
        const SavedKey& k = *known->second;
        store.write(name, stored);
        std::string text;
        if (!decodeAs(k, text)) {
            r.undecodable.push_back(std::string(k.name) + " does not decode as its type");
            continue;
        }
        r.values[k.name] = text;
        if (k.type == SavedType::Int) ints[k.name] = ProtectedPrefs::GetInt(k.name, 0);
        if (k.type == SavedType::Float) {
            const float f = ProtectedPrefs::GetFloat(k.name, 0.0f);
            if (!std::isfinite(f) || f < 0) r.impossible.push_back(std::string(k.name) + " is " + text + ", not a distance");
        }
        if (k.type == SavedType::Text && text.empty())
            r.impossible.push_back(std::string(k.name) + " is an empty text");
    }
    store.deleteAll();

    auto has = [&](const SavedKey& k) { return ints.count(k.name) > 0; };
    // A key that is absent or did not decode counts as its default here, so an item worn without
    // an ownership entry is reported.
    auto value = [&](const SavedKey& k) { return ints.count(k.name) ? ints.at(k.name) : int64_t(k.intDefault); };
    for (const SavedKey* k : flagKeys)
        if (has(*k) && value(*k) != 0 && value(*k) != 1)
            r.impossible.push_back(std::string(k->name) + " is " + std::to_string(value(*k)) + ", not 0 or 1");
    for (const Range& range : ranges)
        if (has(*range.key) && (value(*range.key) < range.lo || value(*range.key) > range.hi))
            r.impossible.push_back(std::string(range.key->name) + " is " + std::to_string(value(*range.key)) + ", outside " +
                                   std::to_string(range.lo) + " to " + std::to_string(range.hi));
    // The shop's first start writes its marker together with the first owned character and cap.
    if (has(keys::Characters) && (value(keys::Character1) != 1 || value(keys::Cap1) != 1))
        r.impossible.push_back("the shop has started but Character1 or Cap1 is not owned");
    for (const auto& [worn, owned] : wornNeedsOwned)
        if (value(*worn) == 1 && value(*owned) != 1)
            r.impossible.push_back(std::string(worn->name) + " is worn but " + owned->name + " is not owned");
    // A selection is always of something owned.
    const std::pair<const SavedKey*, const SavedKey* const*> selections[] = {
        {&keys::Player, keys::characterOwned}, {&keys::Helmet, keys::capOwned}, {&keys::Whinger, keys::knifeOwned}};
    for (const auto& [selected, owned] : selections) {
        const int64_t i = value(*selected);
        // Selections count from 1 and the arrays from 0: Player 3 looks at characterOwned[2],
        // which is Character3. The bounds keep the index inside the array, five knives against
        // four characters or caps; a selection outside them was already reported by the range
        // check.
        if (has(*selected) && i >= 1 && i <= (selected == &keys::Whinger ? 5 : 4) && value(*owned[i - 1]) != 1)
            r.impossible.push_back(std::string(selected->name) + " selects " + std::to_string(i) + ", which is not owned");
    }
    return r;
}

bool SaveAudit::readJournal(const std::string& text, std::vector<Change>& changes, std::string& error) {
    changes.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    // A last line without its newline sets eof as it is read, so it is dropped even if it would
    // parse. An empty line elsewhere is an error, and the changes read before it stay in the list.
    while (std::getline(lines, line)) {
        ++lineNo;
        // A process killed in the middle of a line leaves it torn only at the very end.
        if (lines.eof() && !text.empty() && text.back() != '\n') break;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("t") || !j.contains("op")) {
            error = "journal line " + std::to_string(lineNo) + " is not a record";
            return false;
        }
        Change c;
        c.time = j["t"].get<double>();
        c.op = j["op"].get<std::string>();
        if (j.contains("k")) c.key = j["k"].get<std::string>();
        if (j.contains("v")) c.value = j["v"].get<std::string>();
        if (j.contains("entries"))
            for (auto it = j["entries"].begin(); it != j["entries"].end(); ++it) c.entries[it.key()] = it.value();
        changes.push_back(std::move(c));
    }
    return true;
}

SaveAudit::Match SaveAudit::match(const std::vector<Change>& changes, const Entries& disk, double killedAt) {
    Match m;
    // Replays the journal; after each change the state is compared with the disk.
    Entries state;
    bool loaded = false;
    // Time of the change that ended the matching state (or -1 while the match is the latest).
    double firstMissing = -1;
    // Runs after each replayed change, so a later match replaces an earlier one. This matters when
    // a value returns to what it was: the disk is then credited with the newest equal state, which
    // gives the smallest lag.
    auto compare = [&](size_t index) {
        if (state == disk) {
            m.found = true;
            firstMissing = -1;
            // The next state-changing record, if any, is the first change the disk lacks.
            for (size_t j = index + 1; j < changes.size(); ++j)
                if (changes[j].op != "flushed") {
                    firstMissing = changes[j].time;
                    break;
                }
        }
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        if (c.op == "load") {
            state = c.entries;
            loaded = true;
        } else if (c.op == "write") {
            state[c.key] = c.value;
        } else if (c.op == "delete") {
            state.erase(c.key);
        } else if (c.op == "deleteAll") {
            state.clear();
        } else {
            // A flush leaves the state as it was, so there is nothing new to compare.
            continue;
        }
        compare(i);
    }
    // Without a load record the replay began from an empty state that the journal never confirmed,
    // so a match found on the way is discarded.
    if (!loaded) {
        m.found = false;
        return m;
    }
    // If the disk equals the state after a write at 5 s, the next write came at 7 s and the kill
    // at 8 s, the lag is 1 s. It stays 0 when no change followed the match, or when there was no
    // match.
    m.lagSeconds = m.found && firstMissing >= 0 ? std::max(0.0, killedAt - firstMissing) : 0.0;
    // Coins as the game held them at the end against the disk.
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    auto coinsIn = [&](const Entries& e) {
        store.deleteAll();
        for (const auto& [k, v] : e) store.write(k, v);
        const long long coins = ProtectedPrefs::GetInt(keys::Coins.name, 0);
        store.deleteAll();
        return coins;
    };
    // With 120 coins at the end of the replay and 100 on disk this gives 20. It is computed even
    // when no state matched, and a missing or unreadable balance counts as 0.
    m.coinsLost = coinsIn(state) - coinsIn(disk);
    return m;
}

} // namespace game
