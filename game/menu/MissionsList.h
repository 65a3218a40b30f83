#pragma once
// The missions panel: one line for each of eight treasures (collect so many over all runs)
// and one for the coin balance. When it starts it shows each mission's progress, marks the
// reached ones "compleit" and pays each mission's reward once in the life of the saved data.
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class Text;
}

namespace game {

struct SavedKey;

class MissionsList : public engine::Component {
public:
    // One mission of the table, in the order of evaluation.
    struct Mission {
        const SavedKey* counter; // the treasure counter, or Coins for the balance mission
        int32_t target;
        int32_t reward;
        const SavedKey* paid; // the reward flag
        const char* targetText; // " / 230"; the balance mission's open label is "none"
    };
    // The eight treasure missions ("Book" first, "Vaza" last) and then the balance mission.
    static const Mission kMissions[9];

    // Progress labels of the eight treasure missions and of the coin-balance mission (set in
    // the scene).
    engine::Text* book = nullptr;
    engine::Text* pipe = nullptr;
    engine::Text* emerald = nullptr;
    engine::Text* gold = nullptr;
    engine::Text* kalyan = nullptr;
    engine::Text* rubine = nullptr;
    engine::Text* urna = nullptr;
    engine::Text* vaze = nullptr;
    engine::Text* coincollect = nullptr;

    // Creation: every reward flag that is absent is written as 0.
    void onCreated() override;
    // Start: fills the labels and pays the rewards due.
    void onStart() override;
    const char* typeName() const override { return "MissionsList"; }

private:
    int32_t bc = 0, pc = 0, ec = 0, gc = 0, kc = 0, rc = 0, uc = 0, vc = 0;
};

} // namespace game
