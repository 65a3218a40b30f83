#pragma once
// Figures of the last frame drawn, for the game's debug display and for benchmarks.
namespace engine {

struct RenderStats {
    int drawCalls = 0;     // every draw call of the frame: sky, 3D batches and UI
    int uiDrawCalls = 0;   // of which the UI's
    int triangles = 0;     // triangles submitted, instances counted
    int renderers = 0;     // live mesh renderers seen by the camera
    int culled = 0;        // live mesh renderers outside the view
    int batches = 0;       // instanced 3D draws
    double cpuMs = 0.0;    // CPU time spent preparing and issuing the frame's drawing (3D and UI)
    double uiCpuMs = 0.0;  // of which the UI's
    double gpuMs = 0.0;    // GPU time of the frame when the driver can measure it, else 0
    double frameMs = 0.0;  // wall time of the whole frame, logic included

    // The figures of the last frame drawn (written by the platform's renderer).
    static RenderStats& last();
};

} // namespace engine
