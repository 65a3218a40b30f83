#pragma once
// Lines up the visible child rects of its object in a row (left to right) or a column
// (top to bottom), each at its own sizeDelta, centred across the line. The children's
// anchors and positions are ignored while they are in the group.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LayoutGroup : public Component {
public:
    bool vertical = false;
    double spacing = 0.0;
    Vec4 padding{0.0}; // left, right, top, bottom in canvas units

    // The rect of a child of this size that comes after `used` units of earlier children
    // (sizes plus spacing) in a parent rect.
    Vec4 placeChild(const Vec4& parentRect, const Vec2& childSize, double used) const;
    const char* typeName() const override { return "LayoutGroup"; }
};

} // namespace engine
