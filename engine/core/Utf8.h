#pragma once
// UTF-8 helpers shared by the parsers of outside text (the save file, saved values, messages).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Length of the well-formed UTF-8 sequence of two to four bytes at the start of s (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0 when there is none.
size_t utf8MultiByteLength(std::string_view s);
// Appends code point cp (at most U+10FFFF) to out as UTF-8.
void appendUtf8(std::string& out, uint32_t cp);

} // namespace engine
