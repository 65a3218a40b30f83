#include "engine/platform/sdl/DesktopPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WindowMode.h"
#include "engine/input/MouseInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/sdl/AppIcon.h"
#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/InterfaceLayer.h"
#include "engine/platform/sdl/Screenshot.h"
#include "engine/render/RenderStats.h"

#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/UiRenderer.h"
#include "engine/platform/sdl/WindowMemory.h"
#include "engine/core/QuitSignals.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using Clock = std::chrono::steady_clock;
// Taken during static initialisation, just before main(): the start of the program.
const Clock::time_point kProgramStart = Clock::now();
// The world's share of the window's resolution under a panel's veil.
constexpr float kVeiledWorldScale = 0.4f;
// Spare time a frame gives to painting pictures not yet shown.
constexpr double kPaintBudgetSeconds = 0.002;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Our key for an SDL key, or Key::Count when the game has no use for it.
Key keyFor(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_p: return Key::P;
    case SDLK_F11: return Key::F11;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    // The keypad's Enter and the main one share a key, so the game cannot tell them apart.
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    default: return Key::Count;
    }
}

// Our pad button for an SDL controller button.
PadButton padButtonFor(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
    }
}

// Our pad axis for an SDL controller axis, or PadAxis::Count when there is no match.
PadAxis padAxisFor(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
    default: return PadAxis::Count;
    }
}

// Percentile of sorted values (nearest rank).
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    // With 10 values and p = 0.95 the product 9.5 rounds up to rank 10, which is index 9. The
    // clamp keeps p = 0 at the first value and rounding errors inside the array.
    size_t rank = size_t(std::ceil(p * double(sorted.size())));
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

// The window, its GL context and what draws into it.
class DesktopWindow {
public:
    DesktopWindow(Engine& engine, const DesktopOptions& options) : engine_(engine), options_(options) {}
    ~DesktopWindow() { close(); }

    bool open(std::string& error);
    int run();
    void close();

private:
    void pollEvents();
    void handleWindowEvent(const SDL_WindowEvent& e);
    Vec2 toPointer(double x, double y) const { return Vec2(x, double(windowH_) - y); }
    void toggleFullscreen();
    void setFullscreen(bool on);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id);
    void rememberWindowedPlace();
    void saveWindow();
    void applySwapInterval();
    void pace(Clock::time_point frameStart);
    // Lowers the world's resolution when frames run long and raises it again when they fit.
    void adaptWorldScale(double frameMs);
    // The refresh rate of the window's display (SDL's display mode), kFallbackRate when unknown.
    int displayRate() const;
    static constexpr int kFallbackRate = 60;
    bool takeScreenshot();
    // Puts the world's picture and the interface on the screen; returns the interface's draw calls.
    int composeFrame();
    // A frame whose interface covers the whole window: the interface alone.
    int composeCovered();
    void printBench();
    // The game time a frame that took `took` moves the game on by.
    double stepOf(Clock::duration took) const {
        return options_.fixedStepFps > 0 ? 1.0 / options_.fixedStepFps : std::chrono::duration<double>(took).count();
    }

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlRenderer renderer_;
    UiRenderer ui_;
    bool uiReady_ = false;
    bool running_ = true;
    bool fullscreen_ = false;
    bool sdlReady_ = false;
    bool imageReady_ = false;
    int swapInterval_ = -1;
    int displayRate_ = kFallbackRate;
    bool vsyncUnavailable_ = false; // the driver refused a swap interval of 1
    int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
    // SDL finger ids to our small ids, and the finger that drives the primary pointer.
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 0;
    SDL_FingerID primaryFinger_ = -1;
    bool hasPrimaryFinger_ = false;
    // Open game controllers by joystick instance id.
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    // The window's place and size while not fullscreen (what is remembered).
    WindowMemory::Rect windowed_;
    bool screenshotDone_ = false;
    int exitCode_ = 0;
    std::vector<double> frameMs_;
    double renderCpuMsSum_ = 0.0, uiCpuMsSum_ = 0.0, gpuMsSum_ = 0.0, logicMsSum_ = 0.0, swapMsSum_ = 0.0;
    int benchCounted_ = 0;
    double uiWindowsSum_ = 0.0;
    // A still world under a still interface is shown from the frame held at the first such frame.
    bool frameHeld_ = false;
    uint64_t heldUiSignature_ = 0;
    // The last frame's interface hid the whole window, or veiled it.
    bool lastCovered_ = false, lastVeiled_ = false;
    // Frames in a row under a veil: a world that moves under one is drawn every other frame.
    int veiledFrames_ = 0;
    // The last frame's interface, and its still part kept in a picture of its own.
    uint64_t lastUiSignature_ = 0;
    InterfaceLayer layer_;
    bool layeredFrame_ = false; // the last frame's interface came from its picture
    // The world's resolution as the frames allow: recent frame times and the frames left before
    // the next change may be made.
    float worldScale_ = 1.0f;
    double slowFrames_ = 0.0;
    int framesSinceScaleChange_ = 0;
    // Sums and largest values of the counted frames' counts.
    struct Counts {
        double drawCalls = 0, uiDrawCalls = 0, triangles = 0, renderers = 0, culled = 0, batches = 0;
    } benchSums_;
    struct Peaks {
        int drawCalls = 0, triangles = 0;
    } benchMax_;
    // Counted frames whose world picture was reused, whose whole frame was held, that the
    // interface covered; and the game time of the first and the last counted frame.
    struct Shares {
        int worldReused = 0, held = 0, covered = 0, layered = 0;
    } benchShares_;
    double benchFromS_ = 0.0, benchToS_ = 0.0;
    // The process's processor time (every thread, the rasteriser's too) when counting began.
    double benchCpuFromS_ = 0.0;
};

