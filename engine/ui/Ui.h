#pragma once
// The UI model: a canvas with a portrait reference resolution, anchored rectangles, texts,
// images with fill, buttons bound to operations and scroll bars. Panels are plain objects
// with a RectTransform, shown and hidden with setActive. Drawn by the platform.
//
// Pointer rule: a button is pressed when the primary pointer goes down on it and is released
// on it again. What is "on it" is decided by the topmost element under the pointer that takes
// input (a live Button, or a live Image with raycastTarget): later siblings and children are
// above earlier ones, higher Canvas::sortOrder above lower. The press goes to the nearest
// Button on that element or its ancestors, if it is interactable; an image without a button
// (a panel's background) blocks what lies below it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"

#include <functional>
#include <string>

namespace engine {

class Ui {
public:
    // Presses the live button on the object of this name. False when there is none (or it is
    // not interactable).
    static bool pressButton(Engine& engine, const std::string& objectName);
    // Routes this frame's pointer to the buttons (called by the UI system each frame; a second
    // call in the same frame does nothing).
    static void processPointer(Engine& engine);
    // Keyboard focus navigation (called by the UI system each frame; a second call in the same
    // frame does nothing): arrows and Tab move the focus among the focusable buttons of the
    // topmost panel, Enter and Space press the focused one. See UiFocus.
    static void processKeys(Engine& engine);
    // True when the topmost panel has buttons the keyboard can reach, so arrows and Enter
    // belong to the UI this frame.
    static bool keyboardNavigating(Engine& engine);
    // The text of the live Text on the object of this name, or empty.
    static std::string textOf(Engine& engine, const std::string& objectName);
    // True when the pointer is over a live button or image that takes input (so the run's
    // swipe code can ignore it if it wants).
    static bool pointerOverUi(Engine& engine);
    // The interactable button a press at this point (window pixels, y up) would go to, or null.
    static Button* buttonAt(Engine& engine, const Vec2& point);
    // The window rect (pixels, y up) of an object under a canvas, laid out for the current
    // screen size; false when the object is under no canvas.
    static bool screenRectOf(Engine& engine, const GameObject& object, Vec4& rect);
};

} // namespace engine
