/*
 * Converts command-line text to a DemoAdMode; matching is exact and case-sensitive, so "Fill"
 * gives nothing. The help list is a separate literal, to be edited together with the comparisons.
 */
#include "engine/ads/DemoAdMode.h"

namespace engine {

std::optional<DemoAdMode> demoAdModeFromName(const std::string& name) {
    if (name == "fill") return DemoAdMode::Fill;
    if (name == "no-fill") return DemoAdMode::NoFill;
    if (name == "init-fail") return DemoAdMode::InitFail;
    if (name == "load-fail") return DemoAdMode::LoadFail;
    if (name == "video-fail") return DemoAdMode::VideoFail;
    if (name == "closed-early") return DemoAdMode::ClosedEarly;
    return std::nullopt;
}

const char* demoAdModeNames() { return "fill, no-fill, init-fail, load-fail, video-fail, closed-early"; }

} // namespace engine
