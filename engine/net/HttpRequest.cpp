#include "engine/net/HttpRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

namespace engine {

using Clock = std::chrono::steady_clock;

struct HttpRequest::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::string error;
    std::string body;
    int status = 0;
    Clock::time_point deadline;
    // Set when the caller has given up: the worker stops reading as soon as it can.
    std::atomic<bool> abandoned{false};

    void finish(std::string err, std::string text, int code) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done) return;
            done = true;
            error = std::move(err);
            body = std::move(text);
            status = code;
        }
        finished.notify_all();
    }
    bool expired() const { return abandoned.load() || Clock::now() >= deadline; }
    // Set when a platform's sender runs the request (on this thread).
    HttpRequest::Poll poll;
};

namespace {

HttpRequest::Sender& platformSender() {
    static HttpRequest::Sender sender;
    return sender;
}

// Splits "scheme://host[:port]/path?query" into "scheme://host[:port]" and "/path?query".
bool splitUrl(const std::string& url, std::string& origin, std::string& path) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return false;
    const size_t slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    if (origin.size() <= scheme + 3) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

#ifndef __EMSCRIPTEN__
void run(std::shared_ptr<HttpRequest::State> state, std::string origin, std::string path, double seconds) {
    httplib::Client client(origin);
    if (!client.is_valid()) {
        state->finish("cannot reach address " + origin, "", 0);
        return;
    }
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
    client.set_connection_timeout(whole);
    client.set_read_timeout(whole);
    client.set_write_timeout(whole);
    client.set_follow_location(false);
    std::string body;
    bool tooLarge = false;
    httplib::Result result = client.Get(
        path, httplib::Headers{},
        [&](const httplib::Response&) { return !state->expired(); },
        [&](const char* data, size_t length) {
            if (body.size() + length > HttpRequest::kMaxResponseBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return !state->expired();
        },
        [&](uint64_t, uint64_t) { return !state->expired(); });
    if (tooLarge) {
        state->finish("the answer is larger than " + std::to_string(HttpRequest::kMaxResponseBytes) + " bytes", "", 0);
    } else if (!result) {
        state->finish(state->expired() ? "no answer in time" : "request failed: " + httplib::to_string(result.error()), "", 0);
    } else if (result->status < 200 || result->status > 299) {
        state->finish("the server answered " + std::to_string(result->status), "", result->status);
    } else {
        state->finish("", std::move(body), result->status);
    }
}
#endif

} // namespace

std::unique_ptr<HttpRequest> HttpRequest::get(const std::string& url, double timeoutSeconds) {
    auto state = std::make_shared<State>();
    const double seconds = timeoutSeconds > 0.0 ? timeoutSeconds : 0.0;
    state->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_ptr<HttpRequest> request(new HttpRequest(state));
    std::string origin, path;
    if (!splitUrl(url, origin, path)) {
        state->finish("not an http address: '" + url + "'", "", 0);
        return request;
    }
    if (platformSender()) {
        state->poll = platformSender()(url, seconds);
        return request;
    }
#ifdef __EMSCRIPTEN__
    state->finish("HTTP requests are not available in this build", "", 0);
#else
    // The worker keeps the state alive on its own; it is never joined, so a slow server can
    // hold nobody but the worker.
    std::thread(run, state, origin, path, seconds).detach();
#endif
    return request;
}

void HttpRequest::setSender(Sender sender) { platformSender() = std::move(sender); }

HttpRequest::~HttpRequest() { state_->abandoned = true; }

bool HttpRequest::isDone() const {
    if (state_->poll && !state_->done) {
        if (std::optional<Outcome> o = state_->poll()) {
            state_->poll = nullptr;
            if (o->ok) state_->finish("", std::move(o->text), 200);
            else state_->finish(o->text.empty() ? "the request failed" : o->text, "", 0);
        }
    }
    if (state_->expired() && !state_->abandoned) state_->finish("no answer in time", "", 0);
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
}

bool HttpRequest::wait() {
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->finished.wait_until(lock, state_->deadline, [this] { return state_->done; });
    }
    if (!isDone()) state_->finish("no answer in time", "", 0);
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done && state_->error.empty();
}

std::string HttpRequest::error() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->error;
}

std::string HttpRequest::text() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->body;
}

int HttpRequest::status() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->status;
}

} // namespace engine
