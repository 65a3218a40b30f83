// The pause panel: continue, restart and menu.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/run/GameControll.h"
#include "game/scenes/HudWidgets.h"
#include "game/scenes/RunHud.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout on the 720x1280 canvas (positions relative to each element's anchor).
constexpr float kBackdropAlpha = 0.55f;
const Vec2 kCardPosition(0.0, -20.0);
const Vec2 kCardSize(520.0, 780.0);
constexpr int kCardRadius = 48;
const Vec2 kTitlePosition(0.0, -34.0);
const Vec2 kTitleSize(460.0, 104.0);
constexpr double kTitleFont = 72.0;
const Vec2 kButtonSize(400.0, 112.0);
// (The settings button lies below these, see SettingsPanel.cpp.)
const Vec2 kContinuePosition(0.0, 150.0);
// The three buttons' centres are 132 apart (150, 18, -114); at 112 high that leaves gaps of 20.
const Vec2 kRestartPosition(0.0, 18.0);
// The lowest edge of this button is at -114 - 56 = -170, and the card ends at -390, which leaves
// 220 for what lies below.
const Vec2 kMenuPosition(0.0, -114.0);

} // namespace

engine::GameObject* buildPausePanel(engine::Engine& e, engine::GameObject* canvas, GameControll& gc) {
    engine::GameObject* panel = hud::stretched(e, "PausePanel", canvas);
    hud::backdrop(e, "PauseBackdrop", panel, kBackdropAlpha);
    engine::GameObject* card =
        hud::plate(e, "PauseCard", panel, Vec2(0.5, 0.5), kCardPosition, kCardSize, PlateStyle::Wood, kCardRadius);
    hud::label(e, "PauseTitle", hud::element(e, "PauseTitleArea", card, Vec2(0.5, 1.0), kTitlePosition, kTitleSize), "Paused",
               kTitleFont, hud::kGold);
    // The callbacks keep this pointer, so gc must outlive the panel's buttons.
    GameControll* control = &gc;
    hud::button(e, runButton::resume, card, Vec2(0.5, 0.5), kContinuePosition, kButtonSize, PlateStyle::Brass, "Continue",
                [panel, control] {
                    // Continue hides the panel itself before telling the controller. Restart and
                    // Menu leave the panel up and only call the controller.
                    panel->setActive(false);
                    control->isContinue();
                });
    hud::button(e, runButton::pauseRestart, card, Vec2(0.5, 0.5), kRestartPosition, kButtonSize, PlateStyle::Turquoise,
                "Restart", [control] { control->isRestart(); });
    hud::button(e, runButton::pauseMenu, card, Vec2(0.5, 0.5), kMenuPosition, kButtonSize, PlateStyle::Turquoise, "Menu",
                [control] { control->isMainMenu(); });
    // Hidden only once everything is built; the panel then stays out of sight until something
    // activates the returned object.
    panel->setActive(false);
    return panel;
}

} // namespace game
