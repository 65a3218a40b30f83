#pragma once
// Input of the current frame: the primary pointer, touches, held keys and the screen size.
// Platforms (and scripts) feed events; the game reads the state.
#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0};      // pixels, y up
    Vec2 deltaPosition{0.0}; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Left, Right, Up, Down, W, A, S, D, P, F11, Space, Enter, Tab, Count };

// The kind of device the player used last: what the screen's button hints speak of.
enum class InputDevice { Pointer, Keys, Gamepad };

// "Escape", "Left", ... for input files; Key::Count when the name is unknown.
Key keyFromName(const std::string& name);
const char* keyName(Key k);

class Input {
public:
    // ---- Reading ----
    // The primary pointer went down in this frame / is down / went up in this frame.
    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    // Position in pixels, origin bottom-left, y up.
    Vec2 pointerPosition() const { return pointer_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool keyHeld(Key k) const { return held(k); }
    bool keyPressed(Key k) const;
    // The gamepads, seen as one pad.
    const Gamepad& gamepad() const { return pad_; }
    // Back (Escape, or the pad's east button) went down this frame / is held.
    bool backPressed() const { return keyPressed(Key::Escape) || pad_.pressed(PadButton::East); }
    bool backHeld() const { return keyHeld(Key::Escape) || pad_.held(PadButton::East); }
    // The device of the latest press: a finger or the mouse, a key, or the pad. Synthetic
    // presses (keys as swipes, a bot) do not change it.
    InputDevice lastDevice() const { return lastDevice_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // ---- Feeding ----
    // Clears the edges of the last frame; ended touches go, the others become stationary.
    void beginFrame();
    void pointerDown(const Vec2& p);
    // A press made by the game's own code (keys as swipes, a bot): the run reads it like a
    // finger, the UI never takes it as a press on a button.
    void syntheticPointerDown(const Vec2& p);
    // The press now held (or just released) was made by syntheticPointerDown.
    bool pointerSynthetic() const { return synthetic_; }
    void pointerMove(const Vec2& p);
    void pointerUp(const Vec2& p);
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    void touchCanceled(int id, const Vec2& p);
    void keyDown(Key k);
    void keyUp(Key k);
    void padButtonDown(PadButton b);
    void padButtonUp(PadButton b);
    void padAxis(PadAxis a, double value);
    void padAdded() { pad_.added(); }
    void padRemoved() { pad_.removed(); }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Lets go of everything (focus loss).
    void releaseAll();

private:
    bool held(Key k) const { return keys_.count(k) > 0; }
    Touch* findTouch(int id);

    bool pressed_ = false, held_ = false, released_ = false;
    bool synthetic_ = false;
    Vec2 pointer_{0.0};
    std::vector<Touch> touches_;
    std::set<Key> keys_;
    std::set<Key> keysPressed_;
    int width_ = 540, height_ = 960;
    Gamepad pad_;
    InputDevice lastDevice_ = InputDevice::Pointer;
};

} // namespace engine
