#include "game/run/PassSolver.h"

#include "game/run/Controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace game {
namespace {

// Swipes fall on every third frame: a finger presses, moves and lifts before it can swipe
// again, and no player times a swipe closer than that.
constexpr int kSwipeGap = 3;
// Lane changes still waiting to reset the gravity multiplier, at most.
constexpr int kMaxLaneEnds = 4;
// Down swipes (rolls or fast drops) still waiting to end, at most.
constexpr int kMaxDownEnds = 2;
// Search nodes tried before giving up on one start.
constexpr long kNodeBudget = 1'000'000;

struct HeroState {
    double x = 0.0, y = 0.0, vy = 0.0, z = 0.0;
    double timeJumping = 0.0;
    int lane = 1;
    int gPower = 1;
    int jumpUsed = 0;
    bool grounded = true;
    bool iJump = false;
    bool iRoll = false;
    std::array<int, kMaxDownEnds> downEnds{}; // frames whose ends finish a roll (0 = none)
    std::array<int, kMaxLaneEnds> laneEnds{}; // frames whose ends reset the multiplier (0 = none)
    int lastDownEnd = -2;                   // frame whose end finished the last roll or drop
};

int endFrame(int start, double wait, double frame) { return start + static_cast<int>(std::ceil(wait / frame - 1e-9)); }

class Search {
public:
    Search(const HeroTiming& t, const std::vector<SolidBox>& boxes, double speed, double endZ)
        : t_(t), boxes_(boxes), speed_(speed), endZ_(endZ) {}

    double laneX(int lane) const { return (lane - 1) * t_.laneWidth; }

    // Whether the swipe does anything the hero could use in this state.
    bool useful(const HeroState& s, SwipeDirection d, int frame) const {
        if (d == SwipeDirection::Null) return true;
        if (frame % kSwipeGap != 0) return false;
        switch (d) {
        case SwipeDirection::Jump: return s.grounded && !s.iJump && s.jumpUsed <= 1;
        // A new roll waits one frame after the last one ended, so the standing capsule is
        // checked in between (the engine's physics step sees it before the next swipe).
        case SwipeDirection::Duck:
            return !s.iRoll && frame > s.lastDownEnd + 1 && std::count(s.downEnds.begin(), s.downEnds.end(), 0) > 0;
        case SwipeDirection::Left: return s.lane > 0;
        case SwipeDirection::Right: return s.lane < 2;
        default: return false;
        }
    }

    // One frame: the physics step's ground contact, the swipe, the move, the landing test and
    // the routines that end. Returns the box touched, or nullptr.
    const SolidBox* step(HeroState& s, SwipeDirection d, int frame) const {
        if (s.grounded) {
            s.vy = 0.0;
            if (s.gPower == t_.fastDropPower) s.gPower = 1;
        }
        switch (d) {
        case SwipeDirection::Jump:
            if (!s.iJump && s.jumpUsed <= 1 && s.grounded) {
                s.vy = t_.jumpVelocity;
                s.iJump = true;
                s.jumpUsed += 1;
            }
            s.gPower = 1;
            break;
        case SwipeDirection::Duck:
            if (!s.iRoll) {
                if (s.grounded) {
                    s.iRoll = true;
                    s.gPower = 1;
                } else {
                    s.gPower = t_.fastDropPower;
                }
                for (int& e : s.downEnds)
                    if (e == 0) {
                        e = endFrame(frame, t_.rollSeconds, t_.frame);
                        break;
                    }
            }
            break;
        case SwipeDirection::Left:
        case SwipeDirection::Right:
            s.lane += d == SwipeDirection::Left ? -1 : 1;
            for (int& e : s.laneEnds)
                if (e == 0) {
                    e = endFrame(frame, t_.laneChangeSeconds, t_.frame);
                    break;
                }
            break;
        default: break;
        }

        const double z0 = s.z;
        s.vy -= t_.gravity * t_.frame * s.gPower;
        s.y += s.vy * t_.frame;
        s.grounded = s.y <= 0.0;
        if (s.grounded) s.y = 0.0;
        s.z += 2.0 * speed_ * t_.frame;
        s.x += (laneX(s.lane) - s.x) * std::clamp(t_.laneRate * t_.frame, 0.0, 1.0);
        if (s.iJump) {
            s.timeJumping -= t_.frame;
            if (s.timeJumping < 0.0 && s.grounded) {
                s.jumpUsed = 0;
                s.iJump = false;
            }
        }

        // The capsule swept over the frame's run, and the frontal ray's reach ahead of it.
        const double h = s.iRoll ? t_.rollHeight : t_.standHeight;
        const SolidBox* hit = nullptr;
        for (const SolidBox& b : boxes_)
            if (b.min.x < s.x + t_.radius && b.max.x > s.x - t_.radius && b.min.y < s.y + h && b.max.y > s.y &&
                b.min.z < s.z + t_.frontReach && b.max.z > z0 - t_.radius) {
                hit = &b;
                break;
            }

        // Routines whose waits end in this frame.
        // Every Down ends by restoring the standing capsule, whether or not it began a roll.
        for (int& e : s.downEnds)
            if (e != 0 && frame >= e) {
                s.iRoll = false;
                s.lastDownEnd = frame;
                e = 0;
            }
        for (int& e : s.laneEnds)
            if (e != 0 && frame >= e) {
                s.gPower = 1;
                e = 0;
            }
        return hit;
    }

