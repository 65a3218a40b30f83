#pragma once
// The UI's pointer memory between frames: which button the pointer went down on.
#include "engine/core/Engine.h"

#include <cstdint>

namespace engine {

class UiPointerState : public EngineSystem {
public:
    explicit UiPointerState(Engine&) {}
    uint64_t pressedObject = 0; // id of the object whose button the pointer went down on
    int64_t lastFrame = -1;     // frame whose pointer was last processed
};

} // namespace engine
