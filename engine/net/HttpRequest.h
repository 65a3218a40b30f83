#pragma once
// One HTTP GET: started at once on a worker thread, polled through its done flag, with an
// error text and the response text. Bounded: the whole request (connection, sending, the
// answer) gets at most a given number of seconds, after which it counts as failed and its
// connection is closed and its thread ends (as soon as the caller drops the request, too);
// the whole answer (status line, header fields, body) is held to a small limit. The request
// never touches the caller's state. (A name lookup is the system's and bounded by its own
// resolver settings.)
// A platform without threads (the browser) installs a sender of its own: the request is then
// started by it and polled through the same done flag, never holding the frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HttpRequest {
public:
    // Longest answer kept, in bytes, all of it counted; a longer one fails the request.
    static constexpr size_t kMaxResponseBytes = 64 * 1024;

    // Starts a GET of an "http://host[:port]/path" (or https) address, bounded by
    // timeoutSeconds in all. An address that cannot be read fails at once.
    static std::unique_ptr<HttpRequest> get(const std::string& url, double timeoutSeconds);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the request has finished, well or not (or its time has run out).
    bool isDone() const;
    // Waits until the request is done or its time has run out (then it fails with a time-out);
    // returns true when it succeeded.
    bool wait();
    // Empty on success; otherwise what went wrong, for the developer log.
    std::string error() const;
    // The answer's body (when the request succeeded).
    std::string text() const;
    // The answer's HTTP status, 0 when none came.
    int status() const;

    // What a platform's sender reports once a request has ended: success and the body, or
    // failure and why.
    struct Outcome {
        bool ok = false;
        std::string text;
    };
    // Polled by isDone() until it gives the outcome.
    using Poll = std::function<std::optional<Outcome>()>;
    // Starts a GET of a checked address, bounded by the seconds given.
    using Sender = std::function<Poll(const std::string& url, double timeoutSeconds)>;
    // Installs the platform's sender (empty: the built-in one on a worker thread).
    static void setSender(Sender sender);

    struct State;

private:
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace engine
