/*
 * Moves one cursor, held by the reader, from the front of the text to its end and sorts faults
 * into two kinds. A structural fault makes a reader method return false, and parse answers with a
 * fresh result that holds no entries, whatever it had gathered. A fault inside a string only sets
 * a flag: the cursor still goes on to the closing quote, so that one entry can be dropped and the
 * loop can continue with the next.
 */
#include "engine/prefs/PreferenceFileParser.h"

#include "engine/core/Utf8.h"

#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Holds a view, not a copy, so the text must outlive the reader. The cursor stays between zero and
// the text's length.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool atEnd() const { return i_ >= s_.size(); }
    // Has no bounds check of its own: callers test atEnd first.
    char peek() const { return s_[i_]; }
    size_t offset() const { return i_; }

    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    bool take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // A JSON string starting at the current '"'. Returns false when the string never ends
    // (a structural fault). Sets bad (with a reason) when its content is not a valid text.
    bool readString(std::string& out, bool& bad, std::string& reason) {
        out.clear();
        bad = false;
        if (!take('"')) return false;
        while (i_ < s_.size()) {
            // Unsigned, because where char is signed a byte of 0x80 or more would be negative and
            // pass the control character test below.
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                if (i_ + 1 >= s_.size()) return false;
                const char e = s_[i_ + 1];
                // Both bytes are passed before the switch, so readUnicodeEscape starts at the
                // first hex digit, and an unknown escape is skipped without adding anything to the
                // text.
                i_ += 2;
                switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': readUnicodeEscape(out, bad, reason); break;
                default: markBad(bad, reason, "an unknown escape"); break;
                }
                continue;
            }
            if (c < 0x20) {
                markBad(bad, reason, "a raw control character");
                ++i_;
                continue;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++i_;
                continue;
            }
            const size_t length = utf8MultiByteLength(s_.substr(i_));
            if (length == 0) {
                markBad(bad, reason, "invalid UTF-8");
                // Only one byte is skipped, so a quote right after a cut-off sequence is still
                // seen and ends the string.
                ++i_;
                continue;
            }
            out.append(s_.substr(i_, length));
            i_ += length;
        }
        return false;
    }

    // Skips one JSON value that is not a string (number, literal, array, object). Strings
    // inside are skipped whole; brackets must match. False on a structural fault.
    bool skipValue() {
        if (atEnd()) return false;
        const char c = peek();
        if (c != '[' && c != '{') {
            // Any run of these characters will do, be it 1e-5, true or 12ab, since parse drops the
            // value anyway. An empty run, as in {"a":,}, is a structural fault.
            const size_t start = i_;
            while (i_ < s_.size() && isLiteralChar(s_[i_])) ++i_;
            return i_ > start;
        }
        // The closing brackets still owed, innermost last. For [{"a":1}] it grows to ] and }, then
        // each closer must equal the last one and removes it; the value ends when none is left.
        // Nesting costs heap memory here, not call depth.
        std::vector<char> open;
        while (i_ < s_.size()) {
            const char d = s_[i_];
            // A bracket inside a string must not count. Whether the string's content is valid does
            // not matter, as the whole value is dropped.
            if (d == '"') {
                std::string ignored, why;
                bool bad = false;
                if (!readString(ignored, bad, why)) return false;
                continue;
            }
            ++i_;
            if (d == '[' || d == '{') {
                open.push_back(d == '[' ? ']' : '}');
            } else if (d == ']' || d == '}') {
                if (open.empty() || open.back() != d) return false;
                open.pop_back();
                if (open.empty()) return true;
            }
        }
        return false;
    }

private:
    static bool isLiteralChar(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
               c == '.';
    }

    static void markBad(bool& bad, std::string& reason, const char* why) {
        // The first fault's reason is kept; later ones in the same string do not replace it.
        if (!bad) reason = why;
        bad = true;
    }

    // Four hex digits after "\u" at the current position, or -1 (nothing consumed then).
    int32_t hex4() {
        if (i_ + 4 > s_.size()) return -1;
        int32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char h = s_[i_ + k];
            int d;
            if (h >= '0' && h <= '9') d = h - '0';
            else if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
            else return -1;
            // For 00E9 the steps give 0, 0, 14 and then 14 * 16 + 9 = 233.
            v = v * 16 + d;
        }
        i_ += 4;
        return v;
    }

    void readUnicodeEscape(std::string& out, bool& bad, std::string& reason) {
        const int32_t unit = hex4();
        if (unit < 0) {
            markBad(bad, reason, "a bad \\u escape");
            return;
        }
        uint32_t cp = static_cast<uint32_t>(unit);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            markBad(bad, reason, "a lone surrogate escape");
            return;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The low half must follow at once as another escape.
            if (i_ + 1 < s_.size() && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
                const size_t mark = i_;
                i_ += 2;
                const int32_t low = hex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
                } else {
                    i_ = mark;
                    markBad(bad, reason, "a lone surrogate escape");
                    return;
                }
            } else {
                markBad(bad, reason, "a lone surrogate escape");
                return;
            }
        }
        appendUtf8(out, cp);
    }

    std::string_view s_;
    size_t i_ = 0;
};

// The offset is where the reader stopped, which can lie well after the fault's origin: a missing
// closing quote is reported at or near the end of the text.
PreferenceFileParser::Result broken(const char* why, size_t offset) {
    PreferenceFileParser::Result r;
    r.whole = false;
    r.error = std::string(why) + " at byte " + std::to_string(offset);
    return r;
}

} // namespace

PreferenceFileParser::Result PreferenceFileParser::parse(std::string_view text) {
    Reader in(text);
    Result r;
    in.skipSpace();
    if (!in.take('{')) return broken("not a JSON object", in.offset());
    in.skipSpace();
    // The empty object is settled here because the loop demands a key on every round. That also
    // makes a comma before the closing brace, as in {"a":"b",}, a structural fault.
    if (in.take('}')) {
        in.skipSpace();
        r.trailingText = !in.atEnd();
        r.whole = true;
        return r;
    }
    for (;;) {
        in.skipSpace();
        if (in.atEnd() || in.peek() != '"') return broken("expected a key", in.offset());
        std::string key, value, why;
        bool badKey = false, badValue = false;
        if (!in.readString(key, badKey, why)) return broken("a key that never ends", in.offset());
        in.skipSpace();
        if (!in.take(':')) return broken("expected ':'", in.offset());
        in.skipSpace();
        if (in.atEnd()) return broken("a missing value", in.offset());
        // Decided before the value is read, since reading moves the cursor past the opening quote.
        bool isText = in.peek() == '"';
        std::string valueWhy;
        if (isText) {
            if (!in.readString(value, badValue, valueWhy)) return broken("a value that never ends", in.offset());
        } else if (!in.skipValue()) {
            return broken("a damaged value", in.offset());
        }
        if (badKey || badValue || !isText) {
            // When one entry has several faults, a value that is not a text is named first, then a
            // bad key, then a bad value.
            if (r.dropped == 0)
                r.firstDropReason = !isText ? "a value that is not a text" : badKey ? "a key with " + why : "a value with " + valueWhy;
            ++r.dropped;
        } else {
            r.entries.emplace_back(std::move(key), std::move(value));
        }
        in.skipSpace();
        if (in.take(',')) continue;
        if (in.take('}')) break;
        return broken("expected ',' or '}'", in.offset());
    }
    in.skipSpace();
    r.trailingText = !in.atEnd();
    r.whole = true;
    return r;
}

} // namespace engine
