// The saved-data format against independently made vectors, the typed text forms, and
// what unreadable entries do.
#include "game/services/ProtectedPrefs.h"
#include "tests/engine/PrefTestDir.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

using game::ProtectedPrefs;
using preftest::vectorName;
using preftest::vectorValue;

namespace {

// Pins the saved-data format from both sides: what ProtectedPrefs writes is compared with the raw
// store, and raw texts put into the store are read back through ProtectedPrefs. A name depends on
// key, secret and device, and a value is encrypted text that carries no type, so each typed getter
// parses that text and falls back to its default when it can't. This fixture swaps in the
// constants of the vector file for the length of a test. The second fixture, further down, leaves
// the build's own constants in place.
class ProtectedPrefsTest : public preftest::ProtectedPrefsFixture {
protected:
    void SetUp() override {
        ProtectedPrefsFixture::SetUp();
        // The format is checked with the vectors' own constants, whatever the build was given.
        const game::ProtectedPrefs::Secrets secrets = preftest::vectorSecrets();
        // A fatal failure in SetUp skips the test body, so a bad vector file gives this one
        // message instead of many mismatches.
        ASSERT_TRUE(game::ProtectedPrefs::wellFormed(secrets)) << "tests/vectors/prefs-vectors.json is missing or bad";
        game::ProtectedPrefs::overrideSecrets(&secrets);
        coins = vectorName("Coins", device);
        // An MD5 digest is 16 bytes, written as 32 hex digits.
        ASSERT_EQ(coins.size(), 32u);
    }
    void TearDown() override {
        // The override has to end here, or later tests of the build's own constants would run with
        // the vectors' ones.
        game::ProtectedPrefs::overrideSecrets(nullptr);
        ProtectedPrefsFixture::TearDown();
    }
    // The stored value of Coins after writing text through the store directly.
    std::string coins;
};

TEST_F(ProtectedPrefsTest, StoredNamesMatchMd5OfKeySecretAndDevice) {
    // The minimum size stops the loop from passing over an empty or shortened list.
    ASSERT_GE(preftest::vectors()["names"].size(), 12u);
    for (auto& v : preftest::vectors()["names"]) {
        const std::string key = v["key"], dev = v["device"], name = v["name"];
        SCOPED_TRACE(key + " on " + dev);
        preftest::useDevice(dev);
        // Emptying the store for each vector lets the check below demand exactly one name; the
        // entry of the previous device would otherwise remain beside it.
        store.deleteAll();
        ProtectedPrefs::SetInt(key, 1);
        ASSERT_EQ(store.keys(), std::vector<std::string>{name});
        EXPECT_TRUE(ProtectedPrefs::HasKey(key));
    }
}

TEST_F(ProtectedPrefsTest, StoredValuesMatchDesCbcOfUtf16InBase64) {
    ASSERT_GE(preftest::vectors()["values"].size(), 10u);
    for (auto& v : preftest::vectors()["values"]) {
        const std::string text = v["text"], stored = v["stored"];
        SCOPED_TRACE(text);
        ProtectedPrefs::SetString("Coins", text);
        EXPECT_EQ(store.read(coins), stored);
        // And a value written by other tools reads back.
        store.deleteAll();
        // With the store emptied first, the read can only succeed by decoding the vector's own
        // stored text.
        store.write(coins, stored);
        EXPECT_EQ(ProtectedPrefs::GetString("Coins", "default"), text);
    }
}

TEST_F(ProtectedPrefsTest, NeverWrittenKeysReadTheirDefaults) {
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Coins"), 0.0f);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins"), "");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 7), 7);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins", "none"), "none");
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    // Reading with a default must not create an entry.
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(ProtectedPrefsTest, IntTextForms) {
    const std::pair<int32_t, const char*> cases[] = {
        {5, "5"}, {0, "0"}, {-1, "-1"}, {100, "100"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (auto& [value, text] : cases) {
        ProtectedPrefs::SetInt("k", value);
        EXPECT_EQ(ProtectedPrefs::GetString("k"), text);
        // The default 77 is none of the values, so a failed parse can't pass for a good one.
        EXPECT_EQ(ProtectedPrefs::GetInt("k", 77), value);
    }
    // One cipher block: 12 Base64 characters; and the store keeps no type.
    ProtectedPrefs::SetInt("Coins", 5);
    // "5" is 2 bytes in UTF-16, padded to one 8-byte block; Base64 turns each started group of 3
    // bytes into 4 characters, so 8 bytes give 12.
    EXPECT_EQ(store.read(coins).size(), 12u);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Coins"), 5.0f);
}

// Plain notation runs from 0.0001 up to 9999999; outside that the text takes an exponent of at
// least two digits, as in 1E-05 and 1E+07. Trailing zeros are dropped and negative zero loses its
// sign. Floats near ten million are 1 apart, so the literal 9999999.5f is already 10000000 before
// formatting.
TEST_F(ProtectedPrefsTest, FloatTextFormsHaveSevenSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {1234.5678f, "1234.568"},       {12345678.0f, "1.234568E+07"}, {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},            {10.0f, "10"},                 {2.5f, "2.5"},
        {-2.5f, "-2.5"},                {0.0f, "0"},                   {-0.0f, "0"},
        {1000000.0f, "1000000"},        {9999999.0f, "9999999"},       {10000000.0f, "1E+07"},
        {0.1f, "0.1"},                  {1.0f / 3.0f, "0.3333333"},    {123456789012.0f, "1.234568E+11"},
        {1.5e-10f, "1.5E-10"},          {FLT_MAX, "3.402823E+38"},     {0.00012345678f, "0.0001234568"},
        {-0.000015f, "-1.5E-05"},       {1e-45f, "1.401298E-45"},      {1e20f, "1E+20"},
        {999999.94f, "999999.9"},       {9999999.5f, "1E+07"},         {12.5f, "12.5"},
    };
    for (auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        ProtectedPrefs::SetFloat("HighScore", value);
        EXPECT_EQ(ProtectedPrefs::GetString("HighScore"), text);
    }
    ProtectedPrefs::SetFloat("HighScore", 1234.5678f);
    // Saving rounds to seven digits, so 1234.5678f comes back as 1234.568f and not as the number
    // written.
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 1234.568f);
}

