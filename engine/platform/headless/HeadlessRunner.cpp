/*
 * Steps the engine through a fixed number of equal frames, feeding scripted input ahead of each,
 * then sums up the end state as one line of JSON. run() comes first, since writeOutputs() takes
 * the string it returns; the tree dump shows the engine as it stands at that later call.
 */
#include "engine/platform/headless/HeadlessRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/QuitSignals.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

std::string HeadlessRunner::run(const HeadlessOptions& options, ScriptedInput& script,
                                const std::function<void(int64_t frame)>& beforeFrame) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double step = 1.0 / std::max(1, options.fps);
    // Rounded, not cut: 0.29 s at 100 fps multiplies to just under 29 in binary and must still
    // give 29 frames.
    const int64_t frames = static_cast<int64_t>(std::llround(options.seconds * options.fps));
    int64_t done = 0;
    for (; done < frames && !engine_.quitRequested() && !QuitSignals::received(); ++done) {
        // Each wake time counts from the start, so late wake-ups do not add up: at 60 fps, frame
        // 120 is due at 2 s. A late frame does not sleep.
        if (options.realtime)
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(static_cast<double>(done) * step)));
        Input& in = engine_.input();
        in.beginFrame();
        // The clock still shows the previous frame, so one step is added to reach the coming
        // frame's time.
        script.feed(engine_.time().unscaledTime + step, in);
        if (beforeFrame) beforeFrame(engine_.time().frameCount + 1);
        engine_.runFrame(step);
    }
    wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    nlohmann::ordered_json s;
    s["frames"] = done;
    s["gameSeconds"] = engine_.time().time;
    s["scene"] = engine_.activeScene();
    s["objects"] = engine_.objectCount();
    nlohmann::json extra = nlohmann::json::object();
    for (auto& w : engine_.summaryWriters) w(extra);
    // Plain json sorts its keys, so the order of the writers does not show; a key already in s has
    // its value replaced.
    for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
    // Wall time is the one field that differs between identical runs; it stands last.
    s["wallSeconds"] = std::round(wallSeconds_ * 1000.0) / 1000.0;
    return s.dump();
}

namespace {

// Writes a whole file and closes it; false when any byte could not be written (a full disk
// shows only when the buffered data is flushed).
bool writeWholeFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0;
    // Closed even after a failed write, so the handle never leaks.
    const bool closed = std::fclose(f) == 0;
    return written && flushed && closed;
}

std::string reason() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }

} // namespace

bool HeadlessRunner::writeOutputs(const HeadlessOptions& options, const std::string& summary, std::string& error) {
    // Cleared so that reason() does not report an older, unrelated error.
    errno = 0;
    if (options.summaryPath.empty()) {
        const std::string line = summary + "\n";
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
            error = "cannot write the summary to standard output" + reason();
            return false;
        }
    } else if (!writeWholeFile(options.summaryPath, summary + "\n")) {
        error = "cannot write the summary file " + options.summaryPath + reason();
        return false;
    }
    errno = 0;
    // Reached only once the summary is out; a failure here leaves that summary in place.
    if (!options.dumpPath.empty() && !writeWholeFile(options.dumpPath, engine_.dumpTree().dump(1) + "\n")) {
        error = "cannot write the dump file " + options.dumpPath + reason();
        return false;
    }
    return true;
}

} // namespace engine
