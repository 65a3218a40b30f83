/*
 * Controls a settings panel by polling. The button operations write straight to PlayerSettings and
 * touch no label; refresh() copies the current values to the panel on opening and in each update
 * while it is up. openedFrame_ and closedByBack_ keep one press of back from counting twice, once
 * for this panel and once for whatever else listens to it.
 */
#include "game/menu/SettingsMenu.h"

#include "engine/core/DeviceFeatures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/WindowMode.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/services/PlayerSettings.h"

#include <string>

namespace game {
namespace {
const char* onOff(bool on) { return on ? "ON" : "OFF"; }
} // namespace

void SettingsMenu::Open() {
    if (!panel) return;
    panel->setActive(true);
    openedFrame_ = time().frameCount;
    refresh();
}

void SettingsMenu::Close() {
    if (panel) panel->setActive(false);
}

bool SettingsMenu::isOpen() const { return panel && panel->activeInHierarchy(); }

bool SettingsMenu::takesBack() {
    // The latch is dropped lazily, when a caller asks. Back pressed on the panel closes it, yet
    // this stays true until a call finds the key up, so the same press cannot also act on the menu
    // behind.
    if (closedByBack_ && !input().backHeld()) closedByBack_ = false;
    return isOpen() || closedByBack_;
}

void SettingsMenu::MusicDown() { PlayerSettings::setMusicPercent(PlayerSettings::musicPercent() - PlayerSettings::volumeStep); }
void SettingsMenu::MusicUp() { PlayerSettings::setMusicPercent(PlayerSettings::musicPercent() + PlayerSettings::volumeStep); }
void SettingsMenu::EffectsDown() { PlayerSettings::setEffectsPercent(PlayerSettings::effectsPercent() - PlayerSettings::volumeStep); }
void SettingsMenu::EffectsUp() { PlayerSettings::setEffectsPercent(PlayerSettings::effectsPercent() + PlayerSettings::volumeStep); }

void SettingsMenu::ToggleFullscreen() {
    PlayerSettings::setFullscreen(engine(), !engine().system<engine::WindowMode>().wanted());
}

void SettingsMenu::ToggleReducedMotion() { PlayerSettings::setReducedMotion(!PlayerSettings::reducedMotion()); }

void SettingsMenu::ToggleLargeText() { PlayerSettings::setLargeText(engine(), !PlayerSettings::largeText()); }

void SettingsMenu::refresh() {
    const int music = PlayerSettings::musicPercent(), effects = PlayerSettings::effectsPercent();
    if (musicValue) musicValue->text = std::to_string(music) + "%";
    if (effectsValue) effectsValue->text = std::to_string(effects) + "%";
    // Dividing by 100.0 keeps the fraction: 55 gives 0.55, where integer division would give 0.
    if (musicBar) musicBar->setFillAmount(music / 100.0);
    if (effectsBar) effectsBar->setFillAmount(effects / 100.0);
    // The window's own state: F11 may have changed it since the choice was saved.
    if (fullscreenState) fullscreenState->text = onOff(engine().system<engine::WindowMode>().wanted());
    if (reducedMotionState) reducedMotionState->text = onOff(PlayerSettings::reducedMotion());
    if (largeTextState) largeTextState->text = onOff(PlayerSettings::largeText());
}

void SettingsMenu::onUpdate() {
    if (!isOpen()) return;
    // The panel may open earlier in this very frame by a press that also reads as back; without
    // the frame test it would close at once.
    if (input().backPressed() && time().frameCount != openedFrame_) {
        Close();
        // From here isOpen() is false, so only this flag still claims the held key.
        closedByBack_ = true;
        return;
    }
    refresh();
    // Where the switch is, for a platform that must act inside the tap itself (a browser).
    engine::Vec4 rect(0.0);
    if (fullscreenButton && fullscreenButton->activeInHierarchy() && engine::Ui::screenRectOf(engine(), *fullscreenButton, rect))
        engine().system<engine::DeviceFeatures>().showFullscreenSwitch(rect);
}

} // namespace game
