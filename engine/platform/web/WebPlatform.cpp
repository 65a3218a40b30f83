#include "engine/platform/web/WebPlatform.h"

#include "engine/core/DeviceFeatures.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WindowMode.h"
#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/InterfaceLayer.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/UiRenderer.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

// Writes the in-memory copy of the save folder to IndexedDB. Calls made while a write is under
// way are folded into one more write when it ends, so the last state always gets there.
EM_JS(void, br_web_sync_saves, (), {
    if (typeof FS === 'undefined' || !Module.brSavesMounted) return;
    if (Module.brSyncing) { Module.brSyncAgain = true; return; }
    Module.brSyncing = true;
    Module.brSyncAgain = false;
    FS.syncfs(false, function(err) {
        Module.brSyncing = false;
        if (err) console.warn('saves: cannot write to IndexedDB: ' + err);
        else Module.brSyncCount = (Module.brSyncCount || 0) + 1;
        if (Module.brSyncAgain) _br_web_sync_again();
    });
});

// Browsers hold a page's sound until the player touches it: called from a touch, click or key.
EM_JS(void, br_web_resume_audio, (), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && ctx.resume) ctx.resume();
});

// The Web Audio context's state ("running", "suspended", "closed"), or "none".
EM_JS(char*, br_web_audio_state, (), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    var s = ctx ? ctx.state : 'none';
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Whether the page can take the whole screen (iPhone's Safari, for one, cannot).
EM_JS(int, br_web_fullscreen_available, (), {
    var d = document, e = d.documentElement;
    return (d.fullscreenEnabled || d.webkitFullscreenEnabled) && (e.requestFullscreen || e.webkitRequestFullscreen) ? 1 : 0;
});

EM_JS(int, br_web_is_fullscreen, (), { return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0; });

// Asks the browser for fullscreen (the whole page, so the page's own cards come along) or out
// of it. Browsers grant it only while the player's tap or key is being handled.
EM_JS(void, br_web_set_fullscreen, (int on), {
    var d = document, e = d.documentElement;
    var now = d.fullscreenElement || d.webkitFullscreenElement;
    try {
        if (on && !now) {
            Module.brFullscreenRequests = (Module.brFullscreenRequests || 0) + 1;
            var p = e.requestFullscreen ? e.requestFullscreen({ navigationUI: 'hide' }) : e.webkitRequestFullscreen();
            if (p && p.catch) p.catch(function(err) { console.warn('fullscreen refused: ' + err); });
        } else if (!on && now) {
            var q = d.exitFullscreen ? d.exitFullscreen() : d.webkitExitFullscreen();
            if (q && q.catch) q.catch(function(err) { console.warn('fullscreen exit refused: ' + err); });
        }
    } catch (err) {
        console.warn('fullscreen: ' + err);
    }
});

// In fullscreen the phone is held upright: portrait is locked where the browser allows it.
EM_JS(void, br_web_lock_portrait, (), {
    var o = screen.orientation;
    if (!o || !o.lock) { Module.brOrientationLock = 'unavailable'; return; }
    Module.brOrientationLock = 'asked';
    o.lock('portrait').then(function() { Module.brOrientationLock = 'locked'; },
                            function(err) { Module.brOrientationLock = 'refused: ' + err.name; });
});

// A pulse of the vibration motor, where the device has one; never under the system's
// reduced-motion preference.
EM_JS(int, br_web_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, br_web_vibrate, (int ms), {
    if (window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches) return;
    Module.brVibrations = (Module.brVibrations || []);
    Module.brVibrations.push(ms);
    try { navigator.vibrate(ms); } catch (err) { }
});

extern "C" EMSCRIPTEN_KEEPALIVE void br_web_sync_again() { br_web_sync_saves(); }

namespace engine {

namespace {

// Our key for a browser key (KeyboardEvent.key), or Key::Count when the game has no use for it.
Key keyFor(const char* k) {
    static const std::map<std::string, Key, std::less<>> keys = {
        {"Escape", Key::Escape}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"w", Key::W}, {"W", Key::W}, {"a", Key::A}, {"A", Key::A}, {"s", Key::S},
        {"S", Key::S}, {"d", Key::D}, {"D", Key::D}, {"p", Key::P}, {"P", Key::P}, {" ", Key::Space},
        {"Enter", Key::Enter},
    };
    auto it = keys.find(std::string_view(k));
    return it == keys.end() ? Key::Count : it->second;
}

// What a save file looks like on the page's file system: a flush or a new device id changes it.
struct FileMark {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    time_t mtime = 0;
    bool operator==(const FileMark&) const = default;
};

FileMark markOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return FileMark{true, st.st_ino, st.st_size, st.st_mtime};
}

// The most the canvas's and the 3D view's pixel ratio may be: past 2 a phone's screen shows no
// more detail for its cost. The frame watch lowers the 3D view's in steps while frames take
// longer than the budget; the UI stays at the canvas's.
constexpr double kViewRatioCap = 2.0;
constexpr double kViewRatioFloor = 1.0;
constexpr double kViewRatioStep = 0.25;
constexpr double kFrameBudgetMs = 25.0;
// Frames the watch lets pass after the start or a scene load, and the frames of one window.
constexpr int kSettleFrames = 60;
constexpr int kWatchWindow = 60;
// A frame this long is a hitch (a scene load, a page in the background), not the steady cost.
constexpr double kHitchMs = 250.0;

class WebApp {
public:
    WebApp(Engine& engine, const WebOptions& options) : engine_(engine), options_(options) {}

    bool open(std::string& error);
    void frame();
    std::string state() const;

private:
    // A page event for the game's input. `begins` marks a press's start (a touch, the mouse
    // button, a key): what follows it waits for the next frame, so that the game sees every
    // press begin, move and end in separate frames however slowly the frames come.
    struct Event {
        std::function<void(Input&)> apply;
        bool begins = false;
    };

public:
    // The page covers the game with a card of its own (a phone held sideways): the game is
    // treated as hidden until the card goes.
    void setCovered(bool covered);
    // The 3D view's pixel ratio: `forced` above 0 holds it there (for measuring), 0 leaves it
    // to the frame watch; a `budgetMs` above 0 is the frame time the watch keeps to.
    void setViewRatio(double forced, double budgetMs);
    // Whether the interface's still part may be kept in a picture of its own (on by default;
    // off draws all of it in every frame, for comparing pictures).
    void setInterfaceLayer(bool on) {
        interfaceLayer_ = on;
        layer_.drop();
    }

private:
    void updateCanvasSize();
    Vec2 toPointer(double x, double y) const { return Vec2(x, double(cssH_) - y); }
    void onGesture();
    void checkSaves();
    void hidden(bool isHidden);
    void applyHidden();
    // A press's start and end on the fullscreen switch: the switch acts within the release.
    void pressStarted(const Vec2& p);
    void pressEnded(const Vec2& p);
    // Carries out the game's fullscreen request, unless the tap already did it.
    void followFullscreenRequest();
    // Watches the frame times and lowers the 3D view's pixel ratio when frames run long.
    void watchFrame(double ms);
    // Draws the 3D view at its own pixel ratio into the renderer's picture of the world, which
    // compose() stretches onto the canvas (unless the picture could not be made).
    void drawView();
    // What a frame put on the canvas.
    enum class FrameKind {
        WorldDrawn,  // the world drawn anew, then the interface
        WorldReused, // the world's picture of an earlier frame under a changed interface
        Unchanged,   // nothing: the canvas still shows the last frame, which this one equals
        Covered,     // the interface alone, over the whole canvas (the world is hidden under it)
    };
    // Draws the prepared interface, and the world under it unless the interface covers it all.
    FrameKind compose();
    static EM_BOOL onFullscreenChange(int type, const EmscriptenFullscreenChangeEvent* e, void* self);

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent* e, void* self);
    static const char* onUnload(int type, const void* reserved, void* self);

    Engine& engine_;
    WebOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    GlRenderer renderer_;
    UiRenderer ui_;
    // Page events wait here for the next frame, so that each is seen by exactly one frame.
    std::vector<Event> events_;
    int cssW_ = 0, cssH_ = 0, pixelW_ = 0, pixelH_ = 0;
    double pixelRatio_ = 1.0, canvasRatio_ = 1.0;
    // Browser touch identifiers to our small ids, and the touch that drives the primary pointer.
    std::map<long, int> fingers_;
    int nextFinger_ = 0;
    long primaryTouch_ = -1;
    bool hasPrimaryTouch_ = false;
    bool mouseDown_ = false;
    bool hidden_ = false;
    bool pageHidden_ = false;
    bool covered_ = false;
    bool quitSeen_ = false;
    // The 3D view: its pixel ratio and size, the most the frame watch allows, a ratio forced
    // from the page, and the frame time it keeps to.
    double viewRatio_ = 1.0, viewCap_ = kViewRatioCap, forcedViewRatio_ = 0.0, budgetMs_ = kFrameBudgetMs;
    int viewW_ = 0, viewH_ = 0;
    int viewLowered_ = 0;
    // The frame watch: frames still to settle after a start or a scene change, and the sum
    // and count of the frame times of the window under way.
    std::string watchedScene_;
    int settleFrames_ = 0, watchFrames_ = 0;
    double watchMs_ = 0.0;
    // The interface's signature of the frame the canvas shows, valid while `shown_` holds: a
    // frame whose world and interface both equal it need not be drawn. The browser keeps
    // showing a canvas nothing is drawn into.
    bool shown_ = false;
    uint64_t shownUi_ = 0;
    // The last frame's kind (the interval the next frame measures is mostly its cost), and the
    // frames of each kind so far.
    FrameKind lastKind_ = FrameKind::WorldDrawn;
    // The interface's still part kept in a picture, and the frames shown through it.
    InterfaceLayer layer_;
    bool interfaceLayer_ = true;
    int layeredFrames_ = 0;
    int64_t kindCount_[4] = {0, 0, 0, 0};
    int worldDrawCalls_ = 0, worldTriangles_ = 0, uiDrawCalls_ = 0;
    // A press that began on the fullscreen switch; a switch carried out by a tap, waiting for
    // the game's own request that follows it (which is then not carried out a second time).
    bool pressOnSwitch_ = false;
    bool tapSwitched_ = false;
    double tapSwitchedMs_ = 0.0;
    double startMs_ = 0.0, lastMs_ = 0.0, firstFrameMs_ = -1.0;
    int64_t frames_ = 0;
    double frameMsSmoothed_ = 0.0, logicMs_ = 0.0, drawMs_ = 0.0, uiMs_ = 0.0, submitMs_ = 0.0;
    FileMark prefsMark_, idMark_;
    int savesSynced_ = 0;
};

bool WebApp::open(std::string& error) {
    startMs_ = emscripten_get_now();
    EmscriptenWebGLContextAttributes attr;
    emscripten_webgl_init_context_attributes(&attr);
    attr.majorVersion = 2;
    attr.minorVersion = 0;
    attr.alpha = EM_FALSE;
    attr.depth = EM_TRUE;
    attr.stencil = EM_FALSE;
    attr.antialias = EM_FALSE;
    attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attr);
    if (context_ <= 0) {
        error = "this browser offers no WebGL 2 on the canvas " + options_.canvas;
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    updateCanvasSize();

    if (SDL_Init(0) != 0) Log::warnf("SDL: {}", SDL_GetError());
    std::string audioError;
    if (!installSdlAudio(engine_, audioError)) Log::warnf("audio: {}; playing silently", audioError);

    if (!renderer_.init(error)) return false;
    if (!ui_.init(error)) return false;
    // The 3D renderer sets its own state for every draw: the UI need not read it back.
    ui_.setRestoresGlState(false);

    const char* canvas = options_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebApp::onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebApp::onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebApp::onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebApp::onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebApp::onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &WebApp::onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &WebApp::onMouse);
    emscripten_set_mouseleave_callback(canvas, this, EM_TRUE, &WebApp::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebApp::onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebApp::onFocus);
    emscripten_set_beforeunload_callback(this, &WebApp::onUnload);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebApp::onFullscreenChange);

    DeviceFeatures& device = engine_.system<DeviceFeatures>();
    // No quitting a page: the game hides its quit button and question.
    device.canQuit = false;
    device.canFullscreen = br_web_fullscreen_available() != 0;
    if (br_web_can_vibrate()) device.vibrate = [](int ms) { br_web_vibrate(ms); };
    engine_.system<WindowMode>().reported(br_web_is_fullscreen() != 0);
    engine_.loadSceneNow(options_.firstScene);
    prefsMark_ = markOf(PreferenceStore::instance().filePath());
    lastMs_ = emscripten_get_now();
    return true;
}

