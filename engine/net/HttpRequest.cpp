/*
 * Runs one GET against a single deadline, either on a detached worker thread or through an
 * installed sender that is polled on the caller's thread. The address is checked first, then a
 * State shared by the request and its worker carries the result across. The worker connects,
 * starts TLS for https, sends the request and feeds what it receives to an HttpResponseParser
 * until that is done or has failed. Each ending goes through State::finish(), where the first one
 * wins, so a time-out and a late answer cannot mix. A sender has to be installed before get() to
 * be used for that request.
 */
#include "engine/net/HttpRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/net/HttpResponseParser.h"

#ifndef __EMSCRIPTEN__
#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#endif

namespace engine {

using Clock = std::chrono::steady_clock;

// Shared by the request and its worker, so it outlives whichever goes first. The mutex guards
// done, error, body and status; deadline is written before the worker starts and only read
// afterwards, so it needs no lock.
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
            // The first result stands. If the caller has recorded a time-out and the worker then
            // completes with a 200, the late body is dropped and the error stays.
            if (done) return;
            done = true;
            error = std::move(err);
            body = std::move(text);
            status = code;
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a
        // mutex that is still held.
        finished.notify_all();
    }
    bool expired() const { return abandoned.load() || Clock::now() >= deadline; }
    // Set when a platform's sender runs the request (on this thread).
    HttpRequest::Poll poll;
};

namespace {

// A static inside the function is built on first use, so installing a sender works even during the
// start-up of other static objects.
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
    // Starts past the two slashes of "://": for "http", scheme is 4 and the search begins at 7.
    // Without the offset the first of those slashes would be taken for the path.
    const size_t slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    // Refuses an empty host: with "http" the origin has to be longer than 7 characters.
    if (origin.size() <= scheme + 3) return false;
    // The path and host are copied unescaped into the request text, where a space or line break
    // would end the request line early. The cast lets bytes from 0x80 up pass; as negative chars
    // they would compare below ' '.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

#ifndef __EMSCRIPTEN__
// The remaining time of the request in milliseconds for one poll, at most a slice so that a
// caller who gives up is noticed soon; 0 once the time is up.
int pollSlice(const HttpRequest::State& state) {
    // The cast drops fractions, so less than one millisecond left counts as time up. With 120 ms
    // left, the successive slices are about 50, 50 and 20 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(state.deadline - Clock::now()).count();
    if (left <= 0 || state.abandoned.load()) return 0;
    return static_cast<int>(std::min<long long>(left, 50));
}

// Waits until fd is ready for events; false when the time is up or the caller has given up.
bool waitFor(const HttpRequest::State& state, int fd, short events) {
    // A slice that ends without an event, or a signal, goes round again with the remaining time
    // worked out anew.
    for (;;) {
        const int slice = pollSlice(state);
        if (slice <= 0) return false;
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, slice);
        // Also true when poll reports only an error or a hang-up; the socket call that follows
        // finds out which.
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR) return true; // the next call reports the error
    }
}

