#pragma once
// The settings panel's controller: music and effects volumes in steps, fullscreen, reduced
// motion and larger text, each saved at once and shown on the panel every frame. Back (Escape,
// a gamepad's east button) or its back button closes it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class SettingsMenu : public engine::Component {
public:
    // The panel it shows and hides (its own object's root panel, set in the scene).
    engine::GameObject* panel = nullptr;
    // The volumes' labels and bars.
    engine::Text* musicValue = nullptr;
    engine::Text* effectsValue = nullptr;
    engine::Image* musicBar = nullptr;
    engine::Image* effectsBar = nullptr;
    // The fullscreen switch (null where the device has no fullscreen).
    engine::GameObject* fullscreenButton = nullptr;
    // The captions of the three switches.
    engine::Text* fullscreenState = nullptr;
    engine::Text* reducedMotionState = nullptr;
    engine::Text* largeTextState = nullptr;

    // Button operations.
    void Open();
    void Close();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleFullscreen();
    void ToggleReducedMotion();
    void ToggleLargeText();
    // True while the panel is up.
    bool isOpen() const;
    // True while back (Escape, the pad's east button) is the panel's: while it is up, and
    // after back closed it until back is let go.
    bool takesBack();

    void onUpdate() override;
    const char* typeName() const override { return "SettingsMenu"; }

private:
    // Shows the saved values on the panel.
    void refresh();
    // The frame in which the panel opened: the press that opened it is no back press.
    int64_t openedFrame_ = -1;
    // Back closed the panel and has not been let go since.
    bool closedByBack_ = false;
};

} // namespace game
