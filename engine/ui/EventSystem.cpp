/*
 * Passes input to the UI on each update, pointer before keys.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Ui.h"

namespace engine {

void EventSystem::onUpdate() {
    Ui::processPointer(engine());
    Ui::processKeys(engine());
}

} // namespace engine