void WebApp::updateCanvasSize() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &w, &h);
    pixelRatio_ = std::max(0.5, emscripten_get_device_pixel_ratio());
    // Past a ratio of 2 a phone's screen shows no sharper text for the cost of every pixel
    // more (a ratio forced for measuring may go up to the device's own).
    canvasRatio_ = std::min(pixelRatio_, std::max(kViewRatioCap, forcedViewRatio_));
    cssW_ = std::max(1, int(std::lround(w)));
    cssH_ = std::max(1, int(std::lround(h)));
    const int pw = std::max(1, int(std::lround(w * canvasRatio_)));
    const int ph = std::max(1, int(std::lround(h * canvasRatio_)));
    if (pw != pixelW_ || ph != pixelH_) {
        emscripten_set_canvas_element_size(options_.canvas.c_str(), pw, ph);
        pixelW_ = pw;
        pixelH_ = ph;
        // A canvas given a new size is blank until the next frame is drawn.
        shown_ = false;
    }
    // The UI is drawn at the canvas's ratio; the 3D view at its own, which the frame watch lowers.
    viewRatio_ = std::min(forcedViewRatio_ > 0.0 ? forcedViewRatio_ : viewCap_, canvasRatio_);
    viewW_ = std::clamp(int(std::lround(w * viewRatio_)), 1, pixelW_);
    viewH_ = std::clamp(int(std::lround(h * viewRatio_)), 1, pixelH_);
}

