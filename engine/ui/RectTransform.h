#pragma once
// A rectangle anchored in its parent's rectangle (or the canvas). Anchors and pivot are
// fractions 0..1 of the parent (0,0 bottom-left). With anchorMin == anchorMax the size is
// sizeDelta; otherwise the rect stretches between the anchors, grown by sizeDelta.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5, 0.5};
    Vec2 anchorMax{0.5, 0.5};
    Vec2 pivot{0.5, 0.5};
    Vec2 anchoredPosition{0.0};
    Vec2 sizeDelta{100.0, 100.0};

    // Rectangle in canvas units (x, y of the bottom-left corner, width, height) for a
    // canvas of this size. The parent rect is the nearest ancestor RectTransform's rect,
    // or the whole canvas.
    Vec4 rectInCanvas(const Vec2& canvasSize) const;
    // The rect of any object under a canvas, in canvas units: its RectTransform's rect, or
    // its parent's rect when it has none.
    static Vec4 objectRect(const GameObject& object, const Vec2& canvasSize);
    // This rect inside a given parent rect (both x, y, width, height).
    Vec4 rectIn(const Vec4& parentRect) const;
    // Convenience setters.
    void setAnchored(const Vec2& anchor, const Vec2& position, const Vec2& size);
    void setStretched(const Vec2& min, const Vec2& max, const Vec2& inset = Vec2(0.0));
    const char* typeName() const override { return "RectTransform"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace engine
