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

// Closes the screens a panel covers whole (the missions and the upgrades under the quit
// question) while that panel is up, so that none stays open half-hidden behind it and none is
// still open when it goes.
class PanelMakeWay : public engine::Component {
public:
    // The covering panel.
    engine::GameObject* cover = nullptr;
    // The screens it closes.
    std::vector<engine::GameObject*> screens;

    void onUpdate() override;
    const char* typeName() const override { return "PanelMakeWay"; }
};

} // namespace game
