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
    // A roll under way at one of the `rollBreaks` times loses its clip there.
    static Plan plan(const std::vector<Obstacle>& row, double v, double ready, double readyRoll, double rollCovers,
                     const std::vector<double>& rollBreaks = {});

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
        // Times at which the hero reaches the places where two floor pieces meet.
        std::vector<double> seams;
    };
    std::vector<double> findSeams() const;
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
