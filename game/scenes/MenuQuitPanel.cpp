/*
 * Builds the modal question that the main panel's quit button opens. QUIT passes on to Menu::Quit,
 * while STAY hides the modal and shows the main panel again, which was hidden when the question
 * opened. The modal is both returned and stored in menu.quitPanel.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/menu/Menu.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/MenuWidgets.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the quit panel.
const Vec2 kPanelSize(600.0, 440.0);
const Vec2 kQuestionPos(0.0, -40.0), kQuestionSize(540.0, 200.0);
constexpr double kQuestionFont = 46.0;
const Vec2 kButtonSize(230.0, 104.0);
constexpr double kButtonY = 40.0;
// Distance of each button's centre from the middle: with a width of 230 the inner edges are at 132
// - 115 = 17, so the gap between them is 34.
constexpr double kButtonX = 132.0;

} // namespace

engine::GameObject* buildMenuQuitPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu) {
    engine::GameObject* modal = menuui::modal(engine, canvas, "QuitPanel");
    engine::GameObject* panel = menuui::plate(engine, modal, "Window", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kPanelSize);
    menuui::label(engine, panel, "Question", "Leave the bazaar\nfor today?", kQuestionFont, menuInk::cream, Vec2(0.5, 1.0), kQuestionPos,
                  kQuestionSize);
    menuui::button(engine, panel, "QuitYes", MenuSkin::Crimson, "QUIT", 42.0, Vec2(0.5, 0.0), Vec2(-kButtonX, kButtonY), kButtonSize,
                   [&menu] { menu.Quit(); });
    // Closing the question brings the main panel back.
    menuui::button(engine, panel, "QuitNo", MenuSkin::Turquoise, "STAY", 42.0, Vec2(0.5, 0.0), Vec2(kButtonX, kButtonY), kButtonSize,
                   [&menu, modal] {
                       modal->setActive(false);
                       // Read from menu at the time of the press, so the main panel may be set
                       // after this builder has run.
                       if (menu.mainPanel) menu.mainPanel->setActive(true);
                   });
    menu.quitPanel = modal;
    return modal;
}

} // namespace game
