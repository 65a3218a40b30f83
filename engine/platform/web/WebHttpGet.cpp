/*
 * Runs each GET in the page's fetch() and finds its owner again by a number. start() enters the
 * object in a shared map under a new id, the script hands that id back through br_web_http_done(),
 * and deliver() looks it up, fills in the result and removes the entry. The map holds plain
 * pointers, so the destructor has to take a waiting object out.
 */
#include "engine/platform/web/WebHttpGet.h"

#include "engine/net/HttpRequest.h"

#include <emscripten.h>

#include <memory>

#include <map>

// Fetches `url` and reports to br_web_http_done(id, ok, text) when the answer or a failure comes.
EM_JS(void, br_web_fetch, (int id, const char* url, double timeoutMs), {
    var address = UTF8ToString(url);
    var abort = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = setTimeout(function() { if (abort) abort.abort(); }, timeoutMs);
    var report = function(ok, text) {
        // The timer runs until the body has been read, not just the headers, so the time limit
        // covers both.
        clearTimeout(timer);
        var n = lengthBytesUTF8(text) + 1;
        var p = _malloc(n);
        stringToUTF8(text, p, n);
        _br_web_http_done(id, ok ? 1 : 0, p);
        _free(p);
    };
    fetch(address, { cache: 'no-store', signal: abort ? abort.signal : undefined })
        .then(function(r) {
            // fetch() resolves for a 404 as well; throwing sends it to the catch below.
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.text();
        })
        .then(function(t) { report(true, t); })
        .catch(function(e) { report(false, e && e.name === 'AbortError' ? 'timed out' : String(e && e.message || e)); });
});

extern "C" EMSCRIPTEN_KEEPALIVE void br_web_http_done(int id, int ok, const char* text) {
    engine::WebHttpGet::deliver(id, ok != 0, text);
}

namespace engine {

namespace {

std::map<int, WebHttpGet*>& requests() {
    static std::map<int, WebHttpGet*> live;
    return live;
}
// Ids start at 1 because 0 in id_ means no request is waiting.
int nextId = 1;

} // namespace

WebHttpGet::~WebHttpGet() {
    if (id_) requests().erase(id_);
}

void WebHttpGet::start(const std::string& url, double timeoutSeconds) {
    if (id_) requests().erase(id_);
    id_ = nextId++;
    done_ = false;
    error_.clear();
    text_.clear();
    requests()[id_] = this;
    br_web_fetch(id_, url.c_str(), timeoutSeconds * 1000.0);
}

void WebHttpGet::serveHttpRequests() {
    HttpRequest::setSender([](const std::string& url, double seconds) -> HttpRequest::Poll {
        // The poll function shares ownership, so the request lives as long as some copy of the
        // poll does.
        auto get = std::make_shared<WebHttpGet>();
        get->start(url, seconds);
        return [get]() -> std::optional<HttpRequest::Outcome> {
            if (!get->isDone()) return std::nullopt;
            const bool ok = get->error().empty();
            return HttpRequest::Outcome{ok, ok ? get->text() : get->error()};
        };
    });
}

void WebHttpGet::deliver(int id, bool ok, const char* text) {
    auto it = requests().find(id);
    // An answer for a request that was restarted or whose owner is gone is dropped.
    if (it == requests().end()) return;
    WebHttpGet* r = it->second;
    requests().erase(it);
    r->id_ = 0;
    r->done_ = true;
    if (ok) r->text_ = text;
    else r->error_ = text && *text ? text : "the request failed";
}

} // namespace engine
