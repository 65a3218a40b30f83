#pragma once
// An HTTP GET in the browser, through the page's fetch(): it never blocks the frame. Start it,
// then look at isDone() each frame; error() is empty on success and text() holds the body.
#include <string>

namespace engine {

class WebHttpGet {
public:
    WebHttpGet() = default;
    ~WebHttpGet();
    WebHttpGet(const WebHttpGet&) = delete;
    WebHttpGet& operator=(const WebHttpGet&) = delete;

    // Sends a GET of `url` (a request still under way is forgotten). Without an answer within
    // `timeoutSeconds` the request ends with an error.
    void start(const std::string& url, double timeoutSeconds = 10.0);
    // True once the answer (or the failure) has come.
    bool isDone() const { return done_; }
    // Why the request failed ("HTTP 404", "timed out", the browser's network error); empty on success.
    const std::string& error() const { return error_; }
    // The response body of a successful request.
    const std::string& text() const { return text_; }

    // Makes engine::HttpRequest go through the page's fetch() (polled each frame; the browser
    // build has no worker threads to wait on).
    static void serveHttpRequests();

    // Called from the page when request `id` ends. For the browser glue only.
    static void deliver(int id, bool ok, const char* text);

private:
    int id_ = 0;
    bool done_ = false;
    std::string error_;
    std::string text_;
};

} // namespace engine
