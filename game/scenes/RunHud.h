#pragma once
// The run's HUD canvas: coins, distance score, lamps, pause button, the power-up column and the
// revive, game-over and pause panels. One builder per panel (ReviveOffer.cpp,
// GameOverPanel.cpp, PausePanel.cpp), the layout values at the top of each file.
namespace engine {
class Button;
class Engine;
class GameObject;
} // namespace engine

namespace game {

class GameControll;

// Names of the run's buttons (tests, input files and the bot press them by name).
namespace runButton {
inline constexpr const char* pause = "PauseButton";
inline constexpr const char* reviveLamp = "SaveLifeButton";
inline constexpr const char* reviveVideo = "ReviveVideoButton";
inline constexpr const char* restart = "RestartButton";
inline constexpr const char* menu = "MenuButton";
inline constexpr const char* videoCoins = "VideoCoinsButton";
inline constexpr const char* videoLives = "VideoLivesButton";
inline constexpr const char* resume = "ContinueButton";
inline constexpr const char* pauseRestart = "PauseRestartButton";
inline constexpr const char* pauseMenu = "PauseMenuButton";
} // namespace runButton

// The objects of the run's HUD that other builders of the "main" scene attach to.
struct RunHud {
    engine::GameObject* canvas = nullptr;   // the run's canvas (720x1280 portrait reference)
    GameControll* control = nullptr;        // the run's HUD and life-cycle controller
    engine::GameObject* pausePanel = nullptr;
    engine::Button* pauseButton = nullptr;  // on the control panel; opens the pause panel
};

// Builds the run's canvas, its top bar and the controller. The power-up column is added by
// buildPowerUpColumn into the space the layout keeps free for it (see kPowerUpColumn* in
// PowerUpColumn.cpp); the panels come after it with buildRunPanels, so that they lie above it.
RunHud buildRunHud(engine::Engine& engine);
// Builds the revive offer, the game-over panel and the pause panel (hidden) on the HUD and
// hands them, with the power-up column, to the controller.
void buildRunPanels(engine::Engine& engine, RunHud& hud, engine::GameObject* powerColumn);

// One builder per panel; each returns the panel (hidden) and fills in its controller fields.
engine::GameObject* buildReviveOffer(engine::Engine& engine, engine::GameObject* canvas, GameControll& control);
engine::GameObject* buildGameOverPanel(engine::Engine& engine, engine::GameObject* canvas, GameControll& control);
engine::GameObject* buildPausePanel(engine::Engine& engine, engine::GameObject* canvas, GameControll& control);

} // namespace game
