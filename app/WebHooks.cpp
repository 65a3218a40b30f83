// The browser build's entry points for the page's console and the browser test: a protected
// save read and written through the game's own store, an HTTP GET through the browser, and
// where a named UI object is on the page.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/web/WebHttpGet.h"
#include "engine/ui/Ui.h"
#include "game/services/ProtectedPrefs.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

// Stores `value` under the protected key `key` (written to IndexedDB within about a second).
extern "C" EMSCRIPTEN_KEEPALIVE void br_save_string(const char* key, const char* value) {
    game::ProtectedPrefs::SetString(key, value);
}

// The protected text under `key`, or the empty text; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_load_string(const char* key) {
    static std::string text;
    text = game::ProtectedPrefs::GetString(key, "");
    return text.c_str();
}

namespace {
engine::WebHttpGet& pageRequest() {
    static engine::WebHttpGet request;
    return request;
}
} // namespace

// Starts a GET of `url` through the engine's browser request (one at a time).
extern "C" EMSCRIPTEN_KEEPALIVE void br_http_get(const char* url) { pageRequest().start(url, 5.0); }

// The request's state as JSON: {"done", "error", "text"}; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_http_result() {
    static std::string text;
    const engine::WebHttpGet& r = pageRequest();
    text = nlohmann::json{{"done", r.isDone()}, {"error", r.error()}, {"text", r.text()}}.dump();
    return text.c_str();
}

// The UI object named `name` as JSON: {"found", "shown", "x", "y", "width", "height"}, its
// rectangle in the canvas's CSS pixels from the top left corner; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_ui_rect(const char* name) {
    static std::string text;
    nlohmann::json r = {{"found", false}, {"shown", false}};
    if (engine::Engine::hasCurrent()) {
        engine::Engine& e = engine::Engine::current();
        if (engine::GameObject* o = e.find(name)) {
            r["found"] = true;
            r["shown"] = o->activeInHierarchy();
            engine::Vec4 rect(0.0);
            if (engine::Ui::screenRectOf(e, *o, rect)) {
                r["x"] = rect.x;
                r["y"] = double(e.input().screenHeight()) - rect.y - rect.w;
                r["width"] = rect.z;
                r["height"] = rect.w;
            }
        }
    }
    text = r.dump();
    return text.c_str();
}