// Surrounding white space, one leading sign and leading zeros are accepted. A number one past
// either limit gives the default instead of wrapping, and so do fractions, commas, exponents, hex
// and digits outside ASCII.
TEST_F(ProtectedPrefsTest, IntReadingAcceptsTheInvariantIntegerSyntaxOnly) {
    const std::pair<const char*, int32_t> good[] = {
        {"5", 5},   {" 42 ", 42},    {"\t+7\n", 7},          {"-0", 0},
        {"007", 7}, {"-12", -12},    {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
    };
    for (auto& [text, value] : good) {
        ProtectedPrefs::SetString("k", text);
        EXPECT_EQ(ProtectedPrefs::GetInt("k", 99), value) << text;
    }
    const char* bad[] = {"2147483648", "-2147483649", "99999999999999999999", "2.5", "1,000", "1e3", "",
                         " ",          "+",           "- 5",                  "5a",  "0x10", "٣",   "+-1"};
    for (const char* text : bad) {
        ProtectedPrefs::SetString("k", text);
        EXPECT_EQ(ProtectedPrefs::GetInt("k", 99), 99) << text;
        // A failed integer read leaves the text in place, still readable as a string.
        EXPECT_EQ(ProtectedPrefs::GetString("k"), text);
    }
}

// Commas in the whole part are skipped wherever they stand after the first digit, so "1,,2," is 12
// and "0,5" is 5, not one half. A comma first or after the point is refused. Too small a number
// becomes zero, while too large a one gives the default.
TEST_F(ProtectedPrefsTest, FloatReadingAcceptsTheInvariantNumberSyntax) {
    const std::pair<const char*, float> good[] = {
        {"1234.568", 1234.568f}, {"1,234.5", 1234.5f}, {"1,,2,", 12.0f},     {" -2.5e3 ", -2500.0f},
        {"+.5", 0.5f},           {"5.", 5.0f},         {"1E-05", 1e-5f},     {"1e+2", 100.0f},
        {"0,5", 5.0f},           {"5", 5.0f},          {"3.4028235E+38", FLT_MAX}, {"1E-50", 0.0f},
        {"-1E-50", -0.0f},       {"0.000", 0.0f},      {"1.234568E+07", 12345680.0f},
    };
    for (auto& [text, value] : good) {
        ProtectedPrefs::SetString("k", text);
        // Equality treats 0 and -0 as the same, so the "-1E-50" case doesn't check the sign of the
        // zero.
        EXPECT_EQ(ProtectedPrefs::GetFloat("k", 99.0f), value) << text;
    }
    const char* bad[] = {"1E+39", "-1E+39", "1e400", ",5",   "1.2,3", "1e",  "e5", ".",   "",     "abc",
                         "1.2.3", "0x1p3",  "1 2",   "inf", "nan",   "1e+", "--1", "1,5.2.", "١٫٥"};
    for (const char* text : bad) {
        ProtectedPrefs::SetString("k", text);
        EXPECT_EQ(ProtectedPrefs::GetFloat("k", 99.0f), 99.0f) << text;
    }
}

// The special values are stored as the words "Infinity" and "NaN"; the short forms "inf" and "nan"
// are among the refused texts of the previous test.
TEST_F(ProtectedPrefsTest, NonFiniteFloatsReadBack) {
    ProtectedPrefs::SetFloat("k", INFINITY);
    EXPECT_EQ(ProtectedPrefs::GetString("k"), "Infinity");
    EXPECT_EQ(ProtectedPrefs::GetFloat("k"), INFINITY);
    ProtectedPrefs::SetFloat("k", -INFINITY);
    EXPECT_EQ(ProtectedPrefs::GetFloat("k"), -INFINITY);
    ProtectedPrefs::SetFloat("k", NAN);
    EXPECT_EQ(ProtectedPrefs::GetString("k"), "NaN");
    // NaN is unequal to itself, hence isnan; the default 1 makes sure the NaN came from the entry.
    EXPECT_TRUE(std::isnan(ProtectedPrefs::GetFloat("k", 1.0f)));
}

TEST_F(ProtectedPrefsTest, TypeMismatchesReadTheDefaultAndKeepTheEntry) {
    ProtectedPrefs::SetFloat("HighScore", 2.5f);
    // The stored text is "2.5", which isn't integer syntax, and the getter doesn't truncate it to
    // 2.
    EXPECT_EQ(ProtectedPrefs::GetInt("HighScore", -3), -3);
    ProtectedPrefs::SetString("Coins", "many");
    const std::string before = store.read(coins);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 4), 4);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Coins", 4.5f), 4.5f);
    EXPECT_EQ(store.read(coins), before);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins"), "many");
}