void WebApp::setViewRatio(double forced, double budgetMs) {
    forcedViewRatio_ = std::max(0.0, forced);
    if (budgetMs > 0.0) budgetMs_ = budgetMs;
    settleFrames_ = 0;
    watchFrames_ = 0;
    watchMs_ = 0.0;
}

void WebApp::watchFrame(double ms) {
    if (forcedViewRatio_ > 0.0) return;
    if (engine_.activeScene() != watchedScene_) {
        watchedScene_ = engine_.activeScene();
        settleFrames_ = kSettleFrames;
        watchFrames_ = 0;
        watchMs_ = 0.0;
    }
    if (settleFrames_ > 0) {
        --settleFrames_;
        return;
    }
    if (ms > kHitchMs) return;
    watchMs_ += ms;
    if (++watchFrames_ < kWatchWindow) return;
    const double mean = watchMs_ / watchFrames_;
    watchFrames_ = 0;
    watchMs_ = 0.0;
    if (mean <= budgetMs_ || viewRatio_ <= kViewRatioFloor) return;
    viewCap_ = std::max(kViewRatioFloor, viewRatio_ - kViewRatioStep);
    ++viewLowered_;
    Log::infof("frames take {:.1f} ms (budget {:.1f} ms): the 3D view's pixel ratio goes down to {:.2f}", mean, budgetMs_, viewCap_);
}

