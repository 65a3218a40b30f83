// The saved leader board text: any text gives a sorted list of at most ten valid entries that
// encodes and decodes to itself.
#include "game/services/LeaderBoard.h"
#include "targets/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto list = game::LeaderBoard::decode(text);
    fuzz::reached(!list.empty());
    fuzz::require(list.size() <= game::LeaderBoard::kSize, "at most ten scores");
    for (size_t i = 0; i < list.size(); ++i) {
        fuzz::require(list[i].score >= 0, "no negative score");
        if (i > 0) fuzz::require(list[i - 1].score >= list[i].score, "best first");
    }
    fuzz::require(game::LeaderBoard::decode(game::LeaderBoard::encode(list)) == list, "a list survives saving");
    return 0;
}
