#pragma once
// The saved-data store of the game. Every value that outlives the program goes through here:
// key names are stored as MD5(key + secretKey + device id) in lowercase hex, values as
// UTF-16LE text encrypted with DES-CBC (PKCS#7) and written in Base64. Nothing is cached:
// every call works directly on the platform preference store.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class ProtectedPrefs {
public:
    // Stores a text under the key, replacing any earlier value.
    static void SetString(std::string_view keyName, std::string_view value);
    // The stored text, or defaultValue when the key is absent or unreadable.
    static std::string GetString(std::string_view keyName, std::string_view defaultValue);
    // The stored text, or the empty text.
    static std::string GetString(std::string_view keyName);
    // Stores an integer as its decimal text.
    static void SetInt(std::string_view keyName, int32_t value);
    // The stored integer, or defaultValue when absent, unreadable, not an integer or out of range.
    static int32_t GetInt(std::string_view keyName, int32_t defaultValue);
    // The stored integer, or 0.
    static int32_t GetInt(std::string_view keyName);
    // Stores a float as its text with at most 7 significant digits.
    static void SetFloat(std::string_view keyName, float value);
    // The stored float, or defaultValue when absent, unreadable, not a number or out of range.
    static float GetFloat(std::string_view keyName, float defaultValue);
    // The stored float, or 0.
    static float GetFloat(std::string_view keyName);
    // Whether the platform store holds an entry for the key.
    static bool HasKey(std::string_view keyName);
    // Removes the key's entry, if any.
    static void DeleteKey(std::string_view keyName);
    // Removes every entry of the platform store, protected or plain.
    static void DeleteAll();
    // Writes all pending changes to persistent storage now.
    static void Save();

    // The three constants of the stored format as one set. The build's own never change; tests
    // swap in known ones to check the format through this same code whatever the build uses.
    struct Secrets {
        std::string secretKey; // 12 lowercase letters or digits
        std::string key;       // 8 bytes, not a weak DES key
        std::string iv;        // 8 bytes
    };
    // Whether a set of constants has the forms above.
    static bool wellFormed(const Secrets& secrets);
    // Tests only: every call uses these constants instead of the build's, until called with null.
    // A set that is not well formed is a programming error.
    static void overrideSecrets(const Secrets* secrets);

private:
    // Salt mixed into every stored key name: 12 lowercase letters or digits (build setting
    // BR_PREFS_SECRET_KEY). These three constants never change: a change orphans all saved data.
    static const char secretKey[13];
    // DES key of every value, 8 bytes (build setting BR_PREFS_DES_KEY).
    static const char key[9];
    // DES-CBC initialisation vector of every value, 8 bytes (build setting BR_PREFS_DES_IV).
    static const char iv[9];

    // The stored name of a key: lowercase hex MD5 of key + secretKey + device id.
    static std::string md5(std::string_view keyName);
    // Value text to stored text.
    static std::string encrypt(std::string_view text);
    // Stored text to value text; false when it is not a value this class wrote.
    static bool decrypt(std::string_view stored, std::string& text);
};

} // namespace game
