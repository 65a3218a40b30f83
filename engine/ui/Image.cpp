/*
 * Works out how much of an image is filled and where its sprite lands, and reports its state as
 * JSON.
 */
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(double f) {
    // NaN would poison the drawing; treat it as empty.
    if (std::isnan(f)) f = 0.0;
    // std::clamp would let a NaN through, since its comparisons are all false.
    fillAmount_ = std::clamp(f, 0.0, 1.0);
}

Vec4 Image::drawRect(const Vec4& rect) const {
    if (!preserveAspect || !sprite.texture) return rect;
    // A sprite rect without a positive width or height falls back to the texture's own.
    const double sw = sprite.rect.z > 0.0 ? sprite.rect.z : sprite.texture->width;
    const double sh = sprite.rect.w > 0.0 ? sprite.rect.w : sprite.texture->height;
    if (sw <= 0.0 || sh <= 0.0 || rect.z <= 0.0 || rect.w <= 0.0) return rect;
    // The smaller ratio fits both sides: a 200x100 sprite in a 100x100 rect gets scale 0.5, so
    // 100x50, moved 25 along y to centre it.
    const double scale = std::min(rect.z / sw, rect.w / sh);
    const double w = sw * scale, h = sh * scale;
    return Vec4(rect.x + (rect.z - w) * 0.5, rect.y + (rect.w - h) * 0.5, w, h);
}

void Image::describe(nlohmann::json& out) const {
    out["color"] = {color.x, color.y, color.z, color.w};
    if (sprite.texture) out["sprite"] = sprite.texture->name;
    if (filled) {
        out["fillAmount"] = fillAmount_;
        out["fillMethod"] = fillMethod == FillMethod::Horizontal ? "horizontal"
                            : fillMethod == FillMethod::Vertical ? "vertical"
                                                                 : "radial";
    }
}

} // namespace engine
