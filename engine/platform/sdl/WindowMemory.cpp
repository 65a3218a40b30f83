/*
 * Stores a window rectangle and a fullscreen flag as JSON, and fits such a rectangle to the
 * screens present now. load() and save() meet only in the file: both spell out the same five keys,
 * and a key renamed in one makes load() reject what save() wrote. load() bounds the numbers but
 * knows nothing of screens, so a loaded place still has to go through clampToScreens().
 */
#include "engine/platform/sdl/WindowMemory.h"

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine {
namespace {

int64_t overlap(const WindowMemory::Rect& a, const WindowMemory::Rect& b) {
    const int64_t w = std::min<int64_t>(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int64_t h = std::min<int64_t>(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both sides are tested because two negative gaps, say -10 and -20, would multiply to a false
    // overlap of 200.
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the centres of two rects.
int64_t centreDistance(const WindowMemory::Rect& a, const WindowMemory::Rect& b) {
    // Doubling keeps the centres whole: x 0 with w 5 gives 5 instead of 2.5. The result is four
    // times the true square, which comparisons do not notice.
    const int64_t dx = (int64_t(a.x) * 2 + a.w) - (int64_t(b.x) * 2 + b.w);
    const int64_t dy = (int64_t(a.y) * 2 + a.h) - (int64_t(b.y) * 2 + b.h);
    return dx * dx + dy * dy;
}

} // namespace

std::optional<WindowMemory::State> WindowMemory::load(const std::string& path) {
    std::string content, error;
    const DurableFile::ReadStatus status = DurableFile::readChecked(path, content, error, 64 * 1024);
    if (status == DurableFile::ReadStatus::Missing) return std::nullopt;
    if (status != DurableFile::ReadStatus::Ok) {
        Log::warnf("window place not read: {}", error);
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object, so
    // integer() refuses it below.
    const nlohmann::json j = nlohmann::json::parse(content, nullptr, false);
    auto integer = [&](const char* name, int& out) {
        if (!j.is_object() || !j.contains(name) || !j[name].is_number_integer()) return false;
        const int64_t v = j[name].get<int64_t>();
        if (v < -1000000 || v > 1000000) return false;
        out = int(v);
        return true;
    };
    State s;
    if (!integer("x", s.window.x) || !integer("y", s.window.y) || !integer("width", s.window.w) ||
        !integer("height", s.window.h) || !j.contains("fullscreen") || !j["fullscreen"].is_boolean()) {
        Log::warnf("window place in {} is not one; the window opens at its default place", path);
        return std::nullopt;
    }
    s.fullscreen = j["fullscreen"].get<bool>();
    s.window.w = std::max(s.window.w, minSize);
    s.window.h = std::max(s.window.h, minSize);
    return s;
}

void WindowMemory::removeStaleTemps(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d))
        if (DurableFile::isTempName(e->d_name, base)) stale.push_back(dir + "/" + e->d_name);
    ::closedir(d);
    for (const std::string& temp : stale) {
        struct stat st;
        // lstat looks at a link itself, so a link to a regular file is not taken for one.
        if (::lstat(temp.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            Log::warnf("window place: {} is not a regular file; it is left alone", temp);
            continue;
        }
        Log::infof("window place: removing {} left by an interrupted save", temp);
        ::unlink(temp.c_str());
    }
}

bool WindowMemory::save(const std::string& path, const State& state, std::string& error) {
    nlohmann::json j;
    j["x"] = state.window.x;
    j["y"] = state.window.y;
    j["width"] = state.window.w;
    j["height"] = state.window.h;
    j["fullscreen"] = state.fullscreen;
    return DurableFile::write(path, j.dump(2) + "\n", nullptr, error);
}

WindowMemory::Rect WindowMemory::clampToScreens(const Rect& window, const std::vector<Rect>& screens) {
    if (screens.empty()) return window;
    const Rect* best = &screens.front();
    int64_t bestOverlap = -1, bestDistance = INT64_MAX;
    for (const Rect& s : screens) {
        const int64_t o = overlap(window, s), d = centreDistance(window, s);
        // With the window off every screen all overlaps are 0 and the nearer centre wins; a full
        // tie keeps the earlier screen.
        if (o > bestOverlap || (o == bestOverlap && d < bestDistance)) {
            best = &s;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    Rect r = window;
    // A screen narrower than minSize lowers the lower bound too, as clamp needs low <= high: width
    // 150 gives 150 to 150.
    r.w = std::clamp(r.w, std::min(minSize, best->w), best->w);
    r.h = std::clamp(r.h, std::min(minSize, best->h), best->h);
    // Size comes first, since these bounds need r.w no larger than the screen. On a screen at x
    // 1920, 1280 wide, an 800 wide window at 3000 moves to 1920 + 1280 - 800 = 2400.
    r.x = std::clamp(r.x, best->x, best->x + best->w - r.w);
    r.y = std::clamp(r.y, best->y, best->y + best->h - r.h);
    return r;
}

} // namespace engine
