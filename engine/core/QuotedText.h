#pragma once
// Outside text quoted for a message: in single quotes, control characters and bytes that are
// not UTF-8 escaped (\n, \t, \r, \0, \xNN), and cut to a readable length with "..." marking
// the cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The quoted, escaped text; at most maxBytes bytes of the original are shown.
std::string quotedText(std::string_view text, size_t maxBytes = 48);

} // namespace engine
