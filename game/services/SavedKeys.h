#pragma once
// Every key the game keeps between launches, with its stored type and what its readers get
// while it is absent. Readers and writers name keys only through these constants and reach
// them through the typed helpers at the end (or ProtectedPrefs with key.name).
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"

#include <cstdint>
#include <string>

namespace game {

// The stored type of a saved key. Flags are Int keys holding 0 or 1.
enum class SavedType { Int, Float, Text };

// One saved key.
struct SavedKey {
    // The key's exact, case-sensitive text.
    const char* name;
    SavedType type;
    // Int keys: what a reader gets while the key is absent.
    int32_t intDefault;
    // Float keys: what a reader gets while the key is absent.
    float floatDefault;
    // Text keys: what a reader gets while the key is absent.
    const char* textDefault;
    // True for the one plain entry: stored under its own name in the platform store, not
    // hashed and not encrypted.
    bool plain;
};

namespace keys {

// Makers of protected keys of each type (an int key may name its readers' absent default).
constexpr SavedKey intKey(const char* name, int32_t absent = 0) { return {name, SavedType::Int, absent, 0.0f, "", false}; }
constexpr SavedKey floatKey(const char* name) { return {name, SavedType::Float, 0, 0.0f, "", false}; }
constexpr SavedKey textKey(const char* name) { return {name, SavedType::Text, 0, 0.0f, "", false}; }

// ---- Balance, lamps and score ----
// The player's coin balance.
inline constexpr SavedKey Coins = intKey("Coins");
// The best distance of any run.
inline constexpr SavedKey HighScore = floatKey("HighScore");
// Magic lamps in hand (extra lives).
inline constexpr SavedKey mLamp = intKey("mLamp");

// ---- Settings ----
// Sound setting: 1 on, 0 off. Absent means sound on, so its readers default to 1.
inline constexpr SavedKey Mute = intKey("Mute", 1);
// Flag: the advertisement-free mode has been bought.
inline constexpr SavedKey bunner = intKey("bunner");

// ---- Power-up upgrade levels, 0 (absent) to 5 ----
// Magnet.
inline constexpr SavedKey m_LvL = intKey("m_LvL");
// Boots.
inline constexpr SavedKey b_LvL = intKey("b_LvL");
// Flying carpet.
inline constexpr SavedKey k_LvL = intKey("k_LvL");
// Double coins.
inline constexpr SavedKey d_LvL = intKey("d_LvL");

// ---- Daily gift ----
// Index (0 to 4) of the day whose gift comes next.
inline constexpr SavedKey DaysCount = intKey("DaysCount");
// Long date text of the last gift; absent means no earlier gift (readers test presence).
inline constexpr SavedKey LastGiftDateTime = textKey("LastGiftDateTime");

// ---- Treasure counters: how many of each kind were ever collected ----
inline constexpr SavedKey mBook = intKey("mBook");
inline constexpr SavedKey mPipe = intKey("mPipe");
inline constexpr SavedKey mEmerald = intKey("mEmerald");
inline constexpr SavedKey mGold = intKey("mGold");
inline constexpr SavedKey mKalyan = intKey("mKalyan");
inline constexpr SavedKey mRubin = intKey("mRubin");
inline constexpr SavedKey mUrna = intKey("mUrna");
inline constexpr SavedKey mVaza = intKey("mVaza");

// ---- Mission reward flags: 1 once the mission's reward has been paid ----
inline constexpr SavedKey mb = intKey("mb");
inline constexpr SavedKey mp = intKey("mp");
inline constexpr SavedKey me = intKey("me");
inline constexpr SavedKey mg = intKey("mg");
inline constexpr SavedKey mk = intKey("mk");
inline constexpr SavedKey mr = intKey("mr");
inline constexpr SavedKey mu = intKey("mu");
inline constexpr SavedKey mv = intKey("mv");
inline constexpr SavedKey cc = intKey("cc");

// ---- Shop ownership and outfit ----
// First-start marker of the shop (always 0); readers test presence.
inline constexpr SavedKey Characters = intKey("Characters");
// Index of the cap the shop's model wears outside the caps category.
inline constexpr SavedKey Cap = intKey("Cap");
// Flags: character owned.
inline constexpr SavedKey Character1 = intKey("Character1");
inline constexpr SavedKey Character2 = intKey("Character2");
inline constexpr SavedKey Character3 = intKey("Character3");
inline constexpr SavedKey Character4 = intKey("Character4");
// Flags: cap owned.
inline constexpr SavedKey Cap1 = intKey("Cap1");
inline constexpr SavedKey Cap2 = intKey("Cap2");
inline constexpr SavedKey Cap3 = intKey("Cap3");
inline constexpr SavedKey Cap4 = intKey("Cap4");
// Flags: knife owned.
inline constexpr SavedKey Knife1 = intKey("Knife1");
inline constexpr SavedKey Knife2 = intKey("Knife2");
inline constexpr SavedKey Knife3 = intKey("Knife3");
inline constexpr SavedKey Knife4 = intKey("Knife4");
inline constexpr SavedKey Knife5 = intKey("Knife5");
// Flags: gold clock, gold rifle, sunglasses owned.
inline constexpr SavedKey Clock1 = intKey("Clock1");
inline constexpr SavedKey Ak471 = intKey("Ak471");
inline constexpr SavedKey Oculus1 = intKey("Oculus1");
// Flags: gold clock, gold rifle, sunglasses worn.
inline constexpr SavedKey ClockStart = intKey("ClockStart");
inline constexpr SavedKey AkStart = intKey("AkStart");
inline constexpr SavedKey SpectatesStart = intKey("SpectatesStart");
// Selected character, 1 to 4.
inline constexpr SavedKey Player = intKey("Player");
// Selected cap, 1 to 4.
inline constexpr SavedKey Helmet = intKey("Helmet");
// Selected knife, 1 to 5.
inline constexpr SavedKey Whinger = intKey("Whinger");
// The shop's tab used last, which the shop window opens on: 0 heroes (absent), 1 caps,
// 2 knives, 3 items.
inline constexpr SavedKey ShopTab = intKey("ShopTab");

// ---- Leader board ----
// This device's ten best scores with their dates, as written by LeaderBoard; absent means
// no score yet.
inline constexpr SavedKey LeaderBoard = textKey("LeaderBoard");

// ---- Comfort settings (the settings panel); absent gives the game as it always was ----
// Music and effects volumes in percent, 0 to 100 (absent: full).
inline constexpr SavedKey MusicVolume = intKey("MusicVolume", 100);
inline constexpr SavedKey EffectsVolume = intKey("EffectsVolume", 100);
// Flags: fullscreen chosen, the street's sway held still, larger text on the HUD and panels.
inline constexpr SavedKey Fullscreen = intKey("Fullscreen");
inline constexpr SavedKey ReducedMotion = intKey("ReducedMotion");
inline constexpr SavedKey LargeText = intKey("LargeText");
// The guided start has been played to its end (or skipped): 1; absent or 0 brings it back.
inline constexpr SavedKey GuideDone = intKey("GuideDone");

// ---- Plain entry of the platform store ----
// The reward the rewarded video now being shown pays: "COINS", "LIVES" or "REVIVE".
inline constexpr SavedKey REWARD_TYPE = {"REWARD_TYPE", SavedType::Text, 0, 0.0f, "", true};

// Owned-flag keys by index: character i + 1, cap i + 1, knife i + 1.
inline constexpr const SavedKey* characterOwned[4] = {&Character1, &Character2, &Character3, &Character4};
inline constexpr const SavedKey* capOwned[4] = {&Cap1, &Cap2, &Cap3, &Cap4};
inline constexpr const SavedKey* knifeOwned[5] = {&Knife1, &Knife2, &Knife3, &Knife4, &Knife5};

// A treasure kind: the tag of its pickups, its counter and its mission's reward flag.
struct Treasure {
    const char* tag;
    const SavedKey* counter;
    const SavedKey* missionPaid;
};
// The eight treasures in mission order. (The lamp counts under mLamp; the coin mission's
// flag is cc.)
inline constexpr Treasure treasures[8] = {
    {"Book", &mBook, &mb},     {"Pipe", &mPipe, &mp},     {"Emerald", &mEmerald, &me}, {"Gold", &mGold, &mg},
    {"Kalyan", &mKalyan, &mk}, {"Rubin", &mRubin, &mr}, {"Urna", &mUrna, &mu},       {"Vaza", &mVaza, &mv},
};

// Every saved key, in the order of the tables above.
inline constexpr const SavedKey* all[] = {
    &Coins, &HighScore, &mLamp,
    &Mute, &bunner,
    &m_LvL, &b_LvL, &k_LvL, &d_LvL,
    &DaysCount, &LastGiftDateTime,
    &mBook, &mPipe, &mEmerald, &mGold, &mKalyan, &mRubin, &mUrna, &mVaza,
    &mb, &mp, &me, &mg, &mk, &mr, &mu, &mv, &cc,
    &Characters, &Cap,
    &Character1, &Character2, &Character3, &Character4,
    &Cap1, &Cap2, &Cap3, &Cap4,
    &Knife1, &Knife2, &Knife3, &Knife4, &Knife5,
    &Clock1, &Ak471, &Oculus1,
    &ClockStart, &AkStart, &SpectatesStart,
    &Player, &Helmet, &Whinger, &ShopTab,
    &LeaderBoard,
    &MusicVolume, &EffectsVolume, &Fullscreen, &ReducedMotion, &LargeText,
    &GuideDone,
    &REWARD_TYPE,
};

// ---- Typed access; using a key as another type is a programming error ----

// Stops the program when a key is used as a type it is not.
inline void requireType(const SavedKey& key, SavedType type) {
    if (key.type != type) engine::fatalError(std::string("saved key '") + key.name + "' used with the wrong type");
}

// Whether the key is present.
inline bool has(const SavedKey& key) {
    return key.plain ? engine::PreferenceStore::instance().has(key.name) : ProtectedPrefs::HasKey(key.name);
}
// The key's integer, or its absent default.
inline int32_t getInt(const SavedKey& key) {
    requireType(key, SavedType::Int);
    return ProtectedPrefs::GetInt(key.name, key.intDefault);
}
// Writes the key's integer.
inline void setInt(const SavedKey& key, int32_t value) {
    requireType(key, SavedType::Int);
    ProtectedPrefs::SetInt(key.name, value);
}
// The key's float, or its absent default.
inline float getFloat(const SavedKey& key) {
    requireType(key, SavedType::Float);
    return ProtectedPrefs::GetFloat(key.name, key.floatDefault);
}
// Writes the key's float.
inline void setFloat(const SavedKey& key, float value) {
    requireType(key, SavedType::Float);
    ProtectedPrefs::SetFloat(key.name, value);
}
// The key's text, or its absent default. Plain keys are read as they are stored.
inline std::string getString(const SavedKey& key) {
    requireType(key, SavedType::Text);
    if (!key.plain) return ProtectedPrefs::GetString(key.name, key.textDefault);
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    return store.has(key.name) ? store.read(key.name) : std::string(key.textDefault);
}
// Writes the key's text. Plain keys are stored as they are.
inline void setString(const SavedKey& key, const std::string& value) {
    requireType(key, SavedType::Text);
    if (key.plain)
        engine::PreferenceStore::instance().write(key.name, value);
    else
        ProtectedPrefs::SetString(key.name, value);
}
// Removes the key's entry.
inline void remove(const SavedKey& key) {
    if (key.plain)
        engine::PreferenceStore::instance().deleteKey(key.name);
    else
        ProtectedPrefs::DeleteKey(key.name);
}

} // namespace keys
} // namespace game
