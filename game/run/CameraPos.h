#pragma once
// The run camera: follows the hero from behind and above, smoothed across the lanes and in
// height but rigid along the street; settles to a fixed pitch; pulls the near clip plane in
// when the hero dies, and in a window wider than a portrait phone's so that the near plane is
// never wider than there; asks for 60 frames per second.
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
    // The near clip plane's distance in a portrait window: kNear, and kDeathNear from the
    // hero's death on (a revive keeps it).
    static constexpr double kNear = 3.0;
    static constexpr double kDeathNear = 1.0;
    double nearDistance = kNear;
    // The lens keeps its height, so a wider picture widens the near plane (three times at
    // 16:9): beyond a portrait phone's shape it comes nearer by that factor and keeps its
    // width, so it never cuts into the stalls of the next lane or a hung carpet's poles.
    static constexpr double kPortraitAspect = 9.0 / 16.0;
    // The factor on the near distance for a picture of this aspect (width / height).
    static double nearScale(double aspect);

    // Puts the camera at its follow place behind the hero at once, with no smoothing: the
    // first frame of a run already shows the hero from where the camera follows it.
    void placeBehindTarget();

    void onStart() override;
    // Puts the near clip plane at nearDistance, fitted to the window's shape.
    void fitNearPlane();
    void onUpdate() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "CameraPos"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace game
