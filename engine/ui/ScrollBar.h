#pragma once
// A bar with a handle: value places the handle along the bar (0 bottom or left, 1 top or
// right), size is the handle's share of the bar. Also serves as a progress bar (value 0,
// size = progress). The track is the Image on the same object, if any; the handle is
// drawn in handleColor.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ScrollBar : public Component {
public:
    double value = 0.0; // 0..1 position of the handle
    double size = 0.2;  // 0..1 handle size
    bool vertical = true;
    Vec4f handleColor{1.0f};
    // The handle's rect inside the bar's rect (value and size clamped to 0..1).
    Vec4 handleRect(const Vec4& barRect) const;
    const char* typeName() const override { return "ScrollBar"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace engine
