#pragma once
// Reads the preference file's text: one JSON object whose values are texts. Unlike a strict
// JSON parser it keeps every good entry when some are bad (a value that is not a text, a key
// or value that is not valid UTF-8, a lone surrogate escape), so one bad entry does not cost
// the rest. A file whose structure is broken (torn, not an object) yields nothing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PreferenceFileParser {
public:
    // What a parse found.
    struct Result {
        // False when the text is not one whole JSON object; entries is then empty.
        bool whole = false;
        // Why the structure is broken, when whole is false.
        std::string error;
        // The good entries in file order (a later duplicate key replaces an earlier one when
        // they are stored).
        std::vector<std::pair<std::string, std::string>> entries;
        // Entries left out because their key or value is not a valid text.
        int dropped = 0;
        // Why the first dropped entry was left out.
        std::string firstDropReason;
        // True when bytes other than white space follow the whole object (NUL padding left by
        // a crash, say); the object's entries are kept.
        bool trailingText = false;
    };

    // Parses the whole text. Never throws; work is linear in the text's length.
    static Result parse(std::string_view text);
};

} // namespace engine
