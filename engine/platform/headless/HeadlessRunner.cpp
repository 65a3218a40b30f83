#include "engine/platform/headless/HeadlessRunner.h"

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>

namespace engine {

std::string HeadlessRunner::run(const HeadlessOptions& options, ScriptedInput& script,
                                const std::function<void(int64_t frame)>& beforeFrame) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double step = 1.0 / std::max(1, options.fps);
    const int64_t frames = static_cast<int64_t>(std::llround(options.seconds * options.fps));
    int64_t done = 0;
    for (; done < frames && !engine_.quitRequested(); ++done) {
        Input& in = engine_.input();
        in.beginFrame();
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
    for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
    // Wall time is the one field that differs between identical runs; it stands last.
    s["wallSeconds"] = std::round(wallSeconds_ * 1000.0) / 1000.0;
    return s.dump();
}

bool HeadlessRunner::writeOutputs(const HeadlessOptions& options, const std::string& summary, std::string& error) {
    if (options.summaryPath.empty()) {
        std::fputs((summary + "\n").c_str(), stdout);
        std::fflush(stdout);
    } else {
        std::ofstream out(options.summaryPath, std::ios::binary | std::ios::trunc);
        out << summary << "\n";
        if (!out) {
            error = "cannot write the summary file " + options.summaryPath;
            return false;
        }
    }
    if (!options.dumpPath.empty()) {
        std::ofstream out(options.dumpPath, std::ios::binary | std::ios::trunc);
        out << engine_.dumpTree().dump(1) << "\n";
        if (!out) {
            error = "cannot write the dump file " + options.dumpPath;
            return false;
        }
    }
    return true;
}

} // namespace engine