void WebApp::drawView() {
    renderer_.draw(engine_, viewW_, viewH_, false);
    if (renderer_.worldInPicture() || (viewW_ >= pixelW_ && viewH_ >= pixelH_)) return;
    // No picture to stretch (no camera, or the picture cannot be made): straight onto the
    // whole canvas instead of its corner.
    renderer_.draw(engine_, pixelW_, pixelH_, false);
}

WebApp::FrameKind WebApp::compose() {
    if (ui_.coversWindow()) {
        // An opaque card over the whole canvas (an advertisement): the world under it is not
        // drawn at all, and its picture is kept for when the card goes.
        shown_ = false;
        layer_.drop();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const double start = emscripten_get_now();
        ui_.submit();
        submitMs_ = emscripten_get_now() - start;
        return FrameKind::Covered;
    }
    drawView();
    const uint64_t ui = ui_.signature();
    const bool reused = renderer_.reusedWorld();
    submitMs_ = 0.0;
    if (reused && shown_ && ui == shownUi_) return FrameKind::Unchanged;
    const double start = emscripten_get_now();
    // The interface's still part from its own picture where that pays, else all of it drawn.
    if (interfaceLayer_ && layer_.compose(renderer_, ui_, pixelW_, pixelH_)) {
        ++layeredFrames_;
    } else {
        renderer_.presentWorld(pixelW_, pixelH_);
        ui_.submit();
    }
    submitMs_ = emscripten_get_now() - start;
    shown_ = true;
    shownUi_ = ui;
    return reused ? FrameKind::WorldReused : FrameKind::WorldDrawn;
}

