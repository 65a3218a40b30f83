/*
 * Turns key, gamepad and window events into presses of the on-screen pause and continue buttons,
 * so a key has the same effect as the button. Polled input can pause or resume, while the window
 * events, subscribed from start to destruction, can only pause.
 */
#include "game/run/RunKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/menu/SettingsMenu.h"
#include "game/run/GameControll.h"

namespace game {

void RunKeys::onStart() {
    token_ = engine().appEvents.subscribe([this](engine::AppEvent e) { onAppEvent(e); });
    subscribed_ = true;
}

void RunKeys::onDestroyed() {
    // A component destroyed before its start holds no token, so there is nothing to unsubscribe.
    if (subscribed_) engine().appEvents.unsubscribe(token_);
    subscribed_ = false;
}

void RunKeys::onAppEvent(engine::AppEvent e) {
    if (e == engine::AppEvent::FocusLost || e == engine::AppEvent::Minimized) pauseIfRunning();
}

void RunKeys::pauseIfRunning() {
    if (GameControll::pause || !pauseButton || !pauseButton->isLive() || !pauseButton->interactable) return;
    pauseButton->press();
}

void RunKeys::onUpdate() {
    const engine::Input& in = input();
    if (settings && settings->takesBack()) return;
    // The pad's Start pauses and resumes; its east button (back) only resumes.
    const bool start = in.gamepad().pressed(engine::PadButton::Start), back = in.gamepad().pressed(engine::PadButton::East);
    if (!in.keyPressed(engine::Key::P) && !in.keyPressed(engine::Key::Escape) && !start && !back) return;
    // Only one branch runs, so a single press cannot resume and pause again in the same update.
    // East alone with no panel up does nothing; East together with P still pauses.
    if (pausePanel && pausePanel->activeInHierarchy() && continueButton && continueButton->isLive())
        continueButton->press();
    else if (!back || in.keyPressed(engine::Key::P) || in.keyPressed(engine::Key::Escape) || start)
        pauseIfRunning();
}

} // namespace game