TEST_F(ProtectedPrefsTest, UnreadableEntriesReadTheDefaultAndStayUntouched) {
    // A whole value of three cipher blocks fills 32 characters with no padding; one character
    // more and three "=" would read it back to a decoder that let three "=" through.
    ProtectedPrefs::SetString("Coins", "123456789");
    const std::string whole = store.read(coins);
    // Nine characters are 18 bytes in UTF-16, padded to 24, and 24 bytes fill 32 Base64 characters
    // exactly. That leaves no "=" of its own before the extra padding is added.
    ASSERT_EQ(whole.size(), 32u);
    ASSERT_EQ(whole.find('='), std::string::npos);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"three = of padding", whole + "A==="},
        {"not Base64", "***notbase64"},
        {"Base64 with a line break", vectorValue("5") + "\n"},
        {"Base64 without padding", vectorValue("5").substr(0, 11)},
        {"padding in the middle", "AB==CDEFGHIJ"},
        {"no cipher bytes", ""},
        {"5 cipher bytes", "AQIDBAU="},
        {"12 cipher bytes", "AQIDBAUGBwgJCgsM"},
    };
    for (auto& v : preftest::vectors()["invalid"]) cases.push_back({v["what"], v["stored"]});
    // Eight cases are listed above, so the vector file has to supply at least three more.
    ASSERT_GE(cases.size(), 11u);
    // The capture starts before the reads so that it covers every case in the loop.
    engine::LogCapture log;
    for (auto& [what, stored] : cases) {
        SCOPED_TRACE(what);
        store.write(coins, stored);
        // HasKey tests presence only: an entry that can't be decoded still counts as there, though
        // the getters return their defaults.
        EXPECT_TRUE(ProtectedPrefs::HasKey("Coins"));
        EXPECT_EQ(ProtectedPrefs::GetString("Coins", "d"), "d");
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 9), 9);
        EXPECT_EQ(ProtectedPrefs::GetFloat("Coins", 1.5f), 1.5f);
        // Reading must neither repair nor delete the entry.
        EXPECT_EQ(store.read(coins), stored);
    }
    // Unreadable entries are not reported.
    EXPECT_TRUE(log.lines().empty());
    // The next write replaces such an entry.
    ProtectedPrefs::SetInt("Coins", 3);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 3);
}

