#pragma once
// A rectangle drawn with a sprite (or a plain colour) stretched over its rect, optionally
// filled only partly: horizontally from the left, vertically from the bottom or radially
// from the top like a clock hand.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    Sprite sprite;           // no texture: a plain rectangle of the colour
    Vec4f color{1.0f};
    bool filled = false;     // draw only fillAmount of the picture
    FillMethod fillMethod = FillMethod::Radial;
    bool fillClockwise = true;
    bool raycastTarget = true;
    bool preserveAspect = false; // fit the sprite's shape inside the rect, centred
    double fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(double f);
    // The rect the sprite covers inside the element's rect (smaller with preserveAspect).
    Vec4 drawRect(const Vec4& rect) const;
    const char* typeName() const override { return "Image"; }
    void describe(nlohmann::json& out) const override;

private:
    double fillAmount_ = 1.0;
};

} // namespace engine
