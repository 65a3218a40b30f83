/*
 * Places a scroll bar's handle from its size and value, both clamped to 0..1 for drawing but
 * reported raw.
 */
#include "engine/ui/ScrollBar.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

Vec4 ScrollBar::handleRect(const Vec4& bar) const {
    const double s = std::clamp(size, 0.0, 1.0);
    const double v = std::clamp(value, 0.0, 1.0);
    if (vertical) {
        // With bar.w 200, size 0.25 and value 1, the handle is 50 high and starts 150 up.
        const double h = bar.w * s;
        return Vec4(bar.x, bar.y + (bar.w - h) * v, bar.z, h);
    }
    const double w = bar.z * s;
    return Vec4(bar.x + (bar.z - w) * v, bar.y, w, bar.w);
}

void ScrollBar::describe(nlohmann::json& out) const {
    out["value"] = value;
    out["size"] = size;
}

} // namespace engine