bool DesktopWindow::open(std::string& error) {
    // Touches stay touches and the mouse stays the mouse: nothing arrives twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGTERM, SIGHUP and SIGINT are ours (QuitSignals), the same as headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlReady_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::warnf("no gamepads: {}", SDL_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::warnf("SDL_image has no PNG support: {}", IMG_GetError());
    else imageReady_ = true;

    std::string audioError;
    if (!installSdlAudio(engine_, audioError)) Log::warnf("audio: {}; playing silently", audioError);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int w = options_.width, h = options_.height;
    SDL_Rect usable;
    if (!options_.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Keep the portrait shape, shrunk to fit the screen with a margin for decorations.
        const double fit = std::min({1.0, 0.92 * usable.w / double(w), 0.92 * usable.h / double(h)});
        w = std::max(64, int(w * fit));
        h = std::max(64, int(h * fit));
    }
    // The place, size and fullscreen of the last run, unless the flags say otherwise.
    bool fullscreen = options_.fullscreen;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const std::optional<WindowMemory::State> remembered =
        options_.windowFile.empty() ? std::nullopt : WindowMemory::load(options_.windowFile);
    if (!options_.windowFile.empty() && options_.saveWindow) WindowMemory::removeStaleTemps(options_.windowFile);
    // A size given by flag keeps the default place (and may be larger than the screen).
    if (remembered && !options_.sizeGiven) {
        std::vector<WindowMemory::Rect> screens;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) screens.push_back({b.x, b.y, b.w, b.h});
        }
        const WindowMemory::Rect r = WindowMemory::clampToScreens(remembered->window, screens);
        x = r.x;
        y = r.y;
        w = r.w;
        h = r.h;
    }
    if (remembered && !options_.fullscreenGiven) fullscreen = remembered->fullscreen;
    windowed_ = {x, y, w, h};
    SDL_Rect screen;
    if (fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Made at the screen's size, so the GL surface matches even without a window manager.
        w = screen.w;
        h = screen.h;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen_ = fullscreen;
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    Texture icon = AppIcon::make(64);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ABGR8888)) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }
    applySwapInterval();
    displayRate_ = displayRate();
    Log::infof("frames paced to {} Hz{}", displayRate_, swapInterval_ > 0 ? " and the vertical blank" : "");
    if (!renderer_.init(error)) return false;
    worldScale_ = std::clamp(options_.worldScale, 0.25f, 1.0f);
    renderer_.setWorldScale(worldScale_);
    if (!ui_.init(error)) return false;
    uiReady_ = true;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    engine_.input().setScreenSize(windowW_, windowH_);
    engine_.system<WindowMode>().reported(fullscreen_);
    return true;
}

