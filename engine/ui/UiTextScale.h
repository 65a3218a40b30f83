#pragma once
// Larger text for the whole UI: every text may grow up to `growth` times its size, as far as
// it still fits its rect (a text that does not fit even at its own size keeps that size).
// 1 draws every text at its own size. Engine::system<UiTextScale>().
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class UiTextScale : public EngineSystem {
public:
    explicit UiTextScale(Engine&) {}

    // The most a text grows (1: not at all).
    double growth = 1.0;

    // Font measures at a size, in the rect's units: the width of a character, line height, ascent.
    struct Metrics {
        std::function<double(double size, uint32_t codepoint)> advance;
        double lineHeight = 1.2; // per unit of size
        double ascent = 0.9;     // per unit of size
    };
    // True when the text at this size lies wholly inside the rect (its lines' height and every
    // character's width).
    static bool fits(const Text& text, double size, const Vec4& rect, const Metrics& metrics);
    // The factor a text is drawn at: the largest step of 0.05 from `growth` down to 1 at which
    // it fits its rect; 1 when growth is 1 or nothing larger fits.
    static double factorFor(const Text& text, double baseSize, const Vec4& rect, const Metrics& metrics, double growth);
};

} // namespace engine
