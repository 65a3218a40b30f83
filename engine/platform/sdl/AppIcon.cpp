#include "engine/platform/sdl/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Half-width of the dome's outline at height y (0 at the base, 1 at the tip), in icon units.
float domeHalfWidth(float y) {
    if (y < 0.0f || y > 1.0f) return -1.0f;
    // A bulb that swells above the base and draws in to a fine tip.
    const float bulb = std::sin(std::min(y / 0.42f, 1.0f) * 1.5708f);
    const float taper = y < 0.42f ? 1.0f : std::pow(std::max(0.0f, (1.0f - y) / 0.58f), 1.6f);
    return 0.2f + 0.1f * bulb * taper - (y > 0.42f ? 0.2f * (1.0f - taper) : 0.0f);
}

} // namespace

Texture AppIcon::make(int size) {
    Texture t("app-icon", size, size);
    const Rgb skyTop{0.98f, 0.56f, 0.26f}, skyLow{1.0f, 0.86f, 0.5f};
    const Rgb goldLit{1.0f, 0.8f, 0.25f}, goldShade{0.78f, 0.5f, 0.1f};
    const Rgb wall{0.16f, 0.56f, 0.58f}, wallShade{0.08f, 0.38f, 0.42f}, door{0.2f, 0.12f, 0.1f};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Icon units: x in [-0.5, 0.5] left to right, y in [0, 1] bottom to top.
            const float x = (float(px) + 0.5f) / float(size) - 0.5f;
            const float y = 1.0f - (float(py) + 0.5f) / float(size);
            const float r = std::sqrt(x * x + (y - 0.5f) * (y - 0.5f));
            const float disc = 1.0f - smooth(0.47f, 0.49f, r);
            Rgb c = mix(skyLow, skyTop, std::clamp(y, 0.0f, 1.0f));
            // The dome over a house front.
            const float domeY = (y - 0.42f) / 0.46f;
            const float hw = domeHalfWidth(domeY);
            if (hw > 0.0f && std::abs(x) < hw) c = mix(goldShade, goldLit, std::clamp(0.5f - x / (2.0f * hw) + 0.3f, 0.0f, 1.0f));
            if (y > 0.12f && y < 0.44f && std::abs(x) < 0.3f) c = x > 0.12f ? wallShade : wall;
            // A round-topped doorway.
            const float dx = std::abs(x), dy = y - 0.3f;
            if (y > 0.12f && dx < 0.08f && (dy < 0.0f || dx * dx + dy * dy < 0.0064f)) c = door;
            // A tip on the dome.
            if (std::abs(x) < 0.012f && y > 0.86f && y < 0.93f) c = goldLit;
            const auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            t.setPixel(px, py, byte(c.r), byte(c.g), byte(c.b), byte(disc));
        }
    }
    return t;
}

} // namespace engine
