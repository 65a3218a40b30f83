/*
 * Turns the live UI into a flat list of triangles and texts that a renderer can draw in order.
 * build empties the list, takes the laid-out elements from UiTree bottom first, and adds each
 * object's image, scroll bar handle and text in that order, then the focus ring. Shapes share one
 * path: beginShape opens an item at the present end of the vertices, quad or radial appends
 * triangles, and the caller sets vertexCount from how far the vertices grew. coveringItem and
 * itemArea only read what has been added so far.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A point of a rect given as fractions (a, b) from its bottom-left corner, with the matching
// texture coordinate (uv: u0, v0 top-left, u1, v1 bottom-right).
UiVertex at(const Vec4& r, const Vec4& uv, double a, double b, const Vec4f& color) {
    UiVertex v;
    v.pos = Vec2f(static_cast<float>(r.x + a * r.z), static_cast<float>(r.y + b * r.w));
    // v falls as b rises, because positions count upwards and texture rows downwards: with uv (0,
    // 0, 1, 1), b = 0 gives v = 1 and b = 1 gives v = 0.
    v.uv = Vec2f(static_cast<float>(uv.x + a * (uv.z - uv.x)), static_cast<float>(uv.w - b * (uv.w - uv.y)));
    v.color = color;
    return v;
}

} // namespace

void UiDrawList::clear() {
    // Both lists must be emptied together, since shape items refer to vertices by index.
    vertices.clear();
    items.clear();
}

void UiDrawList::build(Engine& engine, int windowW, int windowH) {
    clear();
    std::vector<UiElement> elements;
    UiTree::collect(engine, windowW, windowH, elements);
    const UiFocus* focus = engine.findSystem<UiFocus>();
    // Only the button is taken from here. focused() does its own layout for the input's screen
    // size, while the ring below uses the rect laid out for this window.
    const Button* focused = focus ? focus->focused() : nullptr;
    for (const UiElement& e : elements) {
        const GameObject& o = *e.object;
        if (const Image* img = o.getComponent<Image>(); img && img->isLive()) {
            const Button* b = o.getComponent<Button>();
            addImage(*img, e.rect, b && b->isLive() ? b->tint() : Vec4f(1.0f));
        }
        if (const ScrollBar* bar = o.getComponent<ScrollBar>(); bar && bar->isLive())
            addRect(bar->handleRect(e.rect), bar->handleColor);
        if (const Text* t = o.getComponent<Text>(); t && t->isLive() && !t->text.empty() && t->color.w > 0.0f) {
            UiDrawItem item;
            item.kind = UiDrawItem::Kind::Text;
            item.text = t;
            item.rect = e.rect;
            item.scale = e.scale;
            items.push_back(std::move(item));
        }
    }
    // The keyboard focus: a bright ring with a dark rim around the focused button, on top.
    if (focused)
        for (const UiElement& e : elements)
            if (e.object == &focused->gameObject()) addFocusRing(e.rect, e.scale);
}

void UiDrawList::addFocusRing(const Vec4& r, double scale) {
    const double t = 5.0 * scale, gap = 4.0 * scale;
    auto ring = [&](double out, double width, const Vec4f& color) {
        const Vec4 o(r.x - out, r.y - out, r.z + 2 * out, r.w + 2 * out);
        addRect(Vec4(o.x, o.y, o.z, width), color);
        addRect(Vec4(o.x, o.y + o.w - width, o.z, width), color);
        // The side bars stop short of the top and bottom bars, so the translucent rim is not
        // blended twice at the corners.
        addRect(Vec4(o.x, o.y + width, width, o.w - 2 * width), color);
        addRect(Vec4(o.x + o.z - width, o.y + width, width, o.w - 2 * width), color);
    };
    // The rim goes first and is wider than the light ring on both sides. At scale 1 it spans 2 to
    // 11 pixels outside the rect and the ring then covers 4 to 9, which leaves 2 dark pixels on
    // either side of it.
    ring(gap + t + 2.0 * scale, t + 4.0 * scale, kFocusRimColor);
    ring(gap + t, t, kFocusRingColor);
}

UiDrawItem& UiDrawList::beginShape(const TexturePtr& texture) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Shape;
    item.texture = texture;
    item.firstVertex = static_cast<uint32_t>(vertices.size());
    items.push_back(std::move(item));
    // The reference points into items, so it holds only until the next item is added. Callers
    // append nothing but vertices while they use it.
    return items.back();
}

void UiDrawList::quad(const Vec4& r, const Vec4& uv, const Vec4f& color) {
    const UiVertex bl = at(r, uv, 0, 0, color), br = at(r, uv, 1, 0, color);
    const UiVertex tr = at(r, uv, 1, 1, color), tl = at(r, uv, 0, 1, color);
    // Two triangles that share the diagonal from bottom left to top right. coveringItem counts on
    // a rectangle having exactly these six vertices.
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

void UiDrawList::radial(const Vec4& r, const Vec4& uv, const Vec4f& color, double amount, bool clockwise) {
    const double end = amount * 2.0 * kPi;
    // Boundary of the rect (as a unit square) in the direction of an angle from the top.
    auto edge = [&](double t) {
        const double dx = (clockwise ? 1.0 : -1.0) * std::sin(t), dy = std::cos(t);
        // Dividing by the larger part pushes the direction out to the square's border: at 45
        // degrees clockwise both parts are about 0.71, which gives the corner (1, 1).
        const double m = std::max(std::fabs(dx), std::fabs(dy));
        return Vec2(0.5 + 0.5 * dx / m, 0.5 + 0.5 * dy / m);
    };
    std::vector<Vec2> rim{edge(0.0)};
    // The corners passed on the way: at 45, 135, 225 and 315 degrees.
    for (int k = 0; k < 4; ++k) {
        const double corner = (45.0 + 90.0 * k) * kPi / 180.0;
        // Without the corners a triangle would cut straight across them. A clockwise quarter has
        // the rim (0.5, 1), (1, 1), (1, 0.5), so two triangles that fill the top right quarter.
        if (corner < end) rim.push_back(edge(corner));
    }
    rim.push_back(edge(end));
    const UiVertex centre = at(r, uv, 0.5, 0.5, color);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        vertices.push_back(centre);
        vertices.push_back(at(r, uv, rim[i].x, rim[i].y, color));
        vertices.push_back(at(r, uv, rim[i + 1].x, rim[i + 1].y, color));
    }
}

void UiDrawList::addImage(const Image& image, const Vec4& rect, const Vec4f& tint) {
    const Vec4f color = image.color * tint;
    if (color.w <= 0.0f) return;
    Vec4 r = image.drawRect(rect);
    if (r.z <= 0.0 || r.w <= 0.0) return;
    const double f = image.filled ? image.fillAmount() : 1.0;
    // These early returns come before beginShape, so an image with nothing to show leaves no empty
    // item behind.
    if (f <= 0.0) return;
    Vec4 uv = image.sprite.uvRect();
    UiDrawItem& item = beginShape(image.sprite.texture);
    if (f >= 1.0) {
        quad(r, uv, color);
    } else if (image.fillMethod == FillMethod::Horizontal) {
        // From the left edge.
        r.z *= f;
        // The texture is cut along with the rect, not squeezed into it: at f = 0.25 a 200 pixel
        // wide image draws 50 pixels with the left quarter of its sprite.
        uv.z = uv.x + (uv.z - uv.x) * f;
        quad(r, uv, color);
    } else if (image.fillMethod == FillMethod::Vertical) {
        // From the bottom edge (v counts from the top row).
        r.w *= f;
        // The top of the texture range moves, as the bottom edge stays put: for v from 0 to 1 and
        // f = 0.25 it becomes 0.75, the lowest quarter.
        uv.y = uv.w - (uv.w - uv.y) * f;
        quad(r, uv, color);
    } else {
        radial(r, uv, color, f, image.fillClockwise);
    }
    item.vertexCount = static_cast<uint32_t>(vertices.size()) - item.firstVertex;
}

void UiDrawList::addRect(const Vec4& rect, const Vec4f& color) {
    if (color.w <= 0.0f || rect.z <= 0.0 || rect.w <= 0.0) return;
    UiDrawItem& item = beginShape(nullptr);
    quad(rect, Vec4(0.0, 0.0, 1.0, 1.0), color);
    item.vertexCount = static_cast<uint32_t>(vertices.size()) - item.firstVertex;
}

size_t UiDrawList::coveringItem(int windowW, int windowH, float minAlpha) const {
    // Runs from the last item down to 0. The decrement sits in the test because the unsigned index
    // cannot go below zero.
    for (size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& item = items[i];
        if (item.kind != UiDrawItem::Kind::Shape || item.texture || item.vertexCount != 6) continue;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool opaque = true;
        for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
            const UiVertex& p = vertices[v];
            opaque = opaque && p.color.w >= minAlpha;
            x0 = std::min(x0, p.pos.x);
            y0 = std::min(y0, p.pos.y);
            x1 = std::max(x1, p.pos.x);
            y1 = std::max(y1, p.pos.y);
        }
        if (!opaque || x0 > 0.0f || y0 > 0.0f || x1 < float(windowW) || y1 < float(windowH)) continue;
        // Two triangles over their bounding box, corner to corner (not turned or cut).
        bool corners = true;
        for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
            const UiVertex& p = vertices[v];
            // Exact comparison works here, since the bounds were copied from these same vertices.
            corners = corners && (p.pos.x == x0 || p.pos.x == x1) && (p.pos.y == y0 || p.pos.y == y1);
        }
        // Vertices on the corners could still form flat triangles, so the area must match the box
        // to one part in a thousand.
        if (corners && std::abs(itemArea(item) - double(x1 - x0) * double(y1 - y0)) < 1e-3 * double(x1 - x0) * double(y1 - y0))
            return i;
    }
    return items.size();
}

double UiDrawList::itemArea(const UiDrawItem& item) const {
    double area = 0.0;
    // The end is clamped to the vertices present, and the loop skips an incomplete last triangle.
    const size_t end = std::min<size_t>(size_t(item.firstVertex) + item.vertexCount, vertices.size());
    for (size_t i = item.firstVertex; i + 3 <= end; i += 3) {
        const Vec2 a(vertices[i].pos), b(vertices[i + 1].pos), c(vertices[i + 2].pos);
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return area;
}

} // namespace engine
