// The remembered window file. Most inputs are made into window files (the five fields with
// values in and out of range, wrong types, missing or extra fields, a byte order mark, text
// after the object); the rest are raw bytes. A file read gives a window no smaller than the
// smallest kept, within the range read; brought onto any screens, it lies inside one.
#include "engine/platform/sdl/WindowMemory.h"
#include "targets/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 63)) {
    case 59: return std::to_string(in.ConsumeIntegral<int64_t>());
    case 60: return "1.5";
    case 61: return "\"12\"";
    case 62: return "1e3";
    case 63: return "null";
    default: return std::to_string(in.ConsumeIntegralInRange<int>(-3000, 5000));
    }
}

std::string make(FuzzedDataProvider& in) {
    std::string text = in.ConsumeIntegralInRange<int>(0, 15) == 15 ? "\xEF\xBB\xBF{" : "{";
    static const char* names[] = {"x", "y", "width", "height"};
    bool first = true;
    for (const char* name : names) {
        if (in.ConsumeIntegralInRange<int>(0, 15) == 15) continue; // a field missing
        text += std::string(first ? "" : ",") + "\"" + name + "\": " + number(in);
        first = false;
    }
    if (in.ConsumeIntegralInRange<int>(0, 15) != 15) {
        const int flag = in.ConsumeIntegralInRange<int>(0, 15);
        text += std::string(first ? "" : ",") + "\"fullscreen\": " +
                (flag == 15 ? "1" : flag == 14 ? "\"yes\"" : flag % 2 ? "true" : "false");
    }
    if (in.ConsumeIntegralInRange<int>(0, 7) == 7) text += ", \"extra\": [1, 2]";
    text += "}";
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) text += in.ConsumeRandomLengthString(20);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (fuzz::quietLog(), true);
    (void)once;
    FuzzedDataProvider in(data, size);
    const std::string text = in.ConsumeIntegralInRange<int>(0, 9) == 9 ? in.ConsumeRandomLengthString(4096) : make(in);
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
    std::vector<engine::WindowMemory::Rect> screens;
    const int count = in.ConsumeIntegralInRange<int>(1, 3);
    for (int i = 0; i < count; ++i)
        screens.push_back({in.ConsumeIntegralInRange<int>(-4000, 4000), in.ConsumeIntegralInRange<int>(-4000, 4000),
                           in.ConsumeIntegralInRange<int>(1, 8000), in.ConsumeIntegralInRange<int>(1, 8000)});
    const engine::WindowMemory::Rect r = engine::WindowMemory::clampToScreens(w, screens);
    bool inside = false;
    for (const auto& sc : screens)
        inside = inside || (r.x >= sc.x && r.y >= sc.y && r.x + r.w <= sc.x + sc.w && r.y + r.h <= sc.y + sc.h);
    fuzz::require(inside, "brought wholly onto a screen");
    return 0;
}
