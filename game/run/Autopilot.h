#pragma once
// A player bot for demos, soak runs and benchmarks. It reads the street ahead with ray casts
// and plays by dragging a synthetic finger across the screen, so every move goes through the
// same swipe recognition as a real player's. Its object must be made before the hero's, so
// that the drag of a frame reaches the input before the hero reads it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/run/HumanMisreads.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

class Controller;
class Generation;
class ObRandom;

class Autopilot : public engine::Component {
public:
    // What stands in a lane.
    enum class Kind { None, JumpOver, RollUnder, Wall };
    // One obstacle of a lane: its kind and the distances of its front and back ahead of the
    // hero's origin (negative: beside or behind it).
    struct Obstacle {
        Kind kind = Kind::None;
        double distance = 0.0;
        double back = 0.0;
        // Height of its top above the street (0: not measured).
        double top = 0.0;
        // For a jump-over that needs another timing than a low obstacle: a jump read while its
        // front is between leadMin and leadMax seconds ahead clears it (0: the usual window).
        double leadMin = 0.0;
        double leadMax = 0.0;
    };
    // What a lane holds ahead of the hero, nearest first.
    struct LaneView {
        std::vector<Obstacle> obstacles;
        // The first obstacle still ahead (None when the lane is clear).
        Kind kind = Kind::None;
        double distance = 1e9;
        // Distance to the first wall (change-lane obstacle) not yet passed, if any.
        double wallDistance = 1e9;
        // Something solid stands beside the hero in this lane right now.
        bool blockedBeside = false;
    };
    // One planned jump or roll: the time from now (seconds) the swipe should be read, and
    // the earliest and latest times that still clear everything it is meant for.
    struct Move {
        Kind kind = Kind::None;
        double at = 0.0;
        double earliest = 0.0;
        double latest = 0.0;
        // Arrival time of the last obstacle it clears, and of that obstacle's back.
        double lastArrival = 0.0;
        double lastBack = 0.0;
    };

    // The moves for a row of obstacles, whether they all fit, and the smallest spare time
    // any of them has.
    struct Plan {
        std::vector<Move> moves;
        bool fits = true;
        double slack = 1e9;
    };

    // How far ahead the street is read.
    double lookAhead = 140.0;
    // Length of one synthetic drag, pixels.
    double dragLength = 150.0;

    // Reads one lane (index 0 left, 1 middle, 2 right) as seen from the hero.
    LaneView readLane(int lane) const;
    // What the pickables shown ahead in a lane are worth to the bot (a coin 1, a power-up or
    // treasure kPrizeWorth), counting those from `from` to `to` units ahead. Coins count
    // nothing while the magnet is on: it brings them in anyway.
    double pickupWorth(int lane, double from, double to);
    // Air coins shown ahead in a lane, from `from` to `to` units ahead.
    double airCoinsAhead(int lane, double from, double to);
    // A power-up or treasure counts this many coins.
    static constexpr double kPrizeWorth = 10.0;
    // Plans the jumps and rolls for a row of obstacles (kinds and front distances, nearest
    // first) at forward speed v: no move read before `ready` seconds from now, no roll before
    // `readyRoll`, and hanging obstacles arriving before `rollCovers` are under a running roll.
    // A roll under way at one of the `rollBreaks` times loses its clip there. Each move is
    // timed `aim` of the way through its window (a half: the middle). A fast drop read before
    // `dropRefused` is refused (a roll is running), so a jump ends by itself before then.
    static Plan plan(const std::vector<Obstacle>& row, double v, double ready, double readyRoll, double rollCovers,
                     const std::vector<double>& rollBreaks = {}, double aim = 0.5, double dropRefused = -1e9);

    // One way down from a carpet flight: when the fast drop is read (seconds from now, negative
    // for none), when the hero lands, whether everything of the lane is passed (over it in the
    // air or by the moves after the landing) and the spare time those moves keep.
    struct Descent {
        bool fits = false;
        double dropAt = -1.0;
        double land = 0.0;
        double slack = 0.0;
        // Seconds from the landing to the lane's next wall.
        double wallRoom = 1e9;
    };
    // The hero's free fall as the descent planner sees it: height, vertical speed, gravity and
    // its factor now, forward speeds before and after `start` (when the fall begins, seconds
    // from now), and the times a lane change ends a fast drop.
    struct Fall {
        double y = 30.0;
        double vy = 0.0;
        double gravity = 140.0;
        double power = 1.0;
        double vBefore = 1.0;
        double v = 1.0;
        double start = 0.0;
        std::vector<double> powerResets;
    };

    // ---- Playing like a person (off: the perfect bot).
    // From now on the swipes come late or go wrong now and then, drawn from `seed`.
    void playLikeAPerson(uint64_t seed);
    // The person's misreads, or null for the perfect bot.
    HumanMisreads* human() const { return human_.get(); }

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "Autopilot"; }
    void describe(nlohmann::json& out) const override;

