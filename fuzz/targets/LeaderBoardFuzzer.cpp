// The saved leader board text: any text gives a sorted list of at most ten valid entries that
// encodes and decodes to itself.
#include "game/services/LeaderBoard.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        // With exceptions off, a text that doesn't parse gives a discarded value, which is no
        // array, so the edit then starts from an empty list.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_array()) doc = nlohmann::json::array();
        std::vector<std::string> items;
        for (const auto& item : doc) items.push_back(item.dump());
        fuzz::editParts(items, rng, [](fuzz::Rng& r) {
            // One score in eight is 0 or negative, down to -99, to try the rule that no negative
            // score is kept; the rest run from 0 to 1999999.
            const int score = fuzz::pick(r, 8) == 0 ? -fuzz::pick(r, 100) : fuzz::pick(r, 2000000);
            char date[16];
            // One date in ten may have a day up to 31 in any month, so 2021-02-30 can turn up.
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2020 + fuzz::pick(r, 10), 1 + fuzz::pick(r, 12),
                          1 + fuzz::pick(r, fuzz::pick(r, 10) == 0 ? 31 : 28));
            return nlohmann::json{{"score", score}, {"date", date}}.dump();
        });
        return "[" + fuzz::join(items, ",") + "]";
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto list = game::LeaderBoard::decode(text);
    fuzz::reached(!list.empty());
    fuzz::require(list.size() <= game::LeaderBoard::kSize, "at most ten scores");
    for (size_t i = 0; i < list.size(); ++i) {
        fuzz::require(list[i].score >= 0, "no negative score");
        // Equal neighbours pass: ties are allowed, only a rise is not.
        if (i > 0) fuzz::require(list[i - 1].score >= list[i].score, "best first");
    }
    // The first decode has already done any dropping and sorting, so a second pass over its own
    // encoded result must find nothing left to change.
    fuzz::require(game::LeaderBoard::decode(game::LeaderBoard::encode(list)) == list, "a list survives saving");
    return 0;
}
