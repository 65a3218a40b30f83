#pragma once
// Shows, next to each upgrade's bar, how long that power-up lasts in a run at its saved level
// ("15 s"), so that the player sees what the next level buys.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

struct SavedKey;

class UpgradeDurations : public engine::Component {
public:
    // One upgrade: its level key and its duration label (set in the scene).
    struct Entry {
        const SavedKey* level = nullptr;
        engine::Text* label = nullptr;
    };
    Entry entries[4];

    void onUpdate() override;
    const char* typeName() const override { return "UpgradeDurations"; }
};

} // namespace game
