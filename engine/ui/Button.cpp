/*
 * Runs a button's press callbacks, the shared one first, and picks its tint, where not being
 * interactable wins over being pressed.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

namespace engine {

void Button::press() {
    if (onAnyPress) onAnyPress(*this);
    if (onClick) onClick();
}

Vec4f Button::tint() const {
    if (!interactable) return Vec4f(0.6f, 0.6f, 0.6f, 0.7f);
    if (pressedVisual) return Vec4f(0.7f, 0.7f, 0.7f, 1.0f);
    return Vec4f(1.0f);
}

void Button::describe(nlohmann::json& out) const { out["interactable"] = interactable; }

} // namespace engine
