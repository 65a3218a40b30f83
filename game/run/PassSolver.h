#pragma once
// Proves a run of obstacles passable: searches the hero's swipes, frame by frame, with the
// controller's own timing, for a way through on which the frontal ray never meets an obstacle
// and the hero's capsule never touches one.
//
// What ends a run is the frontal ray: half a unit straight ahead from the ray point on the
// hero's hips. The search follows that point as the hero's clips carry it (the hips come down
// over the first frames of a roll, a turn or a jump lifts them), playing the animation state
// machine the way the hero's AnimationManager does. The capsule stays a hard limit too, so a
// hero that would be stopped, lifted onto an obstacle or pushed aside by a side ray is refused
// rather than guessed about.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "game/run/SwipeDirection.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class Controller;
class PassOutcomeTable;

// The hero's clips the search plays (the flight's own turns and climb are left out: the
// search starts after a flight at the earliest).
enum class HeroClipId { Run, TurnLeft, TurnRight, Roll, JumpStart, JumpStart2, JumpLoop, JumpEnd, Fly, Count };
inline constexpr int kHeroClipCount = static_cast<int>(HeroClipId::Count);

// Where the ray point sits over one clip, from the hero's feet, as the clip's hips carry it.
struct RayCurve {
    std::vector<double> times;         // clip time of each key, ascending, from 0
    std::vector<engine::Vec3> offsets; // the ray point's offset from the hero's feet there
    double length = 0.0;               // clip length, seconds
    engine::WrapMode wrap = engine::WrapMode::Once;
    double speed = 1.0;                // playback speed (the run clip's: per unit of the hero's speed)
    engine::Vec3 lo{0.0}, hi{0.0};     // the box the offset stays in over the whole clip
    // The offsets at every whole step of clip time from 0 (filled by tabulate()).
    std::vector<engine::Vec3> byStep;
    double step = 0.0;

    // The offset at a clip time (already wrapped or clamped into 0..length).
    engine::Vec3 at(double clipTime) const;
    // Fills byStep for clip times `step` apart.
    void tabulate(double step);
};

// The hero's motion figures the search plays by.
struct HeroTiming {
    double frame = 1.0 / 60.0;    // seconds per frame
    double gravity = 0.0;         // units per second squared
    double fallGravity = 0.0;     // gravity from the end of a flight to the next landing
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
    double rayLength = 0.0;       // the frontal and side rays' length
    double rayMargin = 0.0;       // slack added round the ray on every side, for safety
    std::array<RayCurve, kHeroClipCount> clips; // the ray point over each clip

    // The figures of a started hero: its controller, mover capsule (radius and heights given),
    // ray point and clips (read from its AnimationManager). Fails loudly without them.
    static HeroTiming of(const Controller& c, double radius, double standHeight, double rollHeight);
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

// How the hero comes into the street being checked.
struct PassEntry {
    int lane = 1;          // 0 left .. 2 right, the hero standing in it
    double z = 0.0;        // where the hero's feet are before the first frame
    bool boots = false;    // the boots are on (a second jump in the air)
    int bootsFrames = -1;  // the boots run out at the end of this many frames (-1: they last)
    int jumpsUsed = 0;     // jumps made since the last landing reset (a boots jump leaves 1)
    bool falling = false;  // just set free by the carpet at the flight ceiling
    double y = 0.0;        // height of the feet
    double vy = 0.0;       // vertical velocity
    int firstSwipe = 0;    // the first frame a swipe may come in
    bool graceSpent = false; // the run's first jump is behind: its landing grace is used up
    // A swipe the hero makes in the first frame, whatever the search would choose (a jump
    // begun before the street, say); the search's own swipes come from the next swipe frame.
    SwipeDirection opening = SwipeDirection::Null;

    // Running on the ground.
    static PassEntry running(int lane, double z, bool boots = false, int jumpsUsed = 0);
    // Jumping (without boots) in `lane` from z, `before` frames' run ahead of where the street
    // is entered: the hero comes in mid-jump (not the run's first jump).
    static PassEntry midJump(int lane, double z, int before, double speed, double frame);
    // The first frame after a flight has ended at z: at the ceiling, still rising at vy, the
    // heavier fall gravity on until the landing.
    static PassEntry afterFlight(int lane, double z, double ceiling, double vy);
};

// The outcome of one search.
struct PassResult {
    bool passed = false;
    std::vector<PassMove> moves; // the way through, when passed
    double farthest = 0.0;       // the farthest z any tried way reached unharmed
    std::string blockedBy;       // the obstacle that ended the farthest way, when not passed
    PassEntry entry;             // the entry as searched (solveAll puts its z on the frame grid)
};

// The hero as the search sees it at the end of one frame.
struct HeroSample {
    double x = 0.0, y = 0.0, z = 0.0;
    bool rolling = false;      // the small capsule
    HeroClipId clip[2];        // the clip playing, if every jump draws the first (0) or second (1) clip
    engine::Vec3 ray[2];       // the ray point's offset from the feet, in both cases
};

class PassSolver {
public:
    explicit PassSolver(HeroTiming timing);

    // Searches a way from `entry` at forward factor `speed` (velocity 2 x speed) to z = endZ
    // without touching any box (out of a flight, one that has landed by then). A found way is
    // replayed exactly before it counts.
    PassResult solve(const std::vector<SolidBox>& boxes, const PassEntry& entry, double speed, double endZ) const;

    // The same for many entries over one street, sharing what the search learns: entries are
    // put on one frame grid (their z rounded to the frame's run from the lowest one). An entry
    // refused by the shared search is searched again alone, so the result is as for solve().
    std::vector<PassResult> solveAll(const std::vector<SolidBox>& boxes, const std::vector<PassEntry>& entries,
                                     double speed, double endZ) const;

    // solveAll() for the street of `first` followed by each of `seconds` in turn (boxes of both
    // in one frame of coordinates), sharing what the first stretch alone refuses.
    std::vector<std::vector<PassResult>> solveAfter(const std::vector<SolidBox>& first,
                                                    const std::vector<std::vector<SolidBox>>& seconds,
                                                    const std::vector<PassEntry>& entries, double speed, double endZ) const;

    // Plays `moves` from `entry`, frame by frame; the index of the first frame that touches a
    // box (capsule or ray), or -1 when it reaches endZ untouched. `what` gets the obstacle.
    int replay(const std::vector<SolidBox>& boxes, const std::vector<PassMove>& moves, const PassEntry& entry,
               double speed, double endZ, std::string* what = nullptr) const;

    // The hero's motion under `moves` on an open street, one sample per frame for `frames` frames.
    std::vector<HeroSample> trace(const std::vector<PassMove>& moves, const PassEntry& entry, double speed,
                                  int frames) const;

    // The hero's vertical velocity in the first frame after a flight, at the ceiling: the last
    // physics step of the flight restores the climb, and the flight's last frames pull at it
    // once (a physics step in the flight's last frame) or twice (none in it).
    std::vector<double> flightEndVelocities() const;

    const HeroTiming& timing() const { return timing_; }

private:
    // solveAll() with an optional table of refusals (made by solveAfter()) valid before z = sharedBefore.
    std::vector<PassResult> solveEntries(const std::vector<SolidBox>& boxes, const std::vector<PassEntry>& entries,
                                         double speed, double endZ, PassOutcomeTable* shared, double sharedBefore) const;

    HeroTiming timing_;
};

} // namespace game
