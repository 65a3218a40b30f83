#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// The rect of an object (with or without a RectTransform) in canvas units.
Vec4 layoutRect(const GameObject& o, const Vec2& canvasSize);

// The rect the parent gives to o's children, and o's parent object (null at the top).
Vec4 parentRectOf(const GameObject& o, const Vec2& canvasSize, const GameObject** parentOut) {
    Transform* p = o.transform().parent();
    *parentOut = p ? &p->gameObject() : nullptr;
    if (!p) return Vec4(0.0, 0.0, canvasSize.x, canvasSize.y);
    return layoutRect(p->gameObject(), canvasSize);
}

Vec4 layoutRect(const GameObject& o, const Vec2& canvasSize) {
    // A canvas fills the screen, whatever its own rect says.
    if (o.getComponent<Canvas>()) return Vec4(0.0, 0.0, canvasSize.x, canvasSize.y);
    const GameObject* parent = nullptr;
    const Vec4 parentRect = parentRectOf(o, canvasSize, &parent);
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) return parentRect;
    const LayoutGroup* group = parent ? parent->getComponent<LayoutGroup>() : nullptr;
    if (!group || !group->enabled()) return rt->rectIn(parentRect);
    // In a layout group: after the visible rects that come before this one.
    double used = 0.0;
    for (const Transform* sibling : parent->transform().children()) {
        const GameObject& s = sibling->gameObject();
        if (&s == &o) break;
        const RectTransform* srt = s.getComponent<RectTransform>();
        if (!s.activeSelf() || !srt) continue;
        used += (group->vertical ? srt->sizeDelta.y : srt->sizeDelta.x) + group->spacing;
    }
    return group->placeChild(parentRect, rt->sizeDelta, used);
}

} // namespace

Vec4 RectTransform::rectIn(const Vec4& parent) const {
    const Vec2 origin(parent.x, parent.y);
    const Vec2 extent(parent.z, parent.w);
    const Vec2 lo = origin + anchorMin * extent;
    const Vec2 hi = origin + anchorMax * extent;
    const Vec2 size = (hi - lo) + sizeDelta;
    // The pivot sits at its share of the anchor span, moved by anchoredPosition.
    const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    const Vec2 corner = pivotPoint - size * pivot;
    return Vec4(corner.x, corner.y, size.x, size.y);
}

Vec4 RectTransform::rectInCanvas(const Vec2& canvasSize) const { return layoutRect(gameObject(), canvasSize); }

Vec4 RectTransform::objectRect(const GameObject& object, const Vec2& canvasSize) { return layoutRect(object, canvasSize); }

void RectTransform::setAnchored(const Vec2& anchor, const Vec2& position, const Vec2& size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::setStretched(const Vec2& min, const Vec2& max, const Vec2& inset) {
    anchorMin = min;
    anchorMax = max;
    pivot = Vec2(0.5, 0.5);
    anchoredPosition = Vec2(0.0);
    sizeDelta = -2.0 * inset;
}

void RectTransform::describe(nlohmann::json& out) const {
    out["anchorMin"] = {anchorMin.x, anchorMin.y};
    out["anchorMax"] = {anchorMax.x, anchorMax.y};
    out["anchoredPosition"] = {anchoredPosition.x, anchoredPosition.y};
    out["sizeDelta"] = {sizeDelta.x, sizeDelta.y};
}

} // namespace engine
