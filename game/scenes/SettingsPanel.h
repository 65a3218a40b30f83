#pragma once
// The settings panel, the same in the menu and in the run: music and effects volumes,
// fullscreen, reduced motion, larger text, a back button and a hint line for the device used
// last. Built hidden over everything already on the canvas.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

class SettingsMenu;

// Names of the panel's buttons (tests and input files press them by name).
namespace settingsButton {
inline constexpr const char* musicDown = "MusicDownButton";
inline constexpr const char* musicUp = "MusicUpButton";
inline constexpr const char* effectsDown = "EffectsDownButton";
inline constexpr const char* effectsUp = "EffectsUpButton";
inline constexpr const char* fullscreen = "FullscreenButton";
inline constexpr const char* reducedMotion = "ReducedMotionButton";
inline constexpr const char* largeText = "LargeTextButton";
// Brings the guided start back for the next run.
inline constexpr const char* replayGuide = "ReplayGuideButton";
inline constexpr const char* back = "SettingsBackButton";
// The buttons that open it on the menu and on the pause panel.
inline constexpr const char* openFromMenu = "SettingsButton";
inline constexpr const char* openFromPause = "PauseSettingsButton";
} // namespace settingsButton

// Builds the (hidden) panel on the canvas and returns its controller.
SettingsMenu* buildSettingsPanel(engine::Engine& engine, engine::GameObject* canvas);
// The gear on the menu's main panel (beside play) that opens the panel.
engine::GameObject* addMenuSettingsButton(engine::Engine& engine, engine::GameObject* mainPanel, SettingsMenu& settings);
// The pause panel's settings button, at the bottom of its card.
engine::GameObject* addPauseSettingsButton(engine::Engine& engine, engine::GameObject* pauseCard, SettingsMenu& settings);

} // namespace game
