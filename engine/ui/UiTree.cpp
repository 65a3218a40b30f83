/*
 * Turns the object trees under the canvases into one flat list of rects. Each canvas starts a
 * depth-first walk in which a parent is listed before its children and hands them the rect they
 * are placed in. Rects stay in canvas units during the walk and become window pixels only when
 * stored.
 */
#include "engine/ui/UiTree.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

Vec4 toWindow(const Vec4& r, double scale) { return r * scale; }

void visit(GameObject& o, const Vec4& rect, const Canvas* canvas, double scale, std::vector<UiElement>& out) {
    out.push_back(UiElement{&o, toWindow(rect, scale), scale, canvas});
    const LayoutGroup* group = o.getComponent<LayoutGroup>();
    // Under a disabled group the children are placed by their own RectTransform, as if there were
    // no group.
    if (group && !group->enabled()) group = nullptr;
    // Distance already taken along the group's axis. With spacing 10, children 100 and 50 wide are
    // placed at 0 and 110, leaving 170.
    double used = 0.0;
    for (Transform* ct : o.transform().children()) {
        GameObject& c = ct->gameObject();
        // This leaves out everything below the inactive child too.
        if (!c.activeSelf()) continue;
        // A nested canvas is drawn as a root of its own.
        if (c.getComponent<Canvas>()) continue;
        // A child without a RectTransform covers its parent's whole rect and takes no room in a
        // group.
        Vec4 r = rect;
        if (const RectTransform* rt = c.getComponent<RectTransform>()) {
            if (group) {
                r = group->placeChild(rect, rt->sizeDelta, used);
                used += (group->vertical ? rt->sizeDelta.y : rt->sizeDelta.x) + group->spacing;
            } else {
                r = rt->rectIn(rect);
            }
        }
        // Passes the unscaled rect on; passing the stored one would apply the scale again at every
        // level.
        visit(c, r, canvas, scale, out);
    }
}

} // namespace

std::vector<Canvas*> UiTree::canvases(Engine& engine) {
    std::vector<Canvas*> list;
    for (Canvas* c : engine.componentsOfType<Canvas>())
        if (c->isLive()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return list;
}

void UiTree::collect(Engine& engine, int screenW, int screenH, std::vector<UiElement>& out) {
    out.clear();
    for (Canvas* canvas : canvases(engine)) {
        const Vec2 size = canvas->canvasSize(screenW, screenH);
        const double scale = canvas->scaleFactor(screenW, screenH);
        visit(canvas->gameObject(), Vec4(0.0, 0.0, size.x, size.y), canvas, scale, out);
    }
}

Canvas* UiTree::canvasOf(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) return c;
    return nullptr;
}

} // namespace engine
