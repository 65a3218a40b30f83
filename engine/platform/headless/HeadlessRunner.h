#pragma once
// Runs the engine without a window on a virtual clock: a fixed frame step, as fast as the
// CPU goes. Same seed and input give the same run, to the bit.
#include "engine/input/ScriptedInput.h"

#include <functional>
#include <string>

namespace engine {

class Engine;

struct HeadlessOptions {
    double seconds = 10.0;     // game seconds to run
    int fps = 60;              // frames per game second
    std::string summaryPath;   // empty: summary on stdout
    std::string dumpPath;      // empty: no dump
    bool realtime = false;     // pace frames to the wall clock
};

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine) : engine_(engine) {}

    // Runs frames until the game time is reached or the game quits. Returns the summary line.
    std::string run(const HeadlessOptions& options, ScriptedInput& script,
                    const std::function<void(int64_t frame)>& beforeFrame = {});
    // Writes the summary (and the dump) where the options say. False when a file cannot be written.
    bool writeOutputs(const HeadlessOptions& options, const std::string& summary, std::string& error);

private:
    Engine& engine_;
    double wallSeconds_ = 0;
};

} // namespace engine
