// The remembered window file: the input is the file. Its mutator keeps most inputs window files
// (the five fields with values in and out of range, now and then a wrong type, a missing or extra
// field, a byte order mark, text after the object); one mutation in ten is byte-level. A file
// read gives a window no smaller than the smallest kept, within the range read; brought onto
// any screens, it lies inside one.
#include "engine/platform/sdl/WindowMemory.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        using fuzz::pick;
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_object())
            doc = {{"x", 100}, {"y", 80}, {"width", 540}, {"height", 960}, {"fullscreen", false}};
        static const char* const names[] = {"x", "y", "width", "height", "fullscreen"};
        // Most edits start from a whole window file: the faults of earlier edits are mended.
        if (pick(rng, 4) != 0) {
            for (const char* n : names) {
                const std::string field = n;
                const bool flag = field == "fullscreen";
                const bool good = doc.contains(field) && (flag ? doc[field].is_boolean()
                                                               : doc[field].is_number_integer() &&
                                                                     doc[field].get<int64_t>() >= -1000000 &&
                                                                     doc[field].get<int64_t>() <= 1000000);
                if (!good) doc[field] = flag ? nlohmann::json(pick(rng, 2) == 0) : nlohmann::json(pick(rng, 5000));
            }
            doc.erase("extra");
        }
        const std::string name = fuzz::pickOf(rng, names);
        switch (pick(rng, 16)) {
        case 0: doc.erase(name); break;
        case 1: doc[name] = "12"; break;
        case 2: doc[name] = 1.5; break;
        case 3: doc[name] = (static_cast<int64_t>(rng()) << 20) - (int64_t(1) << 40); break;
        case 4: doc["extra"] = nlohmann::json::array({1, 2}); break;
        default:
            if (name == "fullscreen")
                doc[name] = pick(rng, 2) == 0;
            else if (name == "x" || name == "y")
                doc[name] = pick(rng, 8000) - 3000;
            else
                doc[name] = pick(rng, 5000);
            break;
        }
        std::string out = doc.dump(pick(rng, 2) ? 2 : -1);
        if (pick(rng, 16) == 0) out = "\xEF\xBB\xBF" + out;
        if (pick(rng, 16) == 0) out += " junk";
        return out;
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (fuzz::quietLog(), true);
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::string path = "/tmp/br-window-fuzz-" + std::to_string(::getpid()) + ".json";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const std::optional<engine::WindowMemory::State> s = engine::WindowMemory::load(path);
    fuzz::reached(s.has_value());
    if (!s) return 0;
    const engine::WindowMemory::Rect& w = s->window;
    fuzz::require(w.w >= engine::WindowMemory::minSize && w.h >= engine::WindowMemory::minSize, "never smaller than kept");
    fuzz::require(w.x >= -1000000 && w.x <= 1000000 && w.y >= -1000000 && w.y <= 1000000, "a place within range");
    fuzz::require(w.w <= 1000000 && w.h <= 1000000, "a size within range");
    // Screens made from the input, so that a finding replays.
    fuzz::Rng rng(static_cast<unsigned>(std::hash<std::string>{}(text)));
    std::vector<engine::WindowMemory::Rect> screens;
    const int count = 1 + fuzz::pick(rng, 3);
    for (int i = 0; i < count; ++i)
        screens.push_back({fuzz::pick(rng, 8000) - 4000, fuzz::pick(rng, 8000) - 4000, 1 + fuzz::pick(rng, 8000),
                           1 + fuzz::pick(rng, 8000)});
    const engine::WindowMemory::Rect r = engine::WindowMemory::clampToScreens(w, screens);
    bool inside = false;
    for (const auto& sc : screens)
        inside = inside || (r.x >= sc.x && r.y >= sc.y && r.x + r.w <= sc.x + sc.w && r.y + r.h <= sc.y + sc.h);
    fuzz::require(inside, "brought wholly onto a screen");
    return 0;
}
