// br_soak: plays the real game headless with the autopilot for a long stretch of game time,
// loading the scenes again and again, and checks that nothing builds up.
//
//   br_soak [--game-seconds 3600] [--reload-every 60] [--sample-every 30] [--seed 1]
//           [--scenes main,menu] [--data-dir DIR]
//
// Every sample prints a JSON line (game time, frames, scene, objects, resident memory); the
// last line is the summary. Fails (exit 1) when the object count or memory of the second half
// grows past the first half's (objects by 10% + 20, memory by 10% + 16 MB). Built with the
// sanitizer preset it also fails on any sanitizer report and, at exit, on any leak.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Resident memory of this process in megabytes.
double residentMegabytes() {
    // The first two fields of statm are total and resident size, both in pages, so the first is
    // read only to get past it. With 4096-byte pages, 25600 resident pages give 100 MB. If the
    // file can't be opened both stay 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One reading; main keeps them in time order, so an index alone tells which half of the run a
// sample belongs to.
struct Sample {
    double gameSeconds;
    size_t objects;
    double rssMb;
};

} // namespace

// Counts time in frames of 1/60 s rather than by a clock, so reloads and samples fall on the same
// frames in each run with the same flags. Returns 2 when the arguments or the setup are no good, 1
// when growth was found, 0 otherwise.
int main(int argc, char** argv) {
    double gameSeconds = 3600, reloadEvery = 60, sampleEvery = 30;
    uint64_t seed = 1;
    std::string sceneList, dataDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--game-seconds") gameSeconds = std::stod(v);
        else if (a == "--reload-every") reloadEvery = std::stod(v);
        else if (a == "--sample-every") sampleEvery = std::stod(v);
        else if (a == "--seed") seed = std::stoull(v);
        else if (a == "--scenes") sceneList = v;
        else if (a == "--data-dir") dataDir = v;
        else {
            std::fprintf(stderr, "br_soak: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    // Flags come in pairs, so a complete command line has an odd argc; the loop above would
    // silently skip a last flag without its value. Written as !(x > 0), the tests turn away NaN as
    // well as zero and negatives.
    if (argc % 2 == 0 || !(gameSeconds > 0) || !(reloadEvery > 0) || !(sampleEvery > 0)) {
        std::fprintf(stderr, "usage: br_soak [--game-seconds S] [--reload-every S] [--sample-every S] [--seed N] "
                             "[--scenes a,b] [--data-dir DIR]\n");
        return 2;
    }
    // Only a directory made here is deleted at the end; one given by the caller stays.
    bool ownDataDir = false;
    if (dataDir.empty()) {
        // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds
        // the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "br-soak-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 2;
        dataDir = pattern;
        ownDataDir = true;
    }
    engine::Log::setStderr(false);
    int exitCode = 0;
    {
        // The engine lives in its own block so that it is destroyed before the data directory is
        // removed below.
        engine::Engine engine;
        engine.setDataDir(dataDir);
        engine::PreferenceStore::instance().open(dataDir);
        engine.system<engine::PreferenceFlusher>();
        engine.random().setSeed(seed);
        game::GameSettings settings;
        settings.autopilot = true;
        game::registerGame(engine, settings);

        std::vector<std::string> scenes;
        std::stringstream list(sceneList.empty() ? game::firstScene() + ",main,menu" : sceneList);
        // Unknown and repeated names are dropped, keeping the first occurrence: "main,menu,main"
        // becomes main, menu. Without this, a default list whose first scene is main would visit
        // it twice per round.
        for (std::string s; std::getline(list, s, ',');)
            if (engine.hasScene(s) && std::find(scenes.begin(), scenes.end(), s) == scenes.end()) scenes.push_back(s);
        if (scenes.empty()) {
            std::fprintf(stderr, "br_soak: none of the scenes exists\n");
            return 2;
        }
        engine.loadSceneNow(scenes[0]);

        const double step = 1.0 / 60.0;
        const int64_t frames = static_cast<int64_t>(gameSeconds * 60.0);
        // The cast cuts fractions off, so an interval of 0.01 s would become 0 frames and the
        // modulo below would divide by zero; the lower bound of 1 prevents that.
        const int64_t reloadFrames = std::max<int64_t>(1, static_cast<int64_t>(reloadEvery * 60.0));
        const int64_t sampleFrames = std::max<int64_t>(1, static_cast<int64_t>(sampleEvery * 60.0));
        std::vector<Sample> samples;
        // Counts the load above, which also makes it the index of the next scene: with two scenes
        // the reloads pick 1, 0, 1 and so on.
        int loads = 1;
        const auto wallStart = std::chrono::steady_clock::now();
        // Counting from 1 keeps frame 0 from triggering a reload and lets the last frame be
        // sampled: the defaults give 216000 frames and 120 samples.
        for (int64_t f = 1; f <= frames; ++f) {
            engine.input().beginFrame();
            engine.runFrame(step);
            if (f % reloadFrames == 0) {
                engine.loadScene(scenes[static_cast<size_t>(loads) % scenes.size()]);
                ++loads;
            }
            if (f % sampleFrames == 0) {
                const Sample s{static_cast<double>(f) * step, engine.objectCount(), residentMegabytes()};
                samples.push_back(s);
                nlohmann::ordered_json line = {{"gameSeconds", s.gameSeconds}, {"scene", engine.activeScene()},
                                               {"objects", s.objects}, {"rssMb", std::round(s.rssMb * 10) / 10}};
                std::printf("%s\n", line.dump().c_str());
                // Piped output is normally buffered in blocks; flushing keeps the samples so far
                // if the run dies.
                std::fflush(stdout);
            }
        }
        // Halves: the first after a warm-up sample against the second.
        size_t maxObjectsFirst = 0, maxObjectsSecond = 0;
        double rssFirst = 0, rssSecond = 0;
        const size_t half = samples.size() / 2;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (i < half) {
                // The first sample is skipped as warm-up unless it is the only one in its half.
                // With five samples, half is 2: sample 1 stands against samples 2, 3 and 4.
                if (i > 0 || half == 1) {
                    maxObjectsFirst = std::max(maxObjectsFirst, samples[i].objects);
                    rssFirst = std::max(rssFirst, samples[i].rssMb);
                }
            } else {
                maxObjectsSecond = std::max(maxObjectsSecond, samples[i].objects);
                rssSecond = std::max(rssSecond, samples[i].rssMb);
            }
        }
        // With fewer than four samples the first half has nothing left after the warm-up, so both
        // checks pass unjudged.
        const bool enough = samples.size() >= 4;
        // Peaks are compared: 200 objects in the first half allow 200 + 20 + 20 = 240 in the
        // second, and 100 MB allow 126 MB. The fixed part keeps small figures from failing on
        // slight changes.
        const bool objectsFlat = !enough || maxObjectsSecond <= maxObjectsFirst + maxObjectsFirst / 10 + 20;
        const bool memoryFlat = !enough || rssSecond <= rssFirst * 1.10 + 16.0;
        nlohmann::ordered_json summary = {
            {"summary", true},
            {"gameSeconds", static_cast<double>(frames) * step},
            {"sceneLoads", loads},
            {"scenes", scenes},
            {"samples", samples.size()},
            {"objectsMaxFirstHalf", maxObjectsFirst},
            {"objectsMaxSecondHalf", maxObjectsSecond},
            {"rssMbStart", samples.empty() ? 0.0 : std::round(samples.front().rssMb * 10) / 10},
            {"rssMbMaxFirstHalf", std::round(rssFirst * 10) / 10},
            {"rssMbMaxSecondHalf", std::round(rssSecond * 10) / 10},
            {"rssMbEnd", samples.empty() ? 0.0 : std::round(samples.back().rssMb * 10) / 10},
            {"objectsFlat", objectsFlat},
            {"memoryFlat", memoryFlat},
            {"wallSeconds", std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count())},
        };
        std::printf("%s\n", summary.dump().c_str());
        // Sets the code instead of returning, so the store is still closed and the temporary
        // directory removed.
        if (!objectsFlat || !memoryFlat) exitCode = 1;
        // The store is a single instance that outlives this block, so it is closed by hand before
        // its directory goes.
        engine::PreferenceStore::instance().close();
    }
    if (ownDataDir) {
        // With an error code remove_all reports failure without throwing, so a failed cleanup
        // doesn't change the verdict.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return exitCode;
}
