#pragma once
// The UI model: a canvas with a portrait reference resolution, anchored rectangles, texts,
// images with fill, buttons bound to operations and scroll bars. Panels are plain objects
// with a RectTransform, shown and hidden with setActive. Drawn by the platform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <functional>
#include <string>

namespace engine {

// Root of a UI tree. Units are reference pixels; the canvas scales to the screen so that
// the reference size fits (matching width or height, whichever keeps it inside).
class Canvas : public Component {
public:
    Vec2 referenceResolution{720.0, 1280.0};
    int sortOrder = 0; // higher canvases draw on top and get input first
    // Canvas size in reference units for a screen of w x h pixels, and pixels per unit.
    Vec2 canvasSize(int screenW, int screenH) const;
    double scaleFactor(int screenW, int screenH) const;
    const char* typeName() const override { return "Canvas"; }
};

// A rectangle anchored in its parent's rectangle (or the canvas). Anchors and pivot are
// fractions 0..1 of the parent (0,0 bottom-left). With anchorMin == anchorMax the size is
// sizeDelta; otherwise the rect stretches between the anchors, grown by sizeDelta.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5, 0.5};
    Vec2 anchorMax{0.5, 0.5};
    Vec2 pivot{0.5, 0.5};
    Vec2 anchoredPosition{0.0};
    Vec2 sizeDelta{100.0, 100.0};

    // Rectangle in canvas units (x, y of the bottom-left corner, width, height) for a
    // canvas of this size.
    Vec4 rectInCanvas(const Vec2& canvasSize) const;
    // Convenience setters.
    void setAnchored(const Vec2& anchor, const Vec2& position, const Vec2& size);
    void setStretched(const Vec2& min, const Vec2& max, const Vec2& inset = Vec2(0.0));
    const char* typeName() const override { return "RectTransform"; }
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Vec4f color{1.0f};
    double fontSize = 32.0; // reference units
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    Vec4f outlineColor{0.0f, 0.0f, 0.0f, 0.6f}; // alpha 0: no outline
    const char* typeName() const override { return "Text"; }
    void describe(nlohmann::json& out) const override;
};

// A picture: a rectangle of a texture (pixels, origin top-left), with pixels per unit and
// a pivot.
struct Sprite {
    TexturePtr texture;
    Vec4 rect{0.0};        // x, y, width, height in texture pixels
    double pixelsPerUnit = 100.0;
    Vec2 pivot{0.5, 0.5};
    // A sprite covering a whole texture.
    static Sprite whole(TexturePtr t, double pixelsPerUnit = 100.0);
};

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    Sprite sprite;           // no texture: a plain rectangle of the colour
    Vec4f color{1.0f};
    bool filled = false;     // draw only fillAmount of the picture
    FillMethod fillMethod = FillMethod::Radial;
    bool fillClockwise = true;
    bool raycastTarget = true;
    double fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(double f);
    const char* typeName() const override { return "Image"; }
    void describe(nlohmann::json& out) const override;

private:
    double fillAmount_ = 1.0;
};

// Pressed by a click or touch released inside its rectangle (the topmost visible button
// under the pointer wins), or by name from tests and scripts.
class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
    // True while the pointer that went down on it is held (for pressed feedback).
    bool pressedVisual = false;
    void press();
    const char* typeName() const override { return "Button"; }
};

class ScrollBar : public Component {
public:
    double value = 0.0; // 0..1 position of the handle
    double size = 0.2;  // 0..1 handle size
    bool vertical = true;
    const char* typeName() const override { return "ScrollBar"; }
};

class Ui {
public:
    // Presses the live button on the object of this name. False when there is none.
    static bool pressButton(Engine& engine, const std::string& objectName);
    // Routes this frame's pointer to the buttons (called by the UI system each frame).
    static void processPointer(Engine& engine);
    // The text of the live Text on the object of this name, or empty.
    static std::string textOf(Engine& engine, const std::string& objectName);
    // True when the pointer is over a live button or image that takes input (so the run's
    // swipe code can ignore it if it wants).
    static bool pointerOverUi(Engine& engine);
};

} // namespace engine
