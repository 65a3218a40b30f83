#pragma once
// Proves a run of obstacles passable: searches the hero's swipes, frame by frame, with the
// controller's own timing, for a way through that never touches a solid obstacle.
#include "engine/core/Math.h"
#include "game/run/SwipeDirection.h"

#include <string>
#include <vector>

namespace game {

class Controller;

// The hero's motion figures the search plays by.
struct HeroTiming {
    double frame = 1.0 / 60.0;    // seconds per frame
    double gravity = 0.0;         // units per second squared
    double jumpVelocity = 0.0;    // units per second
    double landingGrace = 0.0;    // seconds before the first landing can clear a jump
    int fastDropPower = 1;        // gravity multiplier of a fast drop
    double rollSeconds = 0.0;     // how long a roll keeps the small capsule
    double laneChangeSeconds = 0.0; // until a lane change resets the gravity multiplier
    double laneRate = 0.0;        // share of the gap to the lane closed per second
    double laneWidth = 0.0;       // x of the side lanes from the middle one
    double radius = 0.0;          // capsule radius
    double standHeight = 0.0;     // capsule height standing (its foot at the hero's feet)
    double rollHeight = 0.0;      // capsule height rolling
    double frontReach = 0.0;      // how far ahead of the hero's centre the frontal ray reaches

    // The figures of a hero's controller and mover (capsule radius and heights given).
    static HeroTiming of(const Controller& c, double radius, double standHeight, double rollHeight, double frontReach);
};

// A solid obstacle, axis-aligned, in the coordinates of the run being checked.
struct SolidBox {
    std::string name;
    engine::Vec3 min;
    engine::Vec3 max;
};

// One swipe of a found way through: dispatched in frame `frame` (0 = the first frame).
struct PassMove {
    int frame = 0;
    SwipeDirection direction = SwipeDirection::Null;
};

// The hero as the search sees it at the end of one frame.
struct HeroSample {
    double x = 0.0, y = 0.0, z = 0.0;
    bool rolling = false; // the small capsule
};

// The outcome of one search.
struct PassResult {
    bool passed = false;
    std::vector<PassMove> moves; // the way through, when passed
    double farthest = 0.0;       // the farthest z any tried way reached unharmed
    std::string blockedBy;       // the obstacle that ended the farthest way, when not passed
};

class PassSolver {
public:
    explicit PassSolver(HeroTiming timing) : timing_(timing) {}

    // Searches a way from z = startZ, running on the ground in `lane` (0 left .. 2 right) at
    // forward factor `speed` (velocity 2 x speed), to z = endZ without touching any box.
    PassResult solve(const std::vector<SolidBox>& boxes, int lane, double speed, double startZ, double endZ) const;

    // The hero's state after playing `moves` from the same start, frame by frame; the index of
    // the first frame whose capsule touches a box, or -1 when it reaches endZ untouched.
    int replay(const std::vector<SolidBox>& boxes, const std::vector<PassMove>& moves, int lane, double speed,
               double startZ, double endZ) const;

    // The hero's motion under `moves` on an open street, one sample per frame for `frames` frames.
    std::vector<HeroSample> trace(const std::vector<PassMove>& moves, int lane, double speed, int frames) const;

    const HeroTiming& timing() const { return timing_; }

private:
    HeroTiming timing_;
};

} // namespace game