// The stray byte and the cut-off sequence give one replacement character each, while the surrogate
// and the overlong form give one per byte, three and two. The last case is valid and must survive,
// although it needs two UTF-16 units. In the first case the literal is split so that "b" isn't
// taken as a further hex digit.
TEST_F(ProtectedPrefsTest, MalformedUtf8IsSavedWithReplacementCharacters) {
    // A stray byte, a surrogate written as UTF-8, an overlong "/", a cut-off sequence.
    const std::pair<const char*, const char*> cases[] = {
        {"a\xFF" "b", "a\uFFFD" "b"},
        {"\xED\xA0\x80!", "\uFFFD\uFFFD\uFFFD!"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},
        {"x\xE2\x82", "x\uFFFD"},
        {"\xF0\x9F\x8E\x89", "\U0001F389"},
    };
    for (auto& [written, read] : cases) {
        ProtectedPrefs::SetString("k", written);
        EXPECT_EQ(ProtectedPrefs::GetString("k"), read) << read;
    }
}

TEST_F(ProtectedPrefsTest, EmptyTextIsAValueNotAnAbsence) {
    ProtectedPrefs::SetString("Coins", "");
    // Padding is added even to empty text, so it still encrypts to one full 8-byte block, 12
    // characters in Base64.
    EXPECT_EQ(store.read(coins).size(), 12u);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins", "default"), "");
    // Empty text is a string but not a number, so the integer default applies although the entry
    // exists.
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 6), 6);
}

TEST_F(ProtectedPrefsTest, EqualValuesGiveEqualStoredTextsAndDevicesDiffer) {
    ProtectedPrefs::SetInt("Coins", 250);
    const std::string first = store.read(coins);
    ProtectedPrefs::SetInt("Coins", 250);
    // Nothing random enters the encryption: the same text under the same constants always gives
    // the same stored text.
    EXPECT_EQ(store.read(coins), first);
    EXPECT_EQ(store.size(), 1u);

    // Another device sees nothing of this one, and the old entry stays.
    preftest::useDevice("test-device-2");
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", -1), -1);
    ProtectedPrefs::SetInt("Coins", 250);
    // The device is part of the hashed name, so the second write adds an entry beside the first
    // instead of replacing it.
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.read(coins), first);
}

