// Work started ahead of need runs on a worker thread in the desktop build and hands its result,
// or its failure, to whoever asks for it.
#include "engine/core/BackgroundTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

TEST(BackgroundTaskTest, RunsOnAnotherThreadBeforeTheResultIsAskedFor) {
    std::atomic<bool> started{false};
    std::thread::id worker;
    auto result = engine::startInBackground([&] {
        worker = std::this_thread::get_id();
        started = true;
        return std::string("tune");
    });
    // Nobody has asked yet, and the work still happens.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!started && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(started.load());
    EXPECT_EQ(result.get(), "tune");
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(BackgroundTaskTest, AFailureReachesTheOneWhoAsks) {
    auto result = engine::startInBackground([]() -> int { throw std::runtime_error("no sound"); });
    EXPECT_THROW(result.get(), std::runtime_error);
}

} // namespace
