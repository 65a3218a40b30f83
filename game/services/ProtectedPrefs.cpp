/*
 * Keeps texts, integers and floats in the platform preference store under hashed names and in
 * encrypted form. A setter turns its value into text, encrypt() takes that through UTF-16LE,
 * padding, DES-CBC and Base64, and the result is written under the name md5() gives. A getter runs
 * the steps backwards and returns the default as soon as one of them fails. What formatFloat
 * writes, parseFloat must be able to read. The constants come from the build unless overridden()
 * holds a set, which md5(), encrypt() and decrypt() look up on each call.
 */
#include "game/services/ProtectedPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/PreferenceStore.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#if !defined(BR_PREFS_SECRET_KEY) || !defined(BR_PREFS_DES_KEY) || !defined(BR_PREFS_DES_IV)
#error "BR_PREFS_SECRET_KEY, BR_PREFS_DES_KEY and BR_PREFS_DES_IV must be set by the build"
#endif

namespace game {
namespace {

// Evaluated at compile time by the static_assert below, so a setting of the wrong form stops the
// build. Characters are counted up to the terminating null, and any count but 12 fails.
constexpr bool isSecretKeyForm(const char* s) {
    int n = 0;
    for (; s[n]; ++n)
        if (!((s[n] >= 'a' && s[n] <= 'z') || (s[n] >= '0' && s[n] <= '9'))) return false;
    return n == 12;
}
static_assert(isSecretKeyForm(BR_PREFS_SECRET_KEY), "BR_PREFS_SECRET_KEY must be 12 lowercase letters or digits");
// sizeof a string literal includes its terminating null, hence the + 1: eight characters give 9.
static_assert(sizeof(BR_PREFS_DES_KEY) == DES_KEY_SIZE + 1, "BR_PREFS_DES_KEY must be exactly 8 bytes");
static_assert(sizeof(BR_PREFS_DES_IV) == DES_BLOCK_SIZE + 1, "BR_PREFS_DES_IV must be exactly 8 bytes");

// A fresh DES key schedule for one call. A weak or semi-weak key is a broken build setting.
void makeCipher(des_ctx& ctx, const char* key) {
    if (!des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key)))
        engine::fatalError("ProtectedPrefs: BR_PREFS_DES_KEY is a weak DES key; choose another build setting");
}

// cbc_encrypt passes its cipher function an untyped context. This wrapper has that signature, so
// des_encrypt need not be called through a cast function pointer, which C++ leaves undefined.
void desEncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void desDecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// Low byte first: U+20AC is stored as AC 20. The unit must fit 16 bits; toUtf16le splits larger
// code points before it calls this.
void appendUtf16(std::string& out, uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// UTF-8 text to UTF-16LE bytes. Each maximal ill-formed part becomes one U+FFFD.
std::string toUtf16le(std::string_view text) {
    std::string out;
    // Two bytes out for each byte in is the most that can result: ASCII reaches it, while three
    // UTF-8 bytes become two and four become four.
    out.reserve(text.size() * 2);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Stays U+FFFD unless a whole sequence is read below. The count used is at least 1, so the
        // loop moves on even over a bad byte.
        uint32_t cp = 0xFFFD;
        size_t used = 1;
        // Continuation count and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and code points past U+10FFFF.
        int extra = -1;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) { extra = 2; lo = 0xA0; }
        else if (c == 0xED) { extra = 2; hi = 0x9F; }
        else if (c >= 0xE1 && c <= 0xEF) extra = 2;
        else if (c == 0xF0) { extra = 3; lo = 0x90; }
        else if (c == 0xF4) { extra = 3; hi = 0x8F; }
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        if (extra == 0) {
            cp = c;
        } else if (extra > 0) {
            // Keeps the value bits of the lead byte, 5, 4 or 3 of them for 1, 2 or 3 continuation
            // bytes: for E2 the mask is 0x3F >> 2 = 0x0F, which leaves 2.
            uint32_t v = c & (0x3F >> extra);
            int k = 1;
            for (; k <= extra; ++k) {
                if (i + static_cast<size_t>(k) >= n) break;
                const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
                if (cc < (k == 1 ? lo : 0x80) || cc > (k == 1 ? hi : 0xBF)) break;
                v = (v << 6) | (cc & 0x3F);
            }
            // k stops at the first byte that does not belong, and that byte is not consumed: E2 82
            // 41 gives one U+FFFD for two bytes, then 41 is read as "A". Only a complete sequence
            // ends with k at extra + 1.
            used = static_cast<size_t>(k);
            if (k > extra) cp = v;
        }
        if (cp >= 0x10000) {
            // Code points past 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // whose upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            appendUtf16(out, 0xD800 + (cp >> 10));
            appendUtf16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendUtf16(out, cp);
        }
        i += used;
    }
    return out;
}

