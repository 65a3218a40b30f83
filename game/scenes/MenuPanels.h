#pragma once
// The panels of the "menu" scene, one builder each (MenuMainPanel.cpp, MenuUpgradesPanel.cpp,
// MenuMissionsPanel.cpp, MenuLeaderBoardPanel.cpp, MenuSocialPanel.cpp, MenuQuitPanel.cpp).
// Each builder makes its panel under the menu's canvas and fills the references of the menu's
// controllers that belong to it. Open panels are modal: a veil over the whole canvas.
#include <memory>

namespace engine {
class Engine;
class GameObject;
class ScrollBar;
class Text;
} // namespace engine

namespace game {

class Menu;
class MissionsList;

// What the main panel's buttons open (filled once the panels are built, which come after the
// main panel so that they are drawn over it).
struct MenuScreens {
    engine::GameObject* upgrades = nullptr;
    engine::GameObject* missions = nullptr;
    engine::GameObject* leaderBoard = nullptr;
    engine::GameObject* social = nullptr;
    engine::GameObject* shop = nullptr;
    engine::GameObject* quit = nullptr;
};

// The daily gift's label and bar on the main panel.
struct GiftBanner {
    engine::Text* text = nullptr;
    engine::ScrollBar* progress = nullptr;
};

// The main panel: balance, sound and quit buttons, title, daily gift banner, play and the row
// of buttons that open the other screens. Sets menu.mainPanel, coins, uMuteBtn and muteBtn.
GiftBanner buildMenuMainPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu, std::shared_ptr<const MenuScreens> screens);
// The upgrades: four power-ups with level bars and price buttons, and the ad-free mode. Sets
// the menu's bars and price labels and tnoAds; returns the (hidden) panel.
engine::GameObject* buildMenuUpgradesPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu);
// The missions: nine lines with the treasures' pictures; sets the list's labels and returns
// the (hidden) panel.
engine::GameObject* buildMenuMissionsPanel(engine::Engine& engine, engine::GameObject* canvas, MissionsList& list);
// The leader board: this device's ten best scores with their dates; returns the (hidden) panel.
engine::GameObject* buildMenuLeaderBoardPanel(engine::Engine& engine, engine::GameObject* canvas);
// The social panel with its not-signed-in notice; sets menu.fbWindow and fbNotLog.
engine::GameObject* buildMenuSocialPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu);
// The quit panel: quit, or close it and go back; sets menu.quitPanel.
engine::GameObject* buildMenuQuitPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu);

} // namespace game
