/*
 * Reads the saved levels anew every frame and writes the rounded seconds to the labels, so a
 * changed level shows without any notification. Entries lacking a key or label are skipped.
 */
#include "game/menu/UpgradeDurations.h"

#include "engine/ui/Text.h"
#include "game/run/Controller.h"
#include "game/services/SavedKeys.h"

#include <cmath>
#include <string>

namespace game {

void UpgradeDurations::onUpdate() {
    for (const Entry& e : entries) {
        if (!e.level || !e.label) continue;
        const float seconds = Controller::durationForLevel(keys::getInt(*e.level));
        e.label->text = std::to_string(std::lround(seconds)) + " s";
    }
}

} // namespace game
