#pragma once
// The run camera: follows the hero from behind and above, smoothed across the lanes and in
// height but rigid along the street; settles to a fixed pitch; pulls the near clip plane in
// when the hero dies; asks for 60 frames per second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

class CameraPos : public engine::Component {
public:
    // The hero being followed (the object tagged "Player", found at start).
    engine::GameObject* target = nullptr;
    // Offset from the hero: y the height above it, z the distance along the street. x unused.
    engine::Vec3f startPos{0.0f, 2.6f, -5.0f};
    // Pitch the camera settles to, degrees about its x axis.
    float angle = 20.0f;
    // The smoothed position and the Euler angles the camera turns towards.
    engine::Vec3 posCamera{0.0};
    engine::Vec3f angleCam{0.0f};
    // Frame rate asked of the platform.
    int FPSLimit = 60;
    // The camera on this object (found at start).
    engine::Camera* cam = nullptr;

    // Puts the camera at its follow place behind the hero at once, with no smoothing: the
    // first frame of a run already shows the hero from where the camera follows it.
    void placeBehindTarget();

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "CameraPos"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace game