// Releases things in the reverse order of their dependence: the UI and scene renderers while their
// GL context still exists, then the context, the window and the libraries. Handles and flags are
// reset on the way, so the destructor can call this after a partly completed open().
void DesktopWindow::close() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (context_) {
        if (uiReady_) ui_.shutdown();
        uiReady_ = false;
        renderer_.shutdown();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (imageReady_) IMG_Quit();
    imageReady_ = false;
    if (sdlReady_) SDL_Quit();
    sdlReady_ = false;
}

void DesktopWindow::applySwapInterval() {
    // A benchmark measures the frame's own cost: no wait for the vertical blank.
    const bool benchmarking = options_.benchFrames > 0;
    const int want = !benchmarking && !vsyncUnavailable_ && (options_.vsync || engine_.time().vSyncCount > 0) ? 1 : 0;
    if (want == swapInterval_) return;
    if (SDL_GL_SetSwapInterval(want) != 0 && want) {
        Log::warnf("vertical sync is not available: {}; the frame timer paces the frames", SDL_GetError());
        vsyncUnavailable_ = true;
        SDL_GL_SetSwapInterval(0);
        swapInterval_ = 0;
        return;
    }
    swapInterval_ = want;
}

int DesktopWindow::displayRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate >= 20 && mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return kFallbackRate;
}

void DesktopWindow::toggleFullscreen() { setFullscreen(!fullscreen_); }

void DesktopWindow::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // Has to come before the window is resized and before fullscreen_ changes, or the screen's
    // size would be stored as the windowed one.
    rememberWindowedPlace();
    // The window takes the screen's size (or its own back) itself, so that the GL surface
    // follows even where no window manager resizes it.
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (on && display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0) {
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warnf("cannot switch fullscreen: {}", SDL_GetError());
        return;
    }
    // The windowed size and place are put back only once SDL has left fullscreen mode.
    if (!on) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    // The move and size events caused by the switch are still in the queue. When entering
    // fullscreen, this flag is already true by the time they are handled, so
    // rememberWindowedPlace() ignores them.
    fullscreen_ = on;
    engine_.system<WindowMode>().reported(fullscreen_);
}

