/*
 * Builds the friends window with a notice for players who are not signed in. The window and the
 * notice go to Menu as fbWindow and fbNotLog, so their visibility can be driven from there as well
 * as by the buttons. Opening and closing both pass through Menu::FbButton, which keeps Menu's own
 * social state in step with the window.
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

// ---- Layout of the social panel.
const Vec2 kPanelSize(620.0, 560.0);
const Vec2 kTitlePos(0.0, -26.0), kTitleSize(560.0, 76.0);
constexpr double kTitleFont = 48.0;
const Vec2 kNoticePos(0.0, -130.0), kNoticeSize(540.0, 250.0);
constexpr double kNoticeFont = 32.0;
const Vec2 kClosePos(0.0, 30.0), kCloseSize(300.0, 92.0);

} // namespace

engine::GameObject* buildMenuSocialPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu) {
    engine::GameObject* modal = menuui::modal(engine, canvas, "SocialPanel");
    engine::GameObject* panel = menuui::plate(engine, modal, "Window", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kPanelSize);
    menuui::label(engine, panel, "Title", "FRIENDS", kTitleFont, menuInk::gold, Vec2(0.5, 1.0), kTitlePos, kTitleSize);
    engine::Text* notice = menuui::label(engine, panel, "NotLoggedIn",
                                         "You are not signed in.\nScores with friends come with a later version; your own best "
                                         "scores are under TOP 10.",
                                         kNoticeFont, menuInk::cream, Vec2(0.5, 1.0), kNoticePos, kNoticeSize);
    // Starts hidden on its own flag, so showing the window alone does not reveal the notice; it
    // has to be activated through menu.fbNotLog.
    notice->gameObject().setActive(false);
    menu.fbWindow = modal;
    menu.fbNotLog = &notice->gameObject();
    menuui::button(engine, panel, "SocialClose", MenuSkin::Crimson, "CLOSE", 38.0, Vec2(0.5, 0.0), kClosePos, kCloseSize, [&menu, modal] {
        // Through the social toggle, so that the next press opens the panel again.
        if (menu.socialOn()) menu.FbButton();
        // Hides the window even when the social state was already off and the toggle was skipped.
        modal->setActive(false);
    });
    return modal;
}

} // namespace game