void WebApp::pressStarted(const Vec2& p) { pressOnSwitch_ = engine_.system<DeviceFeatures>().onFullscreenSwitch(p); }

void WebApp::pressEnded(const Vec2& p) {
    const bool onSwitch = pressOnSwitch_ && engine_.system<DeviceFeatures>().onFullscreenSwitch(p);
    pressOnSwitch_ = false;
    if (!onSwitch) return;
    // Within the release's own event, the one moment a browser grants fullscreen.
    br_web_set_fullscreen(br_web_is_fullscreen() ? 0 : 1);
    tapSwitched_ = true;
    tapSwitchedMs_ = emscripten_get_now();
}

void WebApp::followFullscreenRequest() {
    WindowMode& window = engine_.system<WindowMode>();
    // A tap's switch the game did not follow within a second is its own (nothing to skip).
    if (tapSwitched_ && emscripten_get_now() - tapSwitchedMs_ > 1000.0) tapSwitched_ = false;
    bool wanted = false;
    if (!window.takeRequest(wanted)) return;
    if (tapSwitched_) tapSwitched_ = false;
    // From a key or a pad: the browser may still count it as the player's act.
    else br_web_set_fullscreen(wanted ? 1 : 0);
    // The setting shows what the page is until the browser reports the change.
    window.reported(br_web_is_fullscreen() != 0);
}

EM_BOOL WebApp::onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    const bool on = e->isFullscreen != 0;
    // Also the browser's own way out (Escape, the back gesture): the setting follows.
    app->engine_.system<WindowMode>().reported(on);
    if (on) br_web_lock_portrait();
    return EM_FALSE;
}

void WebApp::onGesture() {
    // Browsers count a touch as the player's own act only when it ends (a click or a key at
    // once): the sound is asked to start on each of these until it runs.
    br_web_resume_audio();
}

EM_BOOL WebApp::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) app->onGesture();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 p = app->toPointer(double(t.targetX), double(t.targetY));
        const long id = t.identifier;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (app->fingers_.count(id)) continue;
            const int small = app->nextFinger_++;
            app->fingers_[id] = small;
            const bool primary = !app->hasPrimaryTouch_;
            if (primary) {
                app->hasPrimaryTouch_ = true;
                app->primaryTouch_ = id;
                app->pressStarted(p);
            }
            app->events_.push_back({[small, p, primary](Input& in) {
                                        in.touchBegan(small, p);
                                        if (primary) in.pointerDown(p);
                                    },
                                    true});
            continue;
        }
        auto it = app->fingers_.find(id);
        if (it == app->fingers_.end()) continue;
        const int small = it->second;
        const bool primary = app->hasPrimaryTouch_ && app->primaryTouch_ == id;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            app->events_.push_back({[small, p, primary](Input& in) {
                in.touchMoved(small, p);
                if (primary) in.pointerMove(p);
            }});
            continue;
        }
        const bool canceled = type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
        app->fingers_.erase(it);
        if (app->fingers_.empty()) app->nextFinger_ = 0;
        if (primary) {
            app->hasPrimaryTouch_ = false;
            if (!canceled) app->pressEnded(p);
        }
        app->events_.push_back({[small, p, primary, canceled](Input& in) {
            if (canceled) in.touchCanceled(small, p);
            else in.touchEnded(small, p);
            if (primary) in.pointerUp(p);
        }});
    }
    // Handled here: the page neither scrolls, zooms nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL WebApp::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    const Vec2 p = app->toPointer(double(e->targetX), double(e->targetY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button != 0) return EM_FALSE;
        app->onGesture();
        app->mouseDown_ = true;
        app->pressStarted(p);
        app->events_.push_back({[p](Input& in) { in.pointerDown(p); }, true});
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (app->hasPrimaryTouch_) return EM_FALSE;
        app->events_.push_back({[p](Input& in) { in.pointerMove(p); }});
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) app->onGesture();
        if (!app->mouseDown_ || (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button != 0)) return EM_FALSE;
        app->mouseDown_ = false;
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) app->pressEnded(p);
        app->events_.push_back({[p](Input& in) { in.pointerUp(p); }});
        return EM_TRUE;
    default: return EM_FALSE;
    }
}

