#pragma once
// Walks the live canvases and lays out their visible objects for a screen size: the one
// pass shared by drawing and pointer hit tests.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Canvas;
class Engine;
class GameObject;

// One visible object under a canvas, with its rect in window pixels (y up).
struct UiElement {
    GameObject* object = nullptr;
    Vec4 rect{0.0};       // x, y of the bottom-left corner, width, height
    double scale = 1.0;   // window pixels per canvas unit
    const Canvas* canvas = nullptr;
};

class UiTree {
public:
    // Live canvases in drawing order: sortOrder ascending, creation order among equals.
    static std::vector<Canvas*> canvases(Engine& engine);
    // Every visible object under the live canvases, bottom first (the drawing order).
    static void collect(Engine& engine, int screenW, int screenH, std::vector<UiElement>& out);
    // The canvas an object belongs to (the nearest Canvas on it or above it), or null.
    static Canvas* canvasOf(const GameObject& object);
};

} // namespace engine
