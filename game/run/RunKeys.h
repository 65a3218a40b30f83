#pragma once
// The desktop's pause: P and Escape (and a gamepad's Start) pause the run (as the pause button does) and resume it (as
// the pause panel's continue button does); the run also pauses itself when the window loses
// the focus or is minimised, and stays paused until the player resumes. Only a running hero is
// paused: the revive offer and the game-over panel have their own buttons.
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
class Button;
class GameObject;
enum class AppEvent;
} // namespace engine

namespace game {

class GameControll;
class SettingsMenu;

class RunKeys : public engine::Component {
public:
    GameControll* control = nullptr;
    // The pause button (on the run's control panel) and the pause panel with its continue button.
    engine::Button* pauseButton = nullptr;
    engine::GameObject* pausePanel = nullptr;
    engine::Button* continueButton = nullptr;
    // The settings panel over the pause panel: while it is up, it answers the keys itself.
    SettingsMenu* settings = nullptr;

    void onStart() override;
    void onUpdate() override;
    void onDestroyed() override;
    const char* typeName() const override { return "RunKeys"; }

private:
    void pauseIfRunning();
    void onAppEvent(engine::AppEvent e);
    uint64_t token_ = 0;
    bool subscribed_ = false;
};

} // namespace game