void DesktopWindow::rememberWindowedPlace() {
    // A minimized, maximized or fullscreen window keeps the last ordinary rectangle, so what gets
    // saved is a size the player can return to.
    if (fullscreen_ || !window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void DesktopWindow::saveWindow() {
    if (options_.windowFile.empty() || !window_ || !options_.saveWindow) return;
    rememberWindowedPlace();
    std::string error;
    if (!WindowMemory::save(options_.windowFile, {windowed_, fullscreen_}, error)) Log::warnf("window place not saved: {}", error);
}

// Takes a device index, as SDL's added event carries it. The removed event carries the instance id
// instead, so the pad is stored under that id.
void DesktopWindow::padAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::warnf("gamepad {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts how often a controller is opened, so closing the repeated open leaves the stored
    // handle valid, and the input system is told about the pad only once.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    engine_.input().padAdded();
    const char* name = SDL_GameControllerName(pad);
    Log::infof("gamepad plugged in: {}", name ? name : "unnamed");
}

void DesktopWindow::padRemoved(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    engine_.input().padRemoved();
    Log::infof("gamepad pulled out");
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        engine_.input().releaseAll();
        engine_.appEvents.raise(AppEvent::FocusLost);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.appEvents.raise(AppEvent::FocusGained); break;
    case SDL_WINDOWEVENT_MINIMIZED: engine_.appEvents.raise(AppEvent::Minimized); break;
    case SDL_WINDOWEVENT_RESTORED: engine_.appEvents.raise(AppEvent::Restored); break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        rememberWindowedPlace();
        displayRate_ = displayRate();
        break;
    default: break;
    }
}

void DesktopWindow::pollEvents() {
    Input& in = engine_.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        // The rest of the queue is still drained; run() looks at the flag afterwards.
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT: handleWindowEvent(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from touches carry a special id. They are dropped
            // here because the finger cases already handle touches.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                MouseInput::leftDown(in, toPointer(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                MouseInput::leftUp(in, toPointer(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // The last argument is false while a finger drives the primary pointer, which tells
            // MouseInput that the pointer is taken.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                MouseInput::moved(in, toPointer(e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0,
                                  !hasPrimaryFinger_);
            break;
        case SDL_FINGERDOWN: {
            // Ids count up while at least one finger is down. If fingers 0 and 1 are down, 0 lifts
            // and another lands, the new one gets 2, so no two fingers share an id.
            const int id = nextFinger_++;
            fingers_[e.tfinger.fingerId] = id;
            // SDL gives finger positions as fractions of the window: x = 0.5 in a window 400 wide
            // is 200.
            const Vec2 p = toPointer(e.tfinger.x * windowW_, e.tfinger.y * windowH_);
            in.touchBegan(id, p);
            // Only one finger at a time moves the primary pointer; the others are reported as
            // touches alone.
            if (!hasPrimaryFinger_) {
                hasPrimaryFinger_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                in.pointerDown(p);
            }
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            // A finger whose landing was not recorded has no id, so its motion is skipped.
            if (it == fingers_.end()) break;
            const Vec2 p = toPointer(e.tfinger.x * windowW_, e.tfinger.y * windowH_);
            in.touchMoved(it->second, p);
            if (hasPrimaryFinger_ && primaryFinger_ == e.tfinger.fingerId) in.pointerMove(p);
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const Vec2 p = toPointer(e.tfinger.x * windowW_, e.tfinger.y * windowH_);
            in.touchEnded(it->second, p);
            fingers_.erase(it);
            if (fingers_.empty()) nextFinger_ = 0;
            // When the primary finger lifts, fingers still down do not take over its role; the
            // next one to land does.
            if (hasPrimaryFinger_ && primaryFinger_ == e.tfinger.fingerId) {
                hasPrimaryFinger_ = false;
                in.pointerUp(p);
            }
            break;
        }
        case SDL_KEYDOWN: {
            // Held keys make the system send repeated presses; only the first counts.
            if (e.key.repeat) break;
            // F11 switches fullscreen here and is then passed to the game like other mapped keys.
            if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
            const Key k = keyFor(e.key.keysym.sym);
            if (k != Key::Count) in.keyDown(k);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN: in.padButtonDown(padButtonFor(e.cbutton.button)); break;
        case SDL_CONTROLLERBUTTONUP: in.padButtonUp(padButtonFor(e.cbutton.button)); break;
        // Scales the 16-bit value so that 32767 becomes 1.0. The range is not symmetric: -32768
        // gives slightly less than -1.
        case SDL_CONTROLLERAXISMOTION: in.padAxis(padAxisFor(e.caxis.axis), e.caxis.value / 32767.0); break;
        case SDL_KEYUP: {
            const Key k = keyFor(e.key.keysym.sym);
            if (k != Key::Count) in.keyUp(k);
            break;
        }
        default: break;
        }
    }
}

void DesktopWindow::adaptWorldScale(double frameMs) {
    // A benchmark measures the scale it was given.
    if (options_.benchFrames > 0) return;
    const int target = engine_.time().targetFrameRate;
    const double periodMs = 1000.0 / std::max(1, target > 0 ? target : displayRate_);
    // Share of recent frames that missed the period (a slow, smooth average).
    slowFrames_ = slowFrames_ * 0.95 + (frameMs > periodMs * 1.2 ? 0.05 : 0.0);
    ++framesSinceScaleChange_;
    const float lowest = std::min(options_.minWorldScale, worldScale_);
    float next = worldScale_;
    if (slowFrames_ > 0.3 && framesSinceScaleChange_ > 30) next = std::max(lowest, worldScale_ - 0.1f);
    // After some seconds of frames that fit, try a step back up toward the chosen scale.
    else if (slowFrames_ < 0.02 && framesSinceScaleChange_ > 300) next = std::min(options_.worldScale, worldScale_ + 0.1f);
    if (next == worldScale_) return;
    worldScale_ = next;
    renderer_.setWorldScale(next);
    framesSinceScaleChange_ = 0;
    slowFrames_ = 0.0;
    Log::infof("the world drawn at {:.0f} % of the window's resolution", double(next) * 100.0);
}

void DesktopWindow::pace(Clock::time_point frameStart) {
    // A benchmark runs as fast as it can; everything else keeps to the game's target rate, or to
    // the display's rate when the game sets none. The timer also paces under vertical sync: a
    // driver that takes the swap interval without waiting (a virtual display) stays capped, and
    // where the swap did wait the frame's time is already spent.
    if (options_.benchFrames > 0) return;
    const int target = engine_.time().targetFrameRate;
    const int fps = target > 0 ? target : displayRate_;
    const double period = 1.0 / std::max(1, fps);
    // Sleep in short steps while there is time to spare, then spin to the deadline.
    while (true) {
        const double left = period - secondsSince(frameStart);
        if (left <= 0.0) return;
        if (left > 0.002) std::this_thread::sleep_for(std::chrono::microseconds(int64_t((left - 0.0015) * 1e6)));
        else std::this_thread::yield();
    }
}

