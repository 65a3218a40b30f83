#pragma once
// Root of a UI tree. Units are reference pixels; the canvas scales to the screen so that
// the whole reference size fits (matching width or height, whichever keeps it inside); the
// other side grows to fill the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{720.0, 1280.0};
    int sortOrder = 0; // higher canvases draw on top and get input first
    // Canvas size in reference units for a screen of w x h pixels, and pixels per unit.
    Vec2 canvasSize(int screenW, int screenH) const;
    double scaleFactor(int screenW, int screenH) const;
    const char* typeName() const override { return "Canvas"; }
};

} // namespace engine
