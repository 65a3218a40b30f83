#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

double Canvas::scaleFactor(int screenW, int screenH) const {
    const double w = std::max(1, screenW);
    const double h = std::max(1, screenH);
    const double rw = referenceResolution.x > 0.0 ? referenceResolution.x : 1.0;
    const double rh = referenceResolution.y > 0.0 ? referenceResolution.y : 1.0;
    // The smaller ratio keeps the whole reference rectangle on the screen.
    return std::min(w / rw, h / rh);
}

Vec2 Canvas::canvasSize(int screenW, int screenH) const {
    const double s = scaleFactor(screenW, screenH);
    return Vec2(std::max(1, screenW) / s, std::max(1, screenH) / s);
}

} // namespace engine