EM_BOOL WebApp::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    const Key k = keyFor(e->key);
    if (k == Key::Count) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        app->onGesture();
        if (e->repeat) return EM_TRUE;
        app->events_.push_back({[k](Input& in) { in.keyDown(k); }, true});
    } else {
        app->events_.push_back({[k](Input& in) { in.keyUp(k); }});
    }
    // The arrows and the space bar play the game instead of scrolling the page.
    return EM_TRUE;
}

void WebApp::setCovered(bool covered) {
    covered_ = covered;
    applyHidden();
}

void WebApp::applyHidden() { hidden(pageHidden_ || covered_); }

void WebApp::hidden(bool isHidden) {
    if (isHidden == hidden_) return;
    hidden_ = isHidden;
    // What the canvas showed before is not trusted to be there still: the next frame draws.
    shown_ = false;
    // The browser stops the frames of a hidden page: everything is raised at once, not queued.
    if (isHidden) {
        events_.clear();
        fingers_.clear();
        nextFinger_ = 0;
        hasPrimaryTouch_ = false;
        mouseDown_ = false;
        pressOnSwitch_ = false;
        engine_.input().releaseAll();
        engine_.appEvents.raise(AppEvent::FocusLost);
        engine_.appEvents.raise(AppEvent::Minimized);
        PreferenceStore::instance().flush();
        checkSaves();
    } else {
        engine_.appEvents.raise(AppEvent::Restored);
        engine_.appEvents.raise(AppEvent::FocusGained);
        // The time spent hidden is not played as one long frame.
        lastMs_ = emscripten_get_now();
    }
}

EM_BOOL WebApp::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* app = static_cast<WebApp*>(self);
    app->pageHidden_ = e->hidden != 0;
    app->applyHidden();
    return EM_FALSE;
}

EM_BOOL WebApp::onFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto* app = static_cast<WebApp*>(self);
    if (app->hidden_) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_BLUR) {
        app->engine_.input().releaseAll();
        app->engine_.appEvents.raise(AppEvent::FocusLost);
    } else {
        app->engine_.appEvents.raise(AppEvent::FocusGained);
    }
    return EM_FALSE;
}

const char* WebApp::onUnload(int, const void*, void* self) {
    auto* app = static_cast<WebApp*>(self);
    PreferenceStore::instance().flush();
    app->checkSaves();
    return nullptr;
}

void WebApp::checkSaves() {
    // Every flush writes a new file and renames it over the old one, and the device id is
    // written once: a change of either file is copied to IndexedDB at once.
    const PreferenceStore& store = PreferenceStore::instance();
    if (!store.isOpen()) return;
    const FileMark prefs = markOf(store.filePath());
    const FileMark id = markOf(store.directory() + "/" + DeviceId::fileName);
    if (prefs == prefsMark_ && id == idMark_) return;
    prefsMark_ = prefs;
    idMark_ = id;
    ++savesSynced_;
    br_web_sync_saves();
}

