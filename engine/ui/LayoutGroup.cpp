#include "engine/ui/LayoutGroup.h"

namespace engine {

Vec4 LayoutGroup::placeChild(const Vec4& parent, const Vec2& size, double used) const {
    const double left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    if (vertical) {
        // Top to bottom, centred across the column.
        const double innerW = parent.z - left - right;
        const double x = parent.x + left + (innerW - size.x) * 0.5;
        const double y = parent.y + parent.w - top - used - size.y;
        return Vec4(x, y, size.x, size.y);
    }
    // Left to right, centred across the row.
    const double innerH = parent.w - top - bottom;
    const double x = parent.x + left + used;
    const double y = parent.y + bottom + (innerH - size.y) * 0.5;
    return Vec4(x, y, size.x, size.y);
}

} // namespace engine
