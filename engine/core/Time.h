#pragma once
// Game time of the current frame. During physics steps deltaTime is the fixed step.
#include <cstdint>

namespace engine {

struct Time {
    double deltaTime = 0.0;          // seconds since the last frame, clamped to maximumDeltaTime
    double smoothDeltaTime = 0.0;    // deltaTime smoothed over recent frames
    double fixedDeltaTime = 0.02;    // the physics step
    double maximumDeltaTime = 1.0 / 3.0;
    int maxPhysicsStepsPerFrame = 5; // catch-up cap; time beyond it is dropped
    double time = 0.0;               // game seconds since start, at the beginning of this frame
    int64_t frameCount = 0;          // frames begun so far
    double unscaledTime = 0.0;       // seconds of frames run so far, held frames included (input scripts run on it)
    int targetFrameRate = -1;        // frames per second the platform aims for; -1 = as fast as vsync allows
    int vSyncCount = 0;              // 0: off, 1: wait for every vertical blank
    bool inPhysicsStep = false;      // true while physics-step callbacks run
};

} // namespace engine
