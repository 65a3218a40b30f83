/*
 * Keeps the one set of frame figures that callers share by reference.
 */
#include "engine/render/RenderStats.h"

namespace engine {

RenderStats& RenderStats::last() {
    static RenderStats stats;
    return stats;
}

} // namespace engine
