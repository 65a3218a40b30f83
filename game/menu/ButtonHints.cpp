/*
 * Copies the hint for the last used device into the line every frame, so switching device changes
 * the text without any event.
 */
#include "game/menu/ButtonHints.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace game {

void ButtonHints::onUpdate() {
    if (!line) return;
    switch (input().lastDevice()) {
    case engine::InputDevice::Pointer: line->text = pointerHint; break;
    case engine::InputDevice::Keys: line->text = keysHint; break;
    case engine::InputDevice::Gamepad: line->text = padHint; break;
    }
}

} // namespace game