int DesktopWindow::composeCovered() {
    frameHeld_ = false;
    layer_.drop();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ui_.submit();
    return ui_.drawCalls();
}

int DesktopWindow::composeFrame() {
    layeredFrame_ = false;
    const uint64_t ui = ui_.signature();
    const bool uiStill = ui == lastUiSignature_;
    lastUiSignature_ = ui;
    // (A picture kept under a veil although the world moved is no still world.)
    if (renderer_.reusedWorld() && !renderer_.keptWorld()) {
        // The world is as it was: a still interface over it makes the whole frame still.
        if (frameHeld_ && ui == heldUiSignature_) {
            renderer_.showHeldFrame(drawableW_, drawableH_);
            return 0;
        }
        if (uiStill && renderer_.holdFrame(drawableW_, drawableH_)) {
            ui_.submit();
            renderer_.showHeldFrame(drawableW_, drawableH_);
            frameHeld_ = true;
            heldUiSignature_ = ui;
            return ui_.drawCalls();
        }
    }
    frameHeld_ = false;
    layeredFrame_ = options_.interfaceLayer && layer_.compose(renderer_, ui_, drawableW_, drawableH_);
    if (layeredFrame_) return ui_.drawCalls();
    renderer_.presentWorld(drawableW_, drawableH_);
    ui_.submit();
    return ui_.drawCalls();
}

bool DesktopWindow::takeScreenshot() {
    const Texture shot = Screenshot::capture(drawableW_, drawableH_);
    std::string error;
    if (!Screenshot::savePng(shot, options_.screenshotFile, error)) {
        std::fprintf(stderr, "bazaar-runner: screenshot: %s\n", error.c_str());
        return false;
    }
    Log::infof("screenshot written to {} at {:.2f} s", options_.screenshotFile, engine_.time().time);
    return true;
}

void DesktopWindow::printBench() {
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double v : sorted) sum += v;
    const RenderStats& s = RenderStats::last();
    nlohmann::json j;
    j["frames"] = sorted.size();
    j["warmupFrames"] = options_.benchWarmupFrames;
    j["width"] = drawableW_;
    j["height"] = drawableH_;
    j["meanMs"] = sorted.empty() ? 0.0 : sum / double(sorted.size());
    // Processor time a counted frame took over all threads (the rasteriser's too): what a
    // frame costs the battery.
    j["cpuMsPerFrame"] = sorted.empty() ? 0.0 : (processCpuSeconds() - benchCpuFromS_) * 1000.0 / double(sorted.size());
    j["p95Ms"] = percentile(sorted, 0.95);
    j["p99Ms"] = percentile(sorted, 0.99);
    j["maxMs"] = sorted.empty() ? 0.0 : sorted.back();
    j["renderCpuMs"] = benchCounted_ ? renderCpuMsSum_ / benchCounted_ : 0.0;
    j["uiCpuMs"] = benchCounted_ ? uiCpuMsSum_ / benchCounted_ : 0.0;
    j["gpuMs"] = benchCounted_ ? gpuMsSum_ / benchCounted_ : 0.0;
    // Game logic and physics of a frame, and the buffer swap (which waits for the rasteriser).
    j["logicMs"] = benchCounted_ ? logicMsSum_ / benchCounted_ : 0.0;
    j["swapMs"] = benchCounted_ ? swapMsSum_ / benchCounted_ : 0.0;
    // Counts over every counted frame: the mean and the largest.
    auto mean = [&](double sum) { return benchCounted_ ? std::round(sum / benchCounted_ * 10.0) / 10.0 : 0.0; };
    j["drawCalls"] = mean(benchSums_.drawCalls);
    j["drawCallsMax"] = benchMax_.drawCalls;
    j["uiDrawCalls"] = mean(benchSums_.uiDrawCalls);
    j["triangles"] = mean(benchSums_.triangles);
    j["trianglesMax"] = benchMax_.triangles;
    j["renderers"] = mean(benchSums_.renderers);
    j["culled"] = mean(benchSums_.culled);
    j["batches"] = mean(benchSums_.batches);
    auto share = [&](int n) { return benchCounted_ ? double(n) / benchCounted_ : 0.0; };
    j["worldReusedShare"] = share(benchShares_.worldReused);
    j["heldShare"] = share(benchShares_.held);
    j["coveredShare"] = share(benchShares_.covered);
    // Frames whose interface came (in part) from its own picture.
    j["layeredShare"] = share(benchShares_.layered);
    j["countedFromS"] = benchFromS_;
    j["countedToS"] = benchToS_;
    j["lastFrame"] = {{"drawCalls", s.drawCalls}, {"triangles", s.triangles}};
    j["worldScale"] = renderer_.worldScale();
    // Windows' worth of pixels the interface draws, on average.
    j["uiCoveredWindows"] = benchCounted_ ? std::round(uiWindowsSum_ / benchCounted_ * 100.0) / 100.0 : 0.0;
    j["renderer"] = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("%s\n", j.dump(2).c_str());
    std::fflush(stdout);
}

