#pragma once
// A hint line that names the buttons of the device the player used last: a finger or the
// mouse, the keys, or a gamepad. Its texts are set in the scene.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class ButtonHints : public engine::Component {
public:
    // The line it writes.
    engine::Text* line = nullptr;
    // The hint for each device.
    std::string pointerHint = "Tap a button";
    std::string keysHint = "Arrows: move  \u00B7  Enter: choose  \u00B7  Esc: back";
    std::string padHint = "D-pad: move  \u00B7  A: choose  \u00B7  B: back";

    void onUpdate() override;
    const char* typeName() const override { return "ButtonHints"; }
};

} // namespace game
