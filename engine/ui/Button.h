#pragma once
// Pressed by a click or touch that goes down and is released on it (the topmost visible
// element under the pointer decides), or by name from tests and scripts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine {

class Button : public Component {
public:
    std::function<void()> onClick;
    // Called before onClick on every press of any button (the game's tap sound).
    static inline std::function<void(Button&)> onAnyPress;
    bool interactable = true;
    // Takes part in keyboard focus navigation (a run's pause button, which has its own keys,
    // stays out so that the arrows keep steering the hero).
    bool focusable = true;
    // True while the pointer that went down on it is held (for pressed feedback).
    bool pressedVisual = false;
    // Calls onClick.
    void press();
    // Colour multiplier for the button's own image: darker while pressed, faded when not
    // interactable.
    Vec4f tint() const;
    void onDisabled() override { pressedVisual = false; }
    const char* typeName() const override { return "Button"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace engine
