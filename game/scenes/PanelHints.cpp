/*
 * Puts a text line at the bottom centre of a panel and hands it to a ButtonHints component, with
 * separate wording for pointer, keys and pad.
 */
#include "game/scenes/PanelHints.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/menu/ButtonHints.h"
#include "game/scenes/HudWidgets.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout on the 720x1280 canvas.
const Vec2 kHintSize(660.0, 48.0);
constexpr double kHintFont = 26.0;

} // namespace

engine::GameObject* addPanelHint(engine::Engine& e, engine::GameObject* panel, double bottom) {
    engine::GameObject* area = hud::element(e, "PanelHint", panel, Vec2(0.5, 0.0), Vec2(0.0, bottom), kHintSize);
    // Starts empty, as the wording comes from the hints set below.
    engine::Text* line = hud::label(e, "PanelHintText", area, "", kHintFont, hud::kCream);
    auto* hints = area->addComponent<ButtonHints>();
    hints->line = line;
    hints->pointerHint = "";
    hints->keysHint = "Arrows: move \u00B7 Enter: choose";
    hints->padHint = "D-pad: move \u00B7 A: choose";
    return area;
}

} // namespace game
