// The browser build's entry points for the page's console and the browser test: a protected
// save read and written through the game's own store, as the game itself would.
#include "game/services/ProtectedPrefs.h"

#include <emscripten.h>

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