TEST_F(ProtectedPrefsTest, DeleteKeyAndDeleteAll) {
    ProtectedPrefs::SetInt("Coins", 1);
    ProtectedPrefs::SetInt("mLamp", 2);
    ProtectedPrefs::DeleteKey("Coins");
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    EXPECT_TRUE(ProtectedPrefs::HasKey("mLamp"));
    // Deleting what is absent changes nothing.
    ProtectedPrefs::DeleteKey("Coins");
    EXPECT_EQ(store.size(), 1u);
    // The plain entry goes too.
    store.write("REWARD_TYPE", "COINS");
    // The raw store holds this entry under its readable name, which HasKey doesn't look for;
    // DeleteAll below has to remove it all the same.
    EXPECT_FALSE(ProtectedPrefs::HasKey("REWARD_TYPE"));
    ProtectedPrefs::DeleteAll();
    EXPECT_FALSE(ProtectedPrefs::HasKey("mLamp"));
    EXPECT_FALSE(store.has("REWARD_TYPE"));
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(ProtectedPrefsTest, SetsWaitForSaveOrTheStoreSchedule) {
    preftest::TempDir dir;
    // A clock that stands still keeps the store's timed writing from coming due, so only the
    // explicit Save can create the file.
    store.setClock([] { return 0.0; });
    store.open(dir.path());
    ProtectedPrefs::SetInt("Coins", 42);
    const std::string file = dir.file(engine::PreferenceStore::fileName);
    EXPECT_TRUE(preftest::onDisk(file).is_null());
    ProtectedPrefs::Save();
    // The file is one JSON object that maps stored names to stored values, both in their protected
    // form.
    EXPECT_EQ(preftest::onDisk(file), (nlohmann::json{{coins, store.read(coins)}}));
    store.setClock(nullptr);
    store.close();
    // Closing and opening again makes the value come from the file, not from memory.
    store.open(dir.path());
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 42);
}

// The build's own constants: of the right forms, and the store works with them.
class ProtectedPrefsBuildSettings : public preftest::ProtectedPrefsFixture {};

// No override is set in this fixture, so the names and values written here come from the build's
// constants.
TEST_F(ProtectedPrefsBuildSettings, TheConfiguredConstantsAreWellFormedAndInUse) {
    const game::ProtectedPrefs::Secrets build{BR_PREFS_SECRET_KEY, BR_PREFS_DES_KEY, BR_PREFS_DES_IV};
    EXPECT_TRUE(game::ProtectedPrefs::wellFormed(build));
    ProtectedPrefs::SetString("Coins", "abc");
    ASSERT_EQ(store.size(), 1u);
    const std::string name = store.keys().front();
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    // "abc" is 6 bytes in UTF-16 and fits one padded block, hence 12 characters again.
    EXPECT_EQ(store.read(name).size(), 12u);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins"), "abc");
    // The build's constants, not the vectors' test ones, are the ones in use.
    const game::ProtectedPrefs::Secrets test = preftest::vectorSecrets();
    // A build may be configured with the vectors' own constants, and then equal names are right.
    // The secret affects only the name, and the key and iv only the value, so the two are compared
    // separately.
    if (test.secretKey != build.secretKey) {
        EXPECT_NE(name, vectorName("Coins", device));
    }
    if (test.key != build.key || test.iv != build.iv) {
        EXPECT_NE(store.read(name), vectorValue("abc"));
    }
}

TEST_F(ProtectedPrefsBuildSettings, ConstantsOfTheWrongFormAreRecognised) {
    const game::ProtectedPrefs::Secrets good{"abc123def456", "K3y#Prfs", "Iv#Prfs1"};
    // Every case below changes one field of this accepted set, so a refusal can only be due to
    // that field.
    ASSERT_TRUE(game::ProtectedPrefs::wellFormed(good));
    struct Case {
        const char* what;
        game::ProtectedPrefs::Secrets secrets;
    };
    // The salt has to be 12 lower-case letters or digits, and key and iv 8 characters each. Eight
    // bytes of 0x01 have the right length but are one of the weak keys of DES, with which
    // encrypting twice gives back the plain text.
    const Case cases[] = {
        {"salt of 11", {"abc123def45", good.key, good.iv}},
        {"salt of 13", {"abc123def4567", good.key, good.iv}},
        {"salt with a capital", {"Abc123def456", good.key, good.iv}},
        {"salt with a dash", {"abc123-ef456", good.key, good.iv}},
        {"key of 7", {good.secretKey, "K3y#Prf", good.iv}},
        {"key of 9", {good.secretKey, "K3y#Prfs9", good.iv}},
        {"weak DES key", {good.secretKey, std::string(8, '\x01'), good.iv}},
        {"iv of 7", {good.secretKey, good.key, "Iv#Prfs"}},
        {"iv of 9", {good.secretKey, good.key, "Iv#Prfs12"}},
    };
    for (const Case& c : cases) EXPECT_FALSE(game::ProtectedPrefs::wellFormed(c.secrets)) << c.what;
}

} // namespace
