#pragma once
// A player bot for demos, soak runs and benchmarks. It reads the street ahead with ray casts
// and plays by dragging a synthetic finger across the screen, so every move goes through the
// same swipe recognition as a real player's. Its object must be made before the hero's, so
// that the drag of a frame reaches the input before the hero reads it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace game {

class Controller;

class Autopilot : public engine::Component {
public:
    // What stands in a lane.
    enum class Kind { None, JumpOver, RollUnder, Wall };
    // One obstacle of a lane: its kind and the distance of its front ahead of the hero's origin
    // (negative: beside or behind it).
    struct Obstacle {
        Kind kind = Kind::None;
        double distance = 0.0;
    };
    // What a lane holds ahead of the hero, nearest first.
    struct LaneView {
        std::vector<Obstacle> obstacles;
        // The first obstacle still ahead (None when the lane is clear).
        Kind kind = Kind::None;
        double distance = 1e9;
        // Distance to the first wall (change-lane obstacle), if any.
        double wallDistance = 1e9;
        // Something solid stands beside the hero in this lane right now.
        bool blockedBeside = false;
    };

    // How far ahead the street is read.
    double lookAhead = 140.0;
    // Length of one synthetic drag, pixels.
    double dragLength = 150.0;

    // Reads one lane (index 0 left, 1 middle, 2 right) as seen from the hero.
    LaneView readLane(int lane) const;

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "Autopilot"; }
    void describe(nlohmann::json& out) const override;

private:
    enum class Gesture { None, Left, Right, Up, Down };
    void decide();
    bool rollNow(const LaneView& lane, double v, double now) const;
    double landingTime() const;
    void beginDrag(Gesture g);
    void stepDrag();
    double nearestBlock(const engine::Vec3& from, const engine::Vec3& dir, double length) const;
    int currentLane() const;
    double laneX(int lane) const;

    Controller* hero_ = nullptr;
    Gesture gesture_ = Gesture::None;
    int dragStep_ = 0;
    engine::Vec2 dragFrom_{0.0};
    engine::Vec2 dragVector_{0.0};
    double lastDuckTime_ = -10.0;
    int swipes_ = 0;
};

} // namespace game
