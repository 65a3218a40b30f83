// The browser build's entry points for the page's console and the browser test: a protected
// save read and written through the game's own store, and an HTTP GET through the browser.
#include "engine/platform/web/WebHttpGet.h"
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
