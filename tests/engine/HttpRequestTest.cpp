// HTTP GET against real servers on 127.0.0.1: an answer, an error status, a refused
// connection, a server that never answers (bounded), an answer too large, bad addresses.
#include "engine/net/HttpRequest.h"
#include "tests/engine/LoopbackServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using engine::HttpRequest;

namespace {

// Sends requests to small servers on the loopback address and checks what HttpRequest reports once
// they end. The usual path is to set the server's answer, call get with an address and a time
// limit in seconds, block in wait(), then read text, error and status. wait() returns true only
// for a success, while isDone() becomes true after a failure as well.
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
    // Status 0 goes with failures where no HTTP answer came. The 500 keeps its status, but its
    // body "oops" is not passed on through text().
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
    server.answer = std::string(HttpRequest::kMaxResponseBytes, 'x');
    auto ok = HttpRequest::get(server.url("/big"), 3.0);
    EXPECT_TRUE(ok->wait());
    EXPECT_EQ(ok->text().size(), HttpRequest::kMaxResponseBytes);
    // One byte over the limit is refused, while exactly the limit passed above. That first request
    // has ended, so the answer can be changed now.
    server.answer.push_back('x');
    auto big = HttpRequest::get(server.url("/big"), 3.0);
    EXPECT_FALSE(big->wait());
    EXPECT_NE(big->error().find("larger than"), std::string::npos) << big->error();
}

TEST(HttpRequestTest, ASilentServerEndsTheRequestAtItsBound) {
    looptest::SilentServer silent;
    const auto t0 = std::chrono::steady_clock::now();
    auto r = HttpRequest::get(silent.url("/utc/now"), 0.5);
    // get returns before there is an answer. The blocking happens in wait().
    EXPECT_FALSE(r->isDone());
    EXPECT_FALSE(r->wait());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "no answer in time");
    // The lower bound sits a little under 0.5 s to allow for timer differences, and the upper one
    // leaves room for a slow machine.
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 2.5);
}

} // namespace
