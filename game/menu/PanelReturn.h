#pragma once
// Brings the menu's main panel back when a screen that replaced it (the shop window) closes on
// its own, unless another screen that hides the main panel (the quit panel) is up.
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class PanelReturn : public engine::Component {
public:
    // The panel to bring back.
    engine::GameObject* home = nullptr;
    // Screens shown instead of home; when one closes, home comes back.
    std::vector<engine::GameObject*> screens;
    // While one of these is up, home stays hidden.
    std::vector<engine::GameObject*> blockers;

    void onUpdate() override;
    const char* typeName() const override { return "PanelReturn"; }

private:
    std::vector<bool> wasShown_;
};

} // namespace game
