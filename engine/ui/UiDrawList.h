#pragma once
// What the UI looks like this frame, as data for a renderer: coloured, textured triangles in
// window pixels (y up) and texts to lay out, in drawing order.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class Image;
class Text;

struct UiVertex {
    Vec2f pos;   // window pixels, y up
    Vec2f uv;    // texture coordinates of the item's texture (v from the top row)
    Vec4f color; // straight alpha
};

struct UiDrawItem {
    enum class Kind { Shape, Text };
    Kind kind = Kind::Shape;
    TexturePtr texture;           // shapes: null = plain colour
    uint32_t firstVertex = 0;     // shapes: triangles in vertices[first, first + count)
    uint32_t vertexCount = 0;
    const Text* text = nullptr;   // texts: laid out by the renderer in rect
    Vec4 rect{0.0};
    double scale = 1.0;           // window pixels per canvas unit
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiDrawItem> items;

    // Rebuilds the list from the engine's live canvases for a window of this size.
    void build(Engine& engine, int windowW, int windowH);
    void clear();
    // Adds an image (its sprite, colour and fill) over a rect, colour multiplied by tint.
    void addImage(const Image& image, const Vec4& rect, const Vec4f& tint);
    // Adds a plain rectangle.
    void addRect(const Vec4& rect, const Vec4f& color);
    // Adds the keyboard focus ring around a rect (window pixels; scale: pixels per canvas unit).
    void addFocusRing(const Vec4& rect, double scale);
    // The focus ring's colours: a light line with a dark rim, readable on any panel.
    static inline const Vec4f kFocusRingColor{1.0f, 0.97f, 0.55f, 1.0f};
    static inline const Vec4f kFocusRimColor{0.10f, 0.06f, 0.02f, 0.75f};
    // The last item that hides the whole window: a plain, fully opaque rectangle over all of
    // it. Nothing drawn before it shows (the world included); items.size() when there is none.
    // With minAlpha below 1, the last plain rectangle over all of it at least that opaque (a
    // veil that dims everything under it).
    size_t coveringItem(int windowW, int windowH, float minAlpha = 1.0f) const;
    // Sum of the areas of the triangles of one item (tests and fill checks).
    double itemArea(const UiDrawItem& item) const;

private:
    UiDrawItem& beginShape(const TexturePtr& texture);
    void quad(const Vec4& rect, const Vec4& uv, const Vec4f& color);
    void radial(const Vec4& rect, const Vec4& uv, const Vec4f& color, double amount, bool clockwise);
};

} // namespace engine
