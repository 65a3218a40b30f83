// HTTP GET against real servers on 127.0.0.1: an answer, an error status, a refused
// connection, a server that never answers (bounded), an answer too large, bad addresses.
#include "engine/net/HttpRequest.h"
#include "tests/engine/LoopbackServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using engine::HttpRequest;

namespace {

// Sends GET requests to small servers inside the test process and checks how each one ends.
// HttpRequest::get returns at once while the transfer runs on a thread of its own; wait blocks
// until it is over and tells success from failure, after which error, status and text hold the
// result. Dropping the returned handle early must end the transfer too. The later tests therefore
// also watch the server's side of the connection and the number of threads in this process.
TEST(HttpRequestTest, AnAnswerComesWithItsTextAndTheDoneFlag) {
    looptest::TimeServer server;
    server.answer = "2027-03-10T12:00:00Z";
    auto r = HttpRequest::get(server.url("/utc/now"), 3.0);
    EXPECT_TRUE(r->wait());
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "2027-03-10T12:00:00Z");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(server.requests("/utc/now"), 1);
}

TEST(HttpRequestTest, FailuresSayWhatWentWrong) {
    looptest::TimeServer server;
    server.status = 500;
    server.answer = "oops";
    struct Case {
        std::string url;
        std::string error;
        int status;
    } cases[] = {
        {server.url("/utc/now"), "the server answered 500", 500},
        {looptest::closedPortUrl("/utc/now"), "request failed", 0},
        {"ftp://127.0.0.1/utc/now", "not an http address", 0},
        {"127.0.0.1/utc/now", "not an http address", 0},
        {"http://", "not an http address", 0},
        {"http://127.0.0.1/utc now", "not an http address", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = HttpRequest::get(c.url, 3.0);
        EXPECT_FALSE(r->wait());
        EXPECT_TRUE(r->isDone());
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->text(), "");
    }
}

TEST(HttpRequestTest, AnAnswerLargerThanTheLimitIsRefused) {
    looptest::TimeServer server;
    // The limit holds the whole answer: status line, header fields and body.
    server.answer = std::string(HttpRequest::kMaxResponseBytes - 1024, 'x');
    auto ok = HttpRequest::get(server.url("/big"), 3.0);
    EXPECT_TRUE(ok->wait());
    EXPECT_EQ(ok->text().size(), HttpRequest::kMaxResponseBytes - 1024);
    server.answer = std::string(HttpRequest::kMaxResponseBytes, 'x');
    auto big = HttpRequest::get(server.url("/big"), 3.0);
    EXPECT_FALSE(big->wait());
    EXPECT_NE(big->error().find("larger than"), std::string::npos) << big->error();
}

TEST(HttpRequestTest, ASilentServerEndsTheRequestAtItsBound) {
    looptest::SilentServer silent;
    const auto t0 = std::chrono::steady_clock::now();
    auto r = HttpRequest::get(silent.url("/utc/now"), 0.5);
    EXPECT_FALSE(r->isDone());
    EXPECT_FALSE(r->wait());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "no answer in time");
    // The lower bound shows that the request really waited for its 0.5 s, with a little slack for
    // timing; the upper one leaves room for a busy machine.
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 2.5);
}

// Threads of this process now.
int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

TEST(HttpRequestTest, AnAnswerThatNeverEndsCostsAtMostTheLimitAndEndsAtTheDeadline) {
    struct Case {
        const char* what;
        std::string head;
        std::string repeated;
        int pauseMs;
        const char* error;
    } cases[] = {
        {"header fields for ever", "HTTP/1.1 200 OK\r\n", "X-J: hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh\r\n", 0,
         "larger than"},
        {"one header line that never ends", "HTTP/1.1 200 OK\r\nX-J: ", std::string(1000, 'h'), 0, "larger than"},
        {"a body that never ends", "HTTP/1.1 200 OK\r\n\r\n", std::string(1000, 'b'), 0, "larger than"},
        {"header fields dripping slowly", "HTTP/1.1 200 OK\r\n", "X-J: h\r\n", 20, "no answer in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the server exists, which is why its thread is added in the comparison
        // below.
        const int threadsBefore = threadCount();
        looptest::StreamingServer server(c.head, c.repeated, c.pauseMs);
        const auto t0 = std::chrono::steady_clock::now();
        auto r = HttpRequest::get(server.url("/utc/now"), 1.0);
        EXPECT_FALSE(r->wait());
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        EXPECT_LT(waited, 3.0);
        // The request's end ends the transfer: the server sees the connection closed, and
        // the request's thread is gone.
        EXPECT_TRUE(server.waitForClose(5.0));
        bool threadsBack = false;
        // The thread may end a little after the connection closes, so the count is polled for up
        // to 5 s (500 times 10 ms) instead of being read once.
        for (int i = 0; i < 500 && !threadsBack; ++i) {
            threadsBack = threadCount() <= threadsBefore + 1; // + the server's own thread
            if (!threadsBack) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(threadsBack) << threadCount() << " threads, " << threadsBefore << " before";
        // What the request kept in memory is bounded by the limit (the kernel's buffers aside).
        r.reset();
    }
}

TEST(HttpRequestTest, ARequestGivenUpEndsItsTransferAtOnce) {
    looptest::StreamingServer server("HTTP/1.1 200 OK\r\n", "X-J: h\r\n", 50);
    // Here the server is already running and its thread is part of the count, so nothing is added
    // when comparing.
    const int threadsBefore = threadCount();
    {
        // The inner block destroys the handle while the transfer is under way: the 200 ms let it
        // get going, and isDone shows that it has not ended by itself.
        auto r = HttpRequest::get(server.url("/utc/now"), 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(r->isDone());
    }
    // Long before its 30 s, the abandoned request has closed its connection.
    EXPECT_TRUE(server.waitForClose(5.0));
    bool threadsBack = false;
    for (int i = 0; i < 500 && !threadsBack; ++i) {
        threadsBack = threadCount() <= threadsBefore;
        if (!threadsBack) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(threadsBack);
}

} // namespace
