#pragma once
// The camera the frame is drawn from (the first live one), with the scene's light and fog.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    double fieldOfView = 60.0; // vertical, degrees
    double nearClipPlane = 0.3;
    double farClipPlane = 1000.0;
    Vec4f clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    // Sky gradient drawn behind everything: top and horizon colours.
    Vec4f skyTop{0.35f, 0.55f, 0.9f, 1.0f};
    Vec4f skyHorizon{1.0f, 0.8f, 0.55f, 1.0f};
    bool drawSky = true;

    // The camera used for drawing: the first live Camera, or null.
    static Camera* main(Engine& engine);
    const char* typeName() const override { return "Camera"; }
};

// The scene's sun, hemispheric ambient and fog; one per scene (the first live one counts).
class Environment : public Component {
public:
    Vec3 sunDirection{-0.4, -1.0, 0.6}; // direction the light travels, world space
    Vec4f sunColor{1.0f, 0.9f, 0.75f, 1.0f};
    float sunIntensity = 1.0f;
    Vec4f ambientSky{0.55f, 0.6f, 0.75f, 1.0f};
    Vec4f ambientGround{0.45f, 0.35f, 0.3f, 1.0f};
    bool fog = true;
    Vec4f fogColor{0.95f, 0.8f, 0.6f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 220.0f;

    static Environment* current(Engine& engine);
    const char* typeName() const override { return "Environment"; }
};

} // namespace engine