private:
    enum class Gesture { None, Left, Right, Up, Down };
    // The hero's state as it bears on the next moves (times in seconds from now).
    struct Situation {
        double v = 1.0;
        bool grounded = true;
        double land = 0.0;
        double ready = -1e9;
        double readyRoll = -1e9;
        double rollCovers = -1.0;
        double pendingTail = -1.0;
        // No fast drop is taken before this: the roll running refuses a down swipe.
        double dropRefused = -1e9;
        // Times at which the hero reaches the places where two floor pieces meet.
        std::vector<double> seams;
    };
    std::vector<double> findSeams() const;
    // Closes the stretch of a lane from a carpet to what stands too soon after it.
    void markCarpetHazards(LaneView* views, double v);
    // Whether the hero, in the air, passes over an obstacle of a lane as it is going.
    bool passesOver(int lane, const Obstacle& o, double v) const;
    // One jump over a carpet `carpet` ahead and the hanging obstacle right after it (top
    // `top`), at forward speed v: a jump-over with its own lead window (empty when no jump
    // clears both).
    static Obstacle jumpOverCarpet(double carpet, const Obstacle& hanging, double top, double v);
    // Height of an obstacle's top in a lane, read with a ray cast down onto it.
    double obstacleTop(int lane, const Obstacle& o) const;
    // The best way down into a lane whose obstacles carry their tops.
    Descent planDescent(const std::vector<Obstacle>& lane, const Fall& f, const Situation& s) const;
    // The fall as it stands now (or, still flying, as it will begin when the flight ends).
    Fall fallNow(double flightLeft) const;
    // At the end of a flight and in the fall after it: the lane to come down in and the moment
    // of the fast drop. True when it made a move.
    bool land(LaneView* views, const Situation& s);
    // Whether a lane holds the same obstacle (one across both lanes).
    static bool sharedWith(const LaneView& lane, const Obstacle& o);
    void decide();
    // Changes to a lane with more to collect when that is safe; true when it began a change.
    bool collect(const LaneView* views, const Situation& s, const Plan& current);
    // In flight: changes lanes towards the air coins.
    void flyForCoins();
    // The stretch chooser of a live obstacle stretch, or null.
    ObRandom* chooserOf(engine::GameObject* stretch);
    std::vector<Obstacle> rowFor(const LaneView* views, int lane, double v) const;
    Plan planRow(const std::vector<Obstacle>& row, const Situation& s) const;
    bool steer(const LaneView* views, const Situation& s, const Plan& current, bool moveDue, bool lowNeeded,
               double lowUntil);
    // A jump read at time `at` that is clear of everything it jumps over at `clearAt`: when
    // the next swipe finds the hero on the ground, dropping fast once clear (times from now).
    static double groundAfterJump(double at, double clearAt);
    double landingTime() const;
    // Time to the landing when the hero drops fast once `clearAt` (seconds from now) is past.
    double landingAfterDrop(double clearAt) const;
    void beginDrag(Gesture g);
    void stepDrag();
    double nearestBlock(const engine::Vec3& from, const engine::Vec3& dir, double length) const;
    // When (seconds from now) the hero's volume is over a lane while it changes to lane `to`
    // by one swipe now and one more every other frame: {0, 0} when it never is.
    std::pair<double, double> crossingWindow(int lane, int to) const;
    int currentLane() const;
    int laneAtX() const;
    double laneX(int lane) const;
    void noteDeath();

    Controller* hero_ = nullptr;
    Generation* track_ = nullptr;
    // Stretch chooser by stretch object id (null: the stretch has none).
    std::unordered_map<uint64_t, ObRandom*> choosers_;
    // Lane changes made to collect something.
    int collectMoves_ = 0;
    Gesture gesture_ = Gesture::None;
    int dragStep_ = 0;
    engine::Vec2 dragFrom_{0.0};
    engine::Vec2 dragVector_{0.0};
    // When the last roll began (the bot saw the hero's roll start), when the last down swipes
    // were read, and whether the hero has dropped fast in this jump.
    double rollStart_ = -10.0;
    std::vector<double> downTimes_;
    // When the last lane-change swipes were read (each ends a fast drop a second later).
    std::vector<double> laneTimes_;
    bool droppedInAir_ = false;
    bool wasRolling_ = false;
    int groundedFrames_ = 0;
    int swipes_ = 0;
    bool deathNoted_ = false;
    // The last few moves with what the bot saw, logged when the hero dies.
    std::vector<std::string> history_;
    // Playing like a person: the misreads, and a swipe held back until its moment.
    std::unique_ptr<HumanMisreads> human_;
    Gesture held_ = Gesture::None;
    double heldUntil_ = 0.0;
    void pressDrag(Gesture g);
};

} // namespace game
