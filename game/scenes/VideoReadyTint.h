#pragma once
// Dims a video button while no rewarded video is ready. The button stays pressable: a press
// then only logs that the video is not ready.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class VideoReadyTint : public engine::Component {
public:
    // The colour of the button's picture and caption while a video is ready, and the share
    // of it kept (with its alpha) while none is.
    engine::Vec4f readyColour{1.0f};
    float dimShare = 0.55f;

    void onUpdate() override;
    const char* typeName() const override { return "VideoReadyTint"; }
};

} // namespace game