void WebApp::frame() {
    const double now = emscripten_get_now();
    updateCanvasSize();
    // Under the page's own card nothing is played or drawn (the canvas is not seen).
    if (covered_) return;
    const double intervalMs = now - lastMs_;
    const double frameSeconds = std::clamp(intervalMs / 1000.0, 1.0 / 1000.0, 1.0 / 3.0);
    lastMs_ = now;
    // The game names its fullscreen switch anew in every frame it shows it.
    engine_.system<DeviceFeatures>().clearFullscreenSwitch();
    Input& in = engine_.input();
    in.beginFrame();
    in.setScreenSize(cssW_, cssH_);
    size_t used = 0;
    while (used < events_.size()) {
        const Event& e = events_[used++];
        e.apply(in);
        if (e.begins) break;
    }
    events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(used));

    const double logicStart = emscripten_get_now();
    engine_.runFrame(frameSeconds);
    // A scene loaded at the end of this frame has not started: the canvas keeps the last
    // frame drawn until the new scene's first frame.
    if (engine_.sceneAwaitingStart()) {
        checkSaves();
        return;
    }
    const double drawStart = emscripten_get_now();
    followFullscreenRequest();
    // The interface first: a card over the whole canvas hides the world, which then is not
    // drawn at all.
    ui_.prepare(engine_, pixelW_, pixelH_, cssW_, cssH_);
    const double prepared = emscripten_get_now();
    const FrameKind kind = compose();
    const double end = emscripten_get_now();
    const bool worldShown = kind == FrameKind::WorldDrawn || kind == FrameKind::WorldReused;
    worldDrawCalls_ = worldShown ? renderer_.drawCalls() : 0;
    worldTriangles_ = worldShown ? renderer_.triangles() : 0;
    uiDrawCalls_ = kind == FrameKind::Unchanged ? 0 : ui_.drawCalls();
    ++kindCount_[int(kind)];
    logicMs_ = drawStart - logicStart;
    drawMs_ = end - drawStart;
    uiMs_ = prepared - drawStart + submitMs_;
    ++frames_;
    if (frames_ == 1) {
        firstFrameMs_ = end - startMs_;
        Log::infof("first frame drawn {:.0f} ms after the game started", firstFrameMs_);
    }
    const double ms = frameSeconds * 1000.0;
    frameMsSmoothed_ = frames_ == 1 ? ms : frameMsSmoothed_ * 0.9 + ms * 0.1;
    // The interval since the last frame tells the 3D view's cost only when that frame drew the
    // world: a card's, a still frame's or a reused picture's would pull the mean down and keep
    // a view too costly for the run.
    if (frames_ > 1 && lastKind_ == FrameKind::WorldDrawn) watchFrame(intervalMs);
    lastKind_ = kind;

    RenderStats& stats = RenderStats::last();
    stats.drawCalls = worldDrawCalls_ + uiDrawCalls_;
    stats.uiDrawCalls = uiDrawCalls_;
    stats.triangles = worldTriangles_;
    stats.renderers = renderer_.renderList().visibleRenderers();
    stats.culled = renderer_.renderList().culledRenderers();
    stats.batches = int(renderer_.renderList().batches().size());
    stats.cpuMs = drawMs_;
    stats.uiCpuMs = uiMs_;
    stats.frameMs = ms;
    // Pictures of panels not shown yet are painted a little at a time after the first frame.
    if (frames_ > 1) paintWaitingPictures(0.002);
    checkSaves();
    // A page cannot close itself, and a stopped loop would leave it frozen: a quit request
    // (the game shows no quit control here) only writes the saves out, and the frames go on.
    if (engine_.quitRequested() && !quitSeen_) {
        quitSeen_ = true;
        Log::warn("quit asked for in the browser: ignored, the page goes on");
        PreferenceStore::instance().flush();
        checkSaves();
    }
}