// UTF-16LE bytes to UTF-8 text; false on an odd length or an unpaired surrogate.
bool fromUtf16le(const uint8_t* bytes, size_t length, std::string& text) {
    if (length % 2 != 0) return false;
    text.clear();
    for (size_t i = 0; i < length; i += 2) {
        uint32_t unit = bytes[i] | (static_cast<uint32_t>(bytes[i + 1]) << 8);
        // A low surrogate is legal only after a high one, where the code below consumes it; one
        // met here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= length) return false;
            uint32_t low = bytes[i + 2] | (static_cast<uint32_t>(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // The reverse of the split in toUtf16le: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        engine::appendUtf8(text, unit);
    }
    return true;
}

// Standard Base64 with "=" padding and nothing else (no white space, no line breaks).
bool isStrictBase64(std::string_view s) {
    // Nettle's decoder skips white space, so this test is what holds the text to the exact form.
    // Empty text passes here and is refused by decrypt() for its zero length.
    if (s.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        // Padding may only end the text: "AB=C" fails at the C.
        if (padding > 0) return false;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }
    return padding <= 2;
}

// The invariant parser's white space.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Only the view shrinks and nothing is copied, so the result is valid just as long as the caller's
// characters are.
std::string_view trimSpace(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Integer text: optional white space, optional sign, decimal digits, optional white space;
// within the 32-bit signed range.
bool parseInt(std::string_view text, int32_t& value) {
    std::string_view s = trimSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int64_t magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // 2^31 itself is let through because -2147483648 needs it; a positive 2147483648 is
        // refused once the sign is applied. Testing after each digit also keeps magnitude from
        // overflowing, however long the text is.
        if (magnitude > int64_t(1) << 31) return false;
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Float text: optional white space, optional sign, integer digits with "," accepted as a group
// separator after the first digit, an optional "." with fraction digits, an optional exponent,
// optional white space; the value must be a finite 32-bit float. "NaN", "Infinity" and
// "-Infinity", the forms formatFloat writes for those values, read back as themselves.
bool parseFloat(std::string_view text, float& value) {
    std::string_view s = trimSpace(text);
    if (s == "NaN") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (s == "Infinity" || s == "+Infinity" || s == "-Infinity") {
        value = s[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Collects the number in a form std::from_chars takes: no sign, no commas and a digit before
    // the point. "1,234.5" becomes 1234.5 and ".5" becomes 0.5. The sign is put back at the end.
    std::string clean;
    size_t i = 0;
    int integerDigits = 0;
    int significantIntegerDigits = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros do not count: 00120 has three significant integer digits. The count is
            // needed later to tell a number that is too large from one that is too small.
            if (c != '0' || significantIntegerDigits > 0) ++significantIntegerDigits;
            ++integerDigits;
            clean += c;
        } else if (c == ',' && integerDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    int fractionDigits = 0;
    int leadingFractionZeros = 0;
    bool fractionSignificant = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::string fraction;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (s[i] != '0') fractionSignificant = true;
            if (!fractionSignificant) ++leadingFractionZeros;
            fraction += s[i];
            ++fractionDigits;
        }
        // A point without digits after it is dropped, so "5." reads as 5. A lone "." has no digits
        // at all and is refused below.
        if (fractionDigits > 0) clean += (integerDigits > 0 ? "." : "0.") + fraction;
    }
    if (integerDigits + fractionDigits == 0) return false;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        size_t start = i;
        // The exponent stops growing once it reaches 100000, so it stays at 999999 or less and
        // cannot overflow, while the remaining digits are still consumed.
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        if (i == start) return false;
        if (expNegative) exponent = -exponent;
        clean += 'e';
        clean += std::to_string(exponent);
    }
    if (i != s.size()) return false;

    float v = 0.0f;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v, std::chars_format::general);
    if (end != clean.data() + clean.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as zero; too large is out of range.
        const long magnitude = significantIntegerDigits > 0 ? significantIntegerDigits + exponent
                                                            : exponent - leadingFractionZeros;
        // The number is 0.ddd times ten to this magnitude: 1e40 gives 1 + 40 = 41 and is refused,
        // 1e-50 gives 1 - 50 = -49 and goes on as a tiny value.
        if (magnitude > 0) return false;
        // A double reaches further down than a float, and the cast rounds to what a float can
        // hold, 0 for 1e-50. If the number is too small even for a double, tiny keeps its 0.0.
        double tiny = 0.0;
        std::from_chars(clean.data(), clean.data() + clean.size(), tiny, std::chars_format::general);
        v = static_cast<float>(tiny);
    } else if (ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

// General form with at most 7 significant digits: plain notation for decimal exponents -5 < e < 7,
// else d.ddddddE+XX; trailing fractional zeros dropped.
std::string formatFloat(float value) {
    // Seven digits do not tell all floats apart: 16777216 is written as 1.677722E+07 and reads
    // back as 16777220. Negative zero equals zero in the test below and loses its sign.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";
    char buffer[48];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(std::fabs(value)),
                                   std::chars_format::scientific, 6);
    (void)ec;
    // buffer holds "d.dddddde[+-]xx".
    std::string_view sci(buffer, static_cast<size_t>(end - buffer));
    // From here the text is split into bare digits and an exponent: 1234.5 arrives as 1.234500e+03
    // and becomes the digits 12345 with exponent 3. Position 1 holds the point, so the copy goes
    // on from position 2.
    const size_t ePos = sci.find('e');
    std::string digits;
    digits += sci[0];
    digits += sci.substr(2, ePos - 2);
    int exponent = 0;
    // std::from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent > -5 && exponent < 7) {
        if (exponent >= 0) {
            // The point falls after exponent + 1 digits: 12345 with exponent 3 gives 1234.5.
            // Digits 12 with exponent 6 fill up with five zeros to 1200000.
            const size_t integerCount = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= integerCount) {
                out += digits;
                out.append(integerCount - digits.size(), '0');
            } else {
                out.append(digits, 0, integerCount);
                out += '.';
                out.append(digits, integerCount);
            }
        } else {
            out += "0.";
            // 0.00012 has the digits 12 and exponent -4, so three zeros follow the point.
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: 12000000 is written as 1.2E+07.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

} // namespace

const char ProtectedPrefs::secretKey[13] = BR_PREFS_SECRET_KEY;
const char ProtectedPrefs::key[9] = BR_PREFS_DES_KEY;
const char ProtectedPrefs::iv[9] = BR_PREFS_DES_IV;

namespace {
// Constants put in place of the build's by a test; empty in the game.
std::optional<ProtectedPrefs::Secrets>& overridden() {
    // Created on first use, so it is ready even for a call made while other static objects are
    // being initialised.
    static std::optional<ProtectedPrefs::Secrets> s;
    return s;
}
} // namespace

// The sizes are tested first because des_set_key reads eight bytes whatever the string holds. It
// returns 0 for a weak key.
bool ProtectedPrefs::wellFormed(const Secrets& s) {
    if (s.secretKey.size() != 12) return false;
    for (char c : s.secretKey)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    if (s.key.size() != DES_KEY_SIZE || s.iv.size() != DES_BLOCK_SIZE) return false;
    des_ctx ctx;
    return des_set_key(&ctx, reinterpret_cast<const uint8_t*>(s.key.data())) != 0;
}

// The set is copied, so the caller's need not outlive the call. Entries written under one
// secretKey are not found under another, because it is part of the hashed name.
void ProtectedPrefs::overrideSecrets(const Secrets* s) {
    if (s && !wellFormed(*s)) engine::fatalError("ProtectedPrefs::overrideSecrets: constants of the wrong form");
    if (s)
        overridden() = *s;
    else
        overridden().reset();
}

std::string ProtectedPrefs::md5(std::string_view keyName) {
    const std::string& device = engine::DeviceId::get();
    md5_ctx ctx;
    // The three parts are hashed as one run of bytes without separators, and their order is part
    // of the stored format. Under another device id the names differ, so earlier entries count as
    // absent.
    md5_init(&ctx);
    md5_update(&ctx, keyName.size(), reinterpret_cast<const uint8_t*>(keyName.data()));
    const std::string_view salt = overridden() ? std::string_view(overridden()->secretKey) : std::string_view(secretKey);
    md5_update(&ctx, salt.size(), reinterpret_cast<const uint8_t*>(salt.data()));
    md5_update(&ctx, device.size(), reinterpret_cast<const uint8_t*>(device.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    static const char hex[] = "0123456789abcdef";
    std::string name(2 * MD5_DIGEST_SIZE, '0');
    for (size_t i = 0; i < MD5_DIGEST_SIZE; ++i) {
        // The high half comes first: 0x3F becomes "3f". Sixteen bytes make a name of 32
        // characters.
        name[2 * i] = hex[digest[i] >> 4];
        name[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    return name;
}

std::string ProtectedPrefs::encrypt(std::string_view text) {
    std::string plain = toUtf16le(text);
    // PKCS#7: 1 to 8 bytes, each holding the count.
    const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    // Padding is added even when the blocks are full: "ab" is 4 bytes and gets 4 more, "abcd" is 8
    // bytes and gets a whole block of 8. Empty text therefore still makes one block.
    plain.append(pad, static_cast<char>(pad));
    des_ctx ctx;
    makeCipher(ctx, overridden() ? overridden()->key.data() : key);
    // cbc_encrypt overwrites the vector it is given with the last cipher block, so it works on a
    // copy. Each value has to start from the same vector, or decrypt() could not restore its first
    // block.
    uint8_t chain[DES_BLOCK_SIZE];
    std::memcpy(chain, overridden() ? overridden()->iv.data() : iv, DES_BLOCK_SIZE);
    std::string cipher(plain.size(), '\0');
    cbc_encrypt(&ctx, desEncryptBlocks, DES_BLOCK_SIZE, chain, plain.size(), reinterpret_cast<uint8_t*>(cipher.data()),
                reinterpret_cast<const uint8_t*>(plain.data()));
    // The length includes the "=" padding: 8 cipher bytes give 12 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(out.data(), cipher.size(), reinterpret_cast<const uint8_t*>(cipher.data()));
    return out;
}

bool ProtectedPrefs::decrypt(std::string_view stored, std::string& text) {
    if (!isStrictBase64(stored)) return false;
    // This size is an upper bound, and base64_decode_update sets length to the bytes really
    // decoded: 12 characters reserve 9 bytes and may give 8.
    std::string cipher(BASE64_DECODE_LENGTH(stored.size()), '\0');
    base64_decode_ctx b64;
    base64_decode_init(&b64);
    size_t length = cipher.size();
    if (!base64_decode_update(&b64, &length, reinterpret_cast<uint8_t*>(cipher.data()), stored.size(), stored.data()))
        return false;
    if (!base64_decode_final(&b64)) return false;
    // encrypt() writes one or more whole blocks, so any other length is refused. This also makes
    // sure that the last byte read below exists.
    if (length == 0 || length % DES_BLOCK_SIZE != 0) return false;
    des_ctx ctx;
    makeCipher(ctx, overridden() ? overridden()->key.data() : key);
    uint8_t chain[DES_BLOCK_SIZE];
    std::memcpy(chain, overridden() ? overridden()->iv.data() : iv, DES_BLOCK_SIZE);
    std::string plain(length, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(plain.data());
    cbc_decrypt(&ctx, desDecryptBlocks, DES_BLOCK_SIZE, chain, length, p, reinterpret_cast<const uint8_t*>(cipher.data()));
    // The last byte tells how many padding bytes there are. Its range is checked before the loop,
    // so length - pad cannot go below zero, and each padding byte must hold the same count.
    const uint8_t pad = p[length - 1];
    if (pad < 1 || pad > DES_BLOCK_SIZE) return false;
    for (size_t i = length - pad; i < length; ++i)
        if (p[i] != pad) return false;
    return fromUtf16le(p, length - pad, text);
}

void ProtectedPrefs::SetString(std::string_view keyName, std::string_view value) {
    engine::PreferenceStore::instance().write(md5(keyName), encrypt(value));
}

std::string ProtectedPrefs::GetString(std::string_view keyName, std::string_view defaultValue) {
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    const std::string name = md5(keyName);
    if (!store.has(name)) return std::string(defaultValue);
    std::string text;
    // A failed decrypt() may leave part of a value in text, so the default is returned and text is
    // dropped.
    if (!decrypt(store.read(name), text)) return std::string(defaultValue);
    return text;
}

std::string ProtectedPrefs::GetString(std::string_view keyName) { return GetString(keyName, ""); }

// The stored form carries no type: after SetInt with 5, GetString returns "5", and a later
// SetString under the same key replaces the number.
void ProtectedPrefs::SetInt(std::string_view keyName, int32_t value) { SetString(keyName, std::to_string(value)); }

int32_t ProtectedPrefs::GetInt(std::string_view keyName, int32_t defaultValue) {
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    const std::string name = md5(keyName);
    if (!store.has(name)) return defaultValue;
    std::string text;
    int32_t value = 0;
    // parseInt runs only on text that decrypt() restored. A stored float such as 1.5 is not
    // integer text and gives the default.
    if (!decrypt(store.read(name), text) || !parseInt(text, value)) return defaultValue;
    return value;
}

int32_t ProtectedPrefs::GetInt(std::string_view keyName) { return GetInt(keyName, 0); }

void ProtectedPrefs::SetFloat(std::string_view keyName, float value) { SetString(keyName, formatFloat(value)); }

float ProtectedPrefs::GetFloat(std::string_view keyName, float defaultValue) {
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    const std::string name = md5(keyName);
    if (!store.has(name)) return defaultValue;
    std::string text;
    float value = 0.0f;
    // Integers stored by SetInt read here too, since parseFloat accepts plain digits. A stored NaN
    // comes back as NaN, not as the default.
    if (!decrypt(store.read(name), text) || !parseFloat(text, value)) return defaultValue;
    return value;
}

float ProtectedPrefs::GetFloat(std::string_view keyName) { return GetFloat(keyName, 0.0f); }

// Only the name is looked up, so this can be true for an entry that the getters cannot read and
// answer with their default.
bool ProtectedPrefs::HasKey(std::string_view keyName) { return engine::PreferenceStore::instance().has(md5(keyName)); }

void ProtectedPrefs::DeleteKey(std::string_view keyName) { engine::PreferenceStore::instance().deleteKey(md5(keyName)); }

void ProtectedPrefs::DeleteAll() { engine::PreferenceStore::instance().deleteAll(); }

void ProtectedPrefs::Save() { engine::PreferenceStore::instance().flush(); }

} // namespace game
