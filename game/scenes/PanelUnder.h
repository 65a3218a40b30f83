#pragma once
// A panel that another can open over (the game-over panel under the revive offer a lamp won
// there opens): while one of the covering panels is up, this panel's card and buttons are
// hidden and only its backdrop stays, so that nothing shows beneath that cannot be pressed.
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class PanelUnder : public engine::Component {
public:
    // What hides while covered (the card, its hint line).
    std::vector<engine::GameObject*> parts;
    // The panels that cover it.
    std::vector<engine::GameObject*> covers;

    // After the frame's work, so that a panel opened this frame is never drawn over the parts.
    void onLateUpdate() override;
    const char* typeName() const override { return "PanelUnder"; }
};

} // namespace game
