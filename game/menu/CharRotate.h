#pragma once
// The stand's turntable: while the shop is open a horizontal swipe turns the stand hero 3
// degrees a 60 Hz frame (180 degrees a second at any frame rate) in the direction of its first move until the finger is lifted; while the
// shop is closed the hero faces the camera.
#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace engine {
class Transform;
}

namespace game {

class CharRotate : public engine::Component {
public:
    // The hero on the stand (set up in the scene).
    engine::Transform* Player = nullptr;

private:
    // The touch that began the current gesture; all zero when none.
    engine::Touch initialTouch{};
    // Horizontal length of the last measured swipe, in pixels.
    float distance = 0.0f;
    // Start x minus current x of that swipe, in pixels.
    float deltaX = 0.0f;
    // A swipe has been recognised and the stand is turning.
    bool hasSwiped = false;

public:
    // The degrees the stand turns in every frame of a swipe at the reference rate; other
    // rates turn in proportion to the frame's length.
    static constexpr double kTurnPerFrame = 3.0;
    static constexpr double kReferenceRate = 60.0;
    // True while the stand is turning.
    bool turning() const { return hasSwiped; }

    void onUpdate() override;
    const char* typeName() const override { return "CharRotate"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace game