int DesktopWindow::run() {
    engine_.loadSceneNow(options_.firstScene);
    Clock::time_point last = Clock::now();
    double frameSeconds = options_.fixedStepFps > 0 ? 1.0 / options_.fixedStepFps : 1.0 / 60.0;
    int framesDrawn = 0;
    while (running_) {
        const Clock::time_point frameStart = Clock::now();
        const double frameCpuStart = options_.benchFrames > 0 ? processCpuSeconds() : 0.0;
        Input& in = engine_.input();
        in.beginFrame();
        pollEvents();
        bool wantFullscreen = false;
        if (engine_.system<WindowMode>().takeRequest(wantFullscreen)) setFullscreen(wantFullscreen);
        SDL_GetWindowSize(window_, &windowW_, &windowH_);
        SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
        in.setScreenSize(windowW_, windowH_);
        if (!running_) break;
        // Scripted events reach the frame whose time has come to theirs, as they do headless.
        if (options_.script) options_.script->feed(engine_.time().unscaledTime + frameSeconds, in);

        const Clock::time_point logicStart = Clock::now();
        engine_.runFrame(frameSeconds);
        const double logicMs = secondsSince(logicStart) * 1000.0;
        applySwapInterval();
        // A scene loaded at the end of this frame has not started: the window keeps showing
        // the last frame drawn until the new scene's first frame.
        if (engine_.sceneAwaitingStart()) {
            if (engine_.quitRequested()) running_ = false;
            pace(frameStart);
            const Clock::time_point now = Clock::now();
            frameSeconds = stepOf(now - last);
            last = now;
            continue;
        }

        const Clock::time_point drawStart = Clock::now();
        // The world goes to the rasteriser first, and the interface is laid out while it is
        // drawn. Under a card over the whole window (which hid the world in the last frame too)
        // the interface comes first instead, and the world is not drawn at all.
        const bool worldFirst = !lastCovered_;
        // Under a panel's veil the world is dimmed and half hidden: it is drawn coarser there
        // (the last frame's interface tells, as the world goes first).
        renderer_.setWorldScale(lastVeiled_ ? std::min(worldScale_, kVeiledWorldScale) : worldScale_);
        // A world that moves there is also drawn every other frame only, the picture of the
        // frame before kept in between; the interface over it keeps the full rate.
        veiledFrames_ = lastVeiled_ ? veiledFrames_ + 1 : 0;
        if (worldFirst) {
            renderer_.draw(engine_, drawableW_, drawableH_, false, veiledFrames_ > 0 && veiledFrames_ % 2 == 0);
            glFlush();
        }
        const Clock::time_point prepareStart = Clock::now();
        ui_.prepare(engine_, drawableW_, drawableH_, windowW_, windowH_);
        const double prepareMs = secondsSince(prepareStart) * 1000.0;
        const bool covered = ui_.coversWindow();
        if (!covered && !worldFirst) {
            renderer_.setWorldScale(ui_.veiled() ? std::min(worldScale_, kVeiledWorldScale) : worldScale_);
            renderer_.draw(engine_, drawableW_, drawableH_, false);
        }
        lastCovered_ = covered;
        lastVeiled_ = ui_.veiled();
        const Clock::time_point uiStart = Clock::now();
        const int uiCalls = covered ? composeCovered() : composeFrame();
        const double uiMs = prepareMs + secondsSince(uiStart) * 1000.0;
        const double drawMs = secondsSince(drawStart) * 1000.0;
        if (!options_.screenshotFile.empty() && !screenshotDone_ && engine_.time().unscaledTime >= options_.screenshotAt) {
            screenshotDone_ = true;
            if (!takeScreenshot()) {
                exitCode_ = 1;
                running_ = false;
            } else if (options_.quitAfter) {
                running_ = false;
            }
        }
        const Clock::time_point swapStart = Clock::now();
        SDL_GL_SwapWindow(window_);
        const double swapMs = secondsSince(swapStart) * 1000.0;
        ++framesDrawn;
        if (framesDrawn == 1) Log::infof("first frame shown {:.0f} ms after start", secondsSince(kProgramStart) * 1000.0);

        RenderStats& stats = RenderStats::last();
        stats.drawCalls = (covered ? 0 : renderer_.drawCalls()) + uiCalls;
        stats.uiDrawCalls = uiCalls;
        stats.triangles = covered ? 0 : renderer_.triangles();
        stats.renderers = renderer_.renderList().visibleRenderers();
        stats.culled = renderer_.renderList().culledRenderers();
        stats.batches = int(renderer_.renderList().batches().size());
        stats.cpuMs = drawMs;
        stats.uiCpuMs = uiMs;
        stats.gpuMs = renderer_.gpuMs();
        stats.frameMs = secondsSince(frameStart) * 1000.0;

        if (options_.benchFrames > 0 && framesDrawn > options_.benchWarmupFrames &&
            engine_.time().unscaledTime >= options_.benchAfter) {
            if (frameMs_.empty()) {
                benchFromS_ = engine_.time().unscaledTime;
                benchCpuFromS_ = frameCpuStart;
            }
            benchToS_ = engine_.time().unscaledTime;
            frameMs_.push_back(stats.frameMs);
            benchShares_.worldReused += !covered && renderer_.reusedWorld() ? 1 : 0;
            benchShares_.held += !covered && frameHeld_ && uiCalls == 0 ? 1 : 0;
            benchShares_.covered += covered ? 1 : 0;
            benchShares_.layered += !covered && layeredFrame_ ? 1 : 0;
            renderCpuMsSum_ += drawMs;
            uiCpuMsSum_ += uiMs;
            gpuMsSum_ += stats.gpuMs;
            logicMsSum_ += logicMs;
            swapMsSum_ += swapMs;
            benchSums_.drawCalls += stats.drawCalls;
            benchSums_.uiDrawCalls += stats.uiDrawCalls;
            benchSums_.triangles += stats.triangles;
            benchSums_.renderers += stats.renderers;
            benchSums_.culled += stats.culled;
            benchSums_.batches += stats.batches;
            uiWindowsSum_ += ui_.coveredWindows();
            benchMax_.drawCalls = std::max(benchMax_.drawCalls, stats.drawCalls);
            benchMax_.triangles = std::max(benchMax_.triangles, stats.triangles);
            ++benchCounted_;
            if (int(frameMs_.size()) >= options_.benchFrames) {
                printBench();
                running_ = false;
            }
        }
        if (engine_.quitRequested() || QuitSignals::received()) running_ = false;

        adaptWorldScale(stats.frameMs);
        // Pictures of panels not shown yet are painted a little at a time in the frames' spare
        // time (not in the first, which is to come quickly).
        if (framesDrawn > 1) paintWaitingPictures(kPaintBudgetSeconds);
        pace(frameStart);
        const Clock::time_point now = Clock::now();
        frameSeconds = stepOf(now - last);
        last = now;
    }
    engine_.appEvents.raise(AppEvent::Quit);
    saveWindow();
    if (!options_.screenshotFile.empty() && !screenshotDone_ && exitCode_ == 0) {
        std::fprintf(stderr, "bazaar-runner: the game ended before the screenshot time (%.2f s)\n", options_.screenshotAt);
        exitCode_ = 1;
    }
    return exitCode_;
}

} // namespace

int runDesktop(Engine& engine, const DesktopOptions& options) {
    // A local object, so its destructor closes the window and SDL on both return paths.
    DesktopWindow window(engine, options);
    std::string error;
    if (!window.open(error)) {
        std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
        return 1;
    }
    return window.run();
}

} // namespace engine
