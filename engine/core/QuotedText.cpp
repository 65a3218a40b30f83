/*
 * Walks the text byte by byte into a quoted string, escaping what would not print. maxBytes counts
 * source bytes, so escapes can make the result longer than that.
 */
#include "engine/core/QuotedText.h"

#include "engine/core/Utf8.h"

namespace engine {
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
            // The whole remainder is passed, not just the part up to maxBytes, so a character
            // straddling the limit is recognised and left out rather than escaped byte by byte.
            if (const size_t n = utf8MultiByteLength(text.substr(i)); n > 0) {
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
            // High nibble first: 0x1B becomes \x1b.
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