std::string WebApp::state() const {
    nlohmann::json s;
    s["frames"] = frames_;
    s["gameSeconds"] = engine_.time().time;
    s["scene"] = engine_.activeScene();
    s["objects"] = engine_.objectCount();
    s["firstFrameMs"] = firstFrameMs_;
    s["frameMs"] = frameMsSmoothed_;
    s["logicMs"] = logicMs_;
    s["drawMs"] = drawMs_;
    s["uiMs"] = uiMs_;
    s["drawCalls"] = RenderStats::last().drawCalls;
    // The last frame's draw calls and triangles of the world (its picture's copy included) and
    // of the interface, and how many frames so far drew the world anew, showed its picture of
    // an earlier frame, drew nothing (equal to the frame before) or only the interface over
    // the whole canvas.
    s["world"] = {{"drawCalls", worldDrawCalls_}, {"triangles", worldTriangles_}, {"uiDrawCalls", uiDrawCalls_}};
    s["frameKinds"] = {{"drawn", kindCount_[int(FrameKind::WorldDrawn)]},
                       {"reused", kindCount_[int(FrameKind::WorldReused)]},
                       {"unchanged", kindCount_[int(FrameKind::Unchanged)]},
                       {"covered", kindCount_[int(FrameKind::Covered)]}};
    // Frames drawn or reused whose interface came partly from its own picture, and how many of
    // the interface's items that picture holds now.
    s["interfaceLayer"] = {{"frames", layeredFrames_}, {"heldItems", layer_.heldItems()}};
    s["canvas"] = {{"cssWidth", cssW_},       {"cssHeight", cssH_},     {"width", pixelW_},      {"height", pixelH_},
                   {"pixelRatio", pixelRatio_}, {"canvasRatio", canvasRatio_}, {"viewRatio", viewRatio_}, {"viewWidth", viewW_},   {"viewHeight", viewH_},
                   {"viewCap", viewCap_},       {"viewLowered", viewLowered_}};
    const DeviceFeatures& device = engine_.system<DeviceFeatures>();
    const WindowMode& window = engine_.system<WindowMode>();
    s["fullscreen"] = {{"available", device.canFullscreen}, {"on", window.fullscreen()}, {"wanted", window.wanted()}};
    s["canQuit"] = device.canQuit;
    s["pulses"] = device.pulses();
    s["covered"] = covered_;
    char* audio = br_web_audio_state();
    s["audio"] = audio;
    std::free(audio);
    s["hidden"] = hidden_;
    s["touches"] = engine_.input().touchCount();
    const PreferenceStore& store = PreferenceStore::instance();
    s["saves"] = {{"directory", store.directory()}, {"entries", store.size()}, {"pending", store.hasPendingChanges()},
                  {"syncs", savesSynced_}, {"deviceId", DeviceId::get()}};
    nlohmann::json extra = nlohmann::json::object();
    for (const auto& w : engine_.summaryWriters) w(extra);
    for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
    return s.dump();
}

std::unique_ptr<WebApp> theApp;

void runOneFrame() { theApp->frame(); }

} // namespace

int runWeb(Engine& engine, const WebOptions& options) {
    theApp = std::make_unique<WebApp>(engine, options);
    std::string error;
    if (!theApp->open(error)) {
        std::fprintf(stderr, "bazaar-runner: %s\n", error.c_str());
        EM_ASM({ if (Module.brFailed) Module.brFailed(UTF8ToString($0)); }, error.c_str());
        theApp.reset();
        return 1;
    }
    // The browser calls a frame before each repaint; main() does not return into the game.
    emscripten_set_main_loop(&runOneFrame, 0, 1);
    return 0;
}

} // namespace engine

// The page's own card covers the game (1) or is gone (0).
extern "C" EMSCRIPTEN_KEEPALIVE void br_page_covered(int covered) {
    if (engine::theApp) engine::theApp->setCovered(covered != 0);
}

// Holds the 3D view's pixel ratio at `ratio` (0: the frame watch chooses) and, above 0, sets the
// frame time the watch keeps to, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE void br_set_view_ratio(double ratio, double budgetMs) {
    if (engine::theApp) engine::theApp->setViewRatio(ratio, budgetMs);
}

// Lets the interface's still part be kept in a picture of its own (1, the default) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE void br_set_interface_layer(int on) {
    if (engine::theApp) engine::theApp->setInterfaceLayer(on != 0);
}

// The game's state for the page (and its tests): JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_state() {
    static std::string text;
    text = engine::theApp ? engine::theApp->state() : std::string("{}");
    return text.c_str();
}
