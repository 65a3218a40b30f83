#pragma once
// The browser platform (WebAssembly): a WebGL 2 context on the page's canvas, drawn by the same
// OpenGL ES 3 renderer and UI renderer as the desktop, frames driven by the browser's animation
// callback, touch, mouse and keys from the page's events, sound through SDL_mixer on Web Audio
// (started by the first touch, click or key), pause when the page is hidden, and saves kept in
// the browser's IndexedDB.
#include <string>

namespace engine {

class Engine;

struct WebOptions {
    // The scene loaded once the canvas has its size.
    std::string firstScene;
    // CSS selector of the canvas the game draws into.
    std::string canvas = "#canvas";
};

// Starts the game in the page. On success it hands the frames to the browser and returns 0
// while the game goes on; it returns 1, with the reason on the console, when WebGL 2, the
// renderer or the UI cannot start.
int runWeb(Engine& engine, const WebOptions& options);

} // namespace engine