// One connection, plain or TLS, closed when it goes.
class Connection {
public:
    Connection() = default;
    // SSL_free() leaves the descriptor open, because SSL_set_fd() does not hand over its
    // ownership; it is closed once, here, after the TLS objects that use it.
    ~Connection() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would free the same TLS objects and close the same descriptor a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Resolves and connects within the request's time; "" or what went wrong.
    std::string open(const HttpRequest::State& state, const std::string& host, const std::string& port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        // The lookup blocks and does not look at the deadline. The caller still gets its time-out
        // promptly, because isDone() checks the clock itself.
        if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
            return "request failed: cannot find " + host + " (" + gai_strerror(rc) + ")";
        std::string error = "request failed: cannot connect to " + host;
        // Tries the addresses in the order given until one connects. A refusal moves on to the
        // next and leaves its reason in error; running out of time ends the whole attempt, as all
        // addresses share one deadline.
        for (addrinfo* a = found; a; a = a->ai_next) {
            // Non-blocking, so that waiting happens in waitFor(), where the deadline and the
            // abandoned flag are seen. SOCK_CLOEXEC keeps the descriptor out of programs the
            // process may start.
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
                // The message is built before close(), which may change errno.
                error = std::string("request failed: cannot connect to ") + host + " (" + std::strerror(errno) + ")";
                ::close(fd);
                continue;
            }
            if (!waitFor(state, fd, POLLOUT)) {
                ::close(fd);
                ::freeaddrinfo(found);
                return "no answer in time";
            }
            // Becoming writable only says that the attempt has ended; SO_ERROR tells whether it
            // succeeded.
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0) {
                error = std::string("request failed: cannot connect to ") + host + " (" + std::strerror(soError) + ")";
                ::close(fd);
                continue;
            }
            fd_ = fd;
            break;
        }
        ::freeaddrinfo(found);
        return fd_ >= 0 ? std::string() : error;
    }

    // Starts TLS over the connection, checking the server's certificate for host.
    std::string startTls(const HttpRequest::State& state, const std::string& host) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!ctx_) return "request failed: no TLS";
        // The system's certificate authorities are what the server's chain is checked against.
        // SSL_VERIFY_PEER makes the handshake fail when that check does.
        SSL_CTX_set_default_verify_paths(ctx_);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        ssl_ = SSL_new(ctx_);
        if (!ssl_) return "request failed: no TLS";
        SSL_set_fd(ssl_, fd_);
        // Names the host in the handshake, so a server with several sites on one address can pick
        // the matching certificate. The next call has that name compared with the certificate;
        // peer verification alone checks only the chain.
        SSL_set_tlsext_host_name(ssl_, host.c_str());
        SSL_set1_host(ssl_, host.c_str());
        for (;;) {
            // On a non-blocking socket the handshake takes several rounds. OpenSSL says which
            // direction it is waiting for, and the call is repeated once the socket is ready for
            // it.
            const int rc = SSL_connect(ssl_);
            if (rc == 1) return {};
            const int why = SSL_get_error(ssl_, rc);
            if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) return "request failed: TLS handshake failed";
            if (!waitFor(state, fd_, why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return "no answer in time";
        }
    }

    // Sends all of text; "" or what went wrong.
    std::string send(const HttpRequest::State& state, std::string_view text) {
        while (!text.empty()) {
            if (ssl_) {
                const int rc = SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
                if (rc > 0) {
                    text.remove_prefix(static_cast<size_t>(rc));
                    continue;
                }
                // text is left unchanged here, so the retry passes the same pointer and length, as
                // OpenSSL requires after an unfinished write.
                const int why = SSL_get_error(ssl_, rc);
                if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) return "request failed: cannot send";
                if (!waitFor(state, fd_, why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return "no answer in time";
            } else {
                // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
                // SIGPIPE, which by default ends the process.
                const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    text.remove_prefix(static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return std::string("request failed: cannot send (") + std::strerror(errno) + ")";
                if (!waitFor(state, fd_, POLLOUT)) return "no answer in time";
            }
        }
        return {};
    }

    // Reads what has come, up to size bytes: >0 bytes read, 0 at the end of the connection,
    // -1 on an error, -2 when the time is up or the caller has given up.
    ssize_t receive(const HttpRequest::State& state, char* buffer, size_t size) {
        for (;;) {
            if (ssl_) {
                // Reads before waiting: OpenSSL may already hold decrypted bytes, and poll() on
                // the descriptor would not show them.
                const int rc = SSL_read(ssl_, buffer, static_cast<int>(size));
                if (rc > 0) return rc;
                const int why = SSL_get_error(ssl_, rc);
                // Only a proper TLS close counts as the end. A connection that merely drops gives
                // -1, so a body that runs to the end of the connection is not taken as complete
                // when it was cut.
                if (why == SSL_ERROR_ZERO_RETURN) return 0;
                if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) return -1;
                if (!waitFor(state, fd_, why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return -2;
            } else {
                const ssize_t n = ::recv(fd_, buffer, size, 0);
                if (n >= 0) return n;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
                if (!waitFor(state, fd_, POLLIN)) return -2;
            }
        }
    }

private:
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    // Null for plain http; send() and receive() choose their branch by it.
    SSL* ssl_ = nullptr;
};

// "scheme://host[:port]" into its parts; false when it is not one.
bool splitOrigin(const std::string& origin, bool& tls, std::string& host, std::string& port) {
    // Relies on splitUrl() having accepted the address: "://" is taken to be present and the
    // scheme to be http or https.
    const size_t scheme = origin.find("://");
    tls = origin.compare(0, scheme, "https") == 0;
    std::string authority = origin.substr(scheme + 3);
    if (authority.find('@') != std::string::npos) return false;
    port = tls ? "443" : "80";
    if (!authority.empty() && authority[0] == '[') {
        // Brackets enclose a host that itself contains colons, and are removed for the lookup.
        // "[a:b]:81" has close at 4, giving host "a:b" and port "81".
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    // At most five digits keeps std::stoi() in range: 99999 still converts and is then refused as
    // too large.
    if (host.empty() || port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    return std::stoi(port) > 0 && std::stoi(port) < 65536;
}

// Takes its arguments by value, since the detached thread may outlive both get() and the request.
void run(std::shared_ptr<HttpRequest::State> state, std::string origin, std::string path) {
    bool tls = false;
    std::string host, port;
    if (!splitOrigin(origin, tls, host, port)) {
        state->finish("cannot reach address " + origin, "", 0);
        return;
    }
    // Everything below gives up at the deadline or when the caller does; the connection is
    // closed on every way out, and the thread ends with it.
    Connection connection;
    std::string error = connection.open(*state, host, port);
    // Each step runs only if the ones before it left error empty, so the first failure is the one
    // reported.
    if (error.empty() && tls) error = connection.startTls(*state, host);
    if (error.empty()) {
        const std::string authority = origin.substr(origin.find("://") + 3);
        // "Connection: close" asks the server to close after answering, which also marks the end
        // of a body sent without a length or chunks.
        error = connection.send(*state, "GET " + path + " HTTP/1.1\r\nHost: " + authority +
                                            "\r\nAccept: */*\r\nConnection: close\r\nUser-Agent: bazaar-runner\r\n\r\n");
    }
    if (!error.empty()) {
        // Once time is up, whatever step failed is reported as a time-out.
        state->finish(state->expired() ? "no answer in time" : error, "", 0);
        return;
    }
    HttpResponseParser answer(HttpRequest::kMaxResponseBytes);
    char buffer[4096];
    while (answer.state() == HttpResponseParser::State::NeedMore) {
        const ssize_t n = connection.receive(*state, buffer, sizeof buffer);
        if (n == -2) {
            state->finish("no answer in time", "", 0);
            return;
        }
        if (n < 0) {
            state->finish("request failed: the connection broke", "", 0);
            return;
        }
        // finish() moves the parser to Done or Failed, so the loop ends after the connection does.
        if (n == 0)
            answer.finish();
        else
            answer.feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    if (answer.state() == HttpResponseParser::State::Failed) {
        state->finish(answer.error(), "", 0);
    } else if (answer.status() < 200 || answer.status() > 299) {
        // Redirects are not followed: a 301 is an error like a 404, with the status kept and the
        // body left empty.
        state->finish("the server answered " + std::to_string(answer.status()), "", answer.status());
    } else {
        state->finish("", answer.body(), answer.status());
    }
}
#endif

} // namespace

std::unique_ptr<HttpRequest> HttpRequest::get(const std::string& url, double timeoutSeconds) {
    auto state = std::make_shared<State>();
    // Zero, negative and NaN all become 0, which makes the request time out at once.
    const double seconds = timeoutSeconds > 0.0 ? timeoutSeconds : 0.0;
    state->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Not std::make_unique, which cannot reach the private constructor.
    std::unique_ptr<HttpRequest> request(new HttpRequest(state));
    std::string origin, path;
    if (!splitUrl(url, origin, path)) {
        state->finish("not an http address: '" + url + "'", "", 0);
        return request;
    }
    if (platformSender()) {
        // The sender is called on the caller's thread and no worker is started. If it returns an
        // empty Poll, the request simply runs into its deadline.
        state->poll = platformSender()(url, seconds);
        return request;
    }
#ifdef __EMSCRIPTEN__
    state->finish("HTTP requests are not available in this build", "", 0);
#else
    // The worker keeps the state alive on its own; it is never joined, so a slow server can
    // hold nobody but the worker.
    std::thread(run, state, origin, path).detach();
#endif
    return request;
}

void HttpRequest::setSender(Sender sender) { platformSender() = std::move(sender); }

// A worker waiting on its socket notices this within one slice of at most 50 ms.
HttpRequest::~HttpRequest() { state_->abandoned = true; }

bool HttpRequest::isDone() const {
    // done is read without the lock only when poll is set, and such a request has no worker that
    // could be writing it.
    if (state_->poll && !state_->done) {
        if (std::optional<Outcome> o = state_->poll()) {
            state_->poll = nullptr;
            // An Outcome carries no status code, so success is recorded as 200.
            if (o->ok) state_->finish("", std::move(o->text), 200);
            else state_->finish(o->text.empty() ? "the request failed" : o->text, "", 0);
        }
    }
    // The caller records the time-out itself instead of waiting for the worker. This has to
    // precede the lock below, because finish() takes the same mutex.
    if (state_->expired() && !state_->abandoned) state_->finish("no answer in time", "", 0);
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
}

bool HttpRequest::wait() {
    {
        // The block releases the lock before isDone() is called, which locks the mutex again.
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->finished.wait_until(lock, state_->deadline, [this] { return state_->done; });
    }
    if (!isDone()) state_->finish("no answer in time", "", 0);
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done && state_->error.empty();
}

// Also empty while the request is still running, so it tells success only after isDone() has
// returned true.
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
