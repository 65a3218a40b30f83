#include "engine/core/QuotedText.h"

namespace engine {
namespace {

// Length of a well-formed UTF-8 sequence of two to four bytes at the start of s, or 0.
size_t multiByteLength(std::string_view s) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c == 0xE0) { extra = 2; lo = 0xA0; }
    else if (c == 0xED) { extra = 2; hi = 0x9F; }
    else if (c >= 0xE1 && c <= 0xEF) extra = 2;
    else if (c == 0xF0) { extra = 3; lo = 0x90; }
    else if (c == 0xF4) { extra = 3; hi = 0x8F; }
    else if (c >= 0xF1 && c <= 0xF3) extra = 3;
    else return 0;
    if (s.size() <= extra) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[k]);
        if (cc < (k == 1 ? lo : 0x80) || cc > (k == 1 ? hi : 0xBF)) return 0;
    }
    return extra + 1;
}

} // namespace

std::string quotedText(std::string_view text, size_t maxBytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "'";
    size_t i = 0;
    while (i < text.size() && i < maxBytes) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '\'') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const size_t n = multiByteLength(text.substr(i)); n > 0) {
                // A character is shown whole or not at all.
                if (i + n > maxBytes) break;
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        ++i;
    }
    out += '\'';
    if (i < text.size()) out += "...";
    return out;
}

} // namespace engine
