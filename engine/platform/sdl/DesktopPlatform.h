#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3.0 context, the 3D renderer and the
// UI over it, SDL_mixer audio, mouse, touch, keyboard and gamepad input
// (SDL's game controllers, plugged in and out at any time), the remembered window, application lifecycle events,
// frame pacing, screenshots and a frame-time benchmark.
#include <string>

namespace engine {

class Engine;

class ScriptedInput;

struct DesktopOptions {
    // The scene loaded once the window exists (the screen size is known by then).
    std::string firstScene;
    std::string title = "Bazaar Runner";
    bool fullscreen = false;   // desktop fullscreen at start (F11 toggles)
    bool fullscreenGiven = false; // fullscreen was asked for (or against): the remembered state does not count
    int width = 540;           // window size in window units
    int height = 960;
    bool sizeGiven = false;    // false: the default portrait size, shrunk to fit the screen
    // Where the window's place, size and fullscreen are remembered between runs (empty: nowhere).
    std::string windowFile;
    // False when another copy of the game owns the data directory: the place is read, not saved.
    bool saveWindow = true;
    // Wait for the vertical blank where the driver offers it (off: only the frame timer paces).
    // Frames are paced to the game's target rate, else the display's refresh rate, either way;
    // only a benchmark (benchFrames) runs unpaced.
    bool vsync = true;
    // The 3D world's share of the window's resolution each way (the interface keeps the full
    // resolution). Frames that run longer than the display's period lower it step by step, down
    // to minWorldScale, and it climbs back once they fit again.
    float worldScale = 0.5f;
    float minWorldScale = 0.4f;
    // An interface that stays still from one frame to the next is drawn once into a picture of
    // its own, and a moving world is put under it in one pass.
    bool interfaceLayer = true;
    // Above 0, every frame moves the game on by exactly 1/fixedStepFps seconds, whatever the
    // frame took (pacing is unchanged): the same input shows the same moments in every run.
    int fixedStepFps = 0;
    std::string screenshotFile; // a PNG of the frame at screenshotAt game seconds
    double screenshotAt = 1.0;
    bool quitAfter = false;    // quit once the screenshot is written
    int benchFrames = 0;       // > 0: render this many frames, print JSON figures, quit
    int benchWarmupFrames = 30; // frames drawn before the benchmark starts counting
    double benchAfter = 0.0;   // and the unscaled game time (seconds) from which it counts
    // Timestamped input replayed on top of the real mouse, touch and keys (not owned; may be null).
    ScriptedInput* script = nullptr;
};

// Runs the game in a window until it quits. Returns the process exit code (0 on success,
// 1 when the window, the renderer or the UI cannot start or a screenshot cannot be written).
int runDesktop(Engine& engine, const DesktopOptions& options);

} // namespace engine
