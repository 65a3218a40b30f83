#pragma once
// Fills the leader board panel with this device's best scores each time it is shown.
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class LeaderBoardList : public engine::Component {
public:
    // One line per place, best first (set in the scene): place, score and date labels.
    struct Row {
        engine::GameObject* line = nullptr;
        engine::Text* score = nullptr;
        engine::Text* date = nullptr;
    };
    std::vector<Row> rows;
    // Shown while there is no score yet.
    engine::GameObject* emptyNotice = nullptr;

    // Reads the saved list into the rows; unused rows are hidden.
    void refresh();
    void onEnabled() override { refresh(); }
    const char* typeName() const override { return "LeaderBoardList"; }
};

} // namespace game