    bool run(const HeroState& s, int frame) {
        if (s.z >= endZ_) return true;
        if (++nodes_ > kNodeBudget) return false;
        if (!seen_.insert(key(s, frame)).second) return false;
        static constexpr SwipeDirection kOrder[] = {SwipeDirection::Null, SwipeDirection::Jump, SwipeDirection::Duck,
                                                    SwipeDirection::Left, SwipeDirection::Right};
        for (SwipeDirection d : kOrder) {
            if (!useful(s, d, frame)) continue;
            HeroState next = s;
            if (const SolidBox* hit = step(next, d, frame)) {
                if (s.z > farthest_) {
                    farthest_ = s.z;
                    blockedBy_ = hit->name;
                }
                continue;
            }
            if (d != SwipeDirection::Null) path_.push_back({frame, d});
            if (run(next, frame + 1)) return true;
            if (d != SwipeDirection::Null) path_.pop_back();
        }
        return false;
    }

    std::vector<PassMove> path_;
    double farthest_ = -1e18;
    std::string blockedBy_;

private:
    // States this close count as one; a found way is replayed exactly afterwards.
    uint64_t key(const HeroState& s, int frame) const {
        auto mix = [](uint64_t h, int64_t v) { return (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
        uint64_t h = 1469598103934665603ull;
        h = mix(h, frame);
        h = mix(h, std::llround(s.x * 1e2));
        h = mix(h, std::llround(s.y * 1e2));
        h = mix(h, std::llround(s.vy * 1e1));
        h = mix(h, s.lane);
        h = mix(h, s.gPower);
        h = mix(h, s.jumpUsed);
        h = mix(h, (s.iJump ? 1 : 0) | (s.iRoll ? 2 : 0) | (s.grounded ? 4 : 0) | (s.timeJumping < 0 ? 8 : 0));
        std::array<int, kMaxDownEnds> downs{};
        for (int i = 0; i < kMaxDownEnds; ++i) downs[i] = s.downEnds[i] == 0 ? 0 : s.downEnds[i] - frame;
        std::sort(downs.begin(), downs.end());
        for (int e : downs) h = mix(h, e);
        h = mix(h, std::min(frame - s.lastDownEnd, 2));
        std::array<int, kMaxLaneEnds> ends{};
        for (int i = 0; i < kMaxLaneEnds; ++i) ends[i] = s.laneEnds[i] == 0 ? 0 : s.laneEnds[i] - frame;
        std::sort(ends.begin(), ends.end());
        for (int e : ends) h = mix(h, e);
        return h;
    }

    const HeroTiming& t_;
    const std::vector<SolidBox>& boxes_;
    double speed_;
    double endZ_;
    long nodes_ = 0;
    std::unordered_set<uint64_t> seen_;
};

HeroState startState(const HeroTiming& t, int lane, double startZ) {
    HeroState s;
    s.lane = lane;
    s.x = (lane - 1) * t.laneWidth;
    s.z = startZ;
    s.timeJumping = t.landingGrace;
    return s;
}

} // namespace

HeroTiming HeroTiming::of(const Controller& c, double radius, double standHeight, double rollHeight, double frontReach) {
    HeroTiming t;
    t.gravity = c.gravity;
    t.jumpVelocity = Controller::jumpHeight;
    t.landingGrace = c.timeJumping;
    t.fastDropPower = Controller::kFastDropPower;
    t.rollSeconds = Controller::kRollSeconds;
    t.laneChangeSeconds = Controller::kLaneChangeSeconds;
    t.laneRate = Controller::kLaneApproachRate;
    t.laneWidth = c.swipeDistance;
    t.radius = radius;
    t.standHeight = standHeight;
    t.rollHeight = rollHeight;
    t.frontReach = frontReach;
    return t;
}

PassResult PassSolver::solve(const std::vector<SolidBox>& boxes, int lane, double speed, double startZ, double endZ) const {
    Search search(timing_, boxes, speed, endZ);
    PassResult r;
    r.passed = search.run(startState(timing_, lane, startZ), 0);
    r.farthest = r.passed ? endZ : search.farthest_;
    r.blockedBy = r.passed ? std::string() : search.blockedBy_;
    if (r.passed) {
        r.moves = search.path_;
        // The search merged near states: only an exact replay proves the way.
        if (replay(boxes, r.moves, lane, speed, startZ, endZ) != -1) {
            r.passed = false;
            r.blockedBy = "a way found that does not replay exactly";
        }
    }
    return r;
}

int PassSolver::replay(const std::vector<SolidBox>& boxes, const std::vector<PassMove>& moves, int lane, double speed,
                       double startZ, double endZ) const {
    Search search(timing_, boxes, speed, endZ);
    HeroState s = startState(timing_, lane, startZ);
    size_t next = 0;
    for (int frame = 0; s.z < endZ; ++frame) {
        SwipeDirection d = SwipeDirection::Null;
        if (next < moves.size() && moves[next].frame == frame) d = moves[next++].direction;
        if (search.step(s, d, frame)) return frame;
    }
    return -1;
}

std::vector<HeroSample> PassSolver::trace(const std::vector<PassMove>& moves, int lane, double speed, int frames) const {
    const std::vector<SolidBox> none;
    Search search(timing_, none, speed, 1e18);
    HeroState s = startState(timing_, lane, 0.0);
    std::vector<HeroSample> out;
    size_t next = 0;
    for (int frame = 0; frame < frames; ++frame) {
        SwipeDirection d = SwipeDirection::Null;
        if (next < moves.size() && moves[next].frame == frame) d = moves[next++].direction;
        search.step(s, d, frame);
        out.push_back({s.x, s.y, s.z, s.iRoll});
    }
    return out;
}

} // namespace game
