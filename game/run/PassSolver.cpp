#include "game/run/PassSolver.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/run/AnimationManager.h"
#include "game/run/Controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

// States' outcomes by key (never 0), open addressing: the search's hottest table.
class PassOutcomeTable {
public:
    // What the search learnt of a state: whether a way goes on from it, and which.
    struct Outcome {
        bool ok = false;
        SwipeDirection move = SwipeDirection::Null;
        uint64_t next = 0;  // the state after the move (0: the end of the street)
        double far = 0.0;   // a refused state: the farthest z its tried ways reached
    };

    // The outcome stored for a key, or null.
    const Outcome* find(uint64_t k) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = k & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == k) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }
    // Stores (or replaces) a key's outcome.
    void put(uint64_t k, const Outcome& o) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        Slot& s = slotFor(k);
        if (s.key == 0) ++used_;
        s.key = k;
        s.value = o;
    }

private:
    static constexpr size_t kFirstSize = 1 << 14;
    struct Slot {
        uint64_t key = 0;
        Outcome value;
    };
    Slot& slotFor(uint64_t k) {
        size_t i = k & (slots_.size() - 1);
        while (slots_[i].key != 0 && slots_[i].key != k) i = (i + 1) & (slots_.size() - 1);
        return slots_[i];
    }
    // Made on the first put: replays never need one.
    void grow() {
        std::vector<Slot> old(slots_.empty() ? kFirstSize : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.key != 0) slotFor(s.key) = s;
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

namespace {

using Outcome = PassOutcomeTable::Outcome;

// Swipes fall on every third frame: a finger presses, moves and lifts before it can swipe
// again, and no player times a swipe closer than that.
constexpr int kSwipeGap = 3;
// Lane changes still waiting to reset the gravity multiplier, at most.
constexpr int kMaxLaneEnds = 4;
// Down swipes (rolls or fast drops) still waiting to end, at most.
constexpr int kMaxDownEnds = 2;
// Search nodes tried before giving up on one entry.
constexpr long kNodeBudget = 300'000;
// The farthest z of a state not searched through.
constexpr double kUnknownFar = 1e18;
// Slack round the rays: the ray point's height is known to the animation key, so a little is
// enough to cover the physics step's rounding.
constexpr double kRayMargin = 0.02;
// The animation state machine's hand-over thresholds (normalised clip time).
constexpr double kTurnEnds = 0.95;
constexpr double kJumpStartLoops = 0.9;
constexpr double kJumpStartEnds = 0.95;
constexpr double kJumpLoopEnds = 0.95;
constexpr double kJumpEndEnds = 0.9;

using Clip = HeroClipId;

// The hero's animation as the search follows it: the state the manager runs and the clip the
// player has (they differ for one frame after a state change).
struct Anim {
    Clip op = Clip::Run;
    Clip current = Clip::Run;
    bool playing = true;
    double time = 0.0; // seconds played in the current clip, not wrapped
};

struct HeroState {
    double x = 0.0, y = 0.0, vy = 0.0, z = 0.0;
    double timeJumping = 0.0;
    int lane = 1;
    int gPower = 1;
    int jumpUsed = 0;
    bool grounded = true;
    bool iJump = false;
    bool iRoll = false;
    bool boots = false;   // a second jump in the air
    int bootsOff = -1;    // frame at whose end the boots run out (-1: never)
    bool setGrav = false; // the fall gravity after a flight, until the landing
    // Every ground jump draws one of two clips: index 0 follows the hero when every draw gives
    // the first, 1 when every draw gives the second; both must stay clear.
    Anim anim[2];
    int downEnds[kMaxDownEnds] = {}; // frames whose ends finish a roll (0 = none)
    int laneEnds[kMaxLaneEnds] = {}; // frames whose ends reset the multiplier (0 = none)
    int lastDownEnd = -2;            // frame whose end finished the last roll or drop
    int firstSwipe = 0;              // no swipe before this frame
    SwipeDirection opening = SwipeDirection::Null; // made in the first frame
};

int endFrame(int start, double wait, double frame) { return start + static_cast<int>(std::ceil(wait / frame - 1e-9)); }

bool overlaps(const SolidBox& b, const engine::Vec3& lo, const engine::Vec3& hi) {
    return b.min.z <= hi.z && b.max.z >= lo.z && b.min.x <= hi.x && b.max.x >= lo.x && b.min.y <= hi.y && b.max.y >= lo.y;
}

// What touched the hero in one frame.
struct Touch {
    const SolidBox* box = nullptr;
    const char* by = "";
};

class Search {
public:
    Search(const HeroTiming& t, const std::vector<SolidBox>& boxes, double speed, double endZ)
        : t_(t), boxes_(boxes), speed_(speed), endZ_(endZ) {
        // Nearest first, so a frame's checks stop at the first box beyond the hero's reach.
        std::sort(boxes_.begin(), boxes_.end(), [](const SolidBox& a, const SolidBox& b) { return a.min.z < b.min.z; });
        // The farthest ahead of the feet a capsule or a ray reaches.
        reach_ = t_.radius;
        for (const RayCurve& c : t_.clips) reach_ = std::max(reach_, c.hi.z + t_.rayLength + t_.rayMargin);
        reach_ += 0.01;
    }

    double laneX(int lane) const { return (lane - 1) * t_.laneWidth; }
    double stepZ() const { return 2.0 * speed_ * t_.frame; }

    // Whether the swipe does anything the hero could use in this state.
    bool useful(const HeroState& s, SwipeDirection d, int frame) const {
        if (d == SwipeDirection::Null) return true;
        if (frame % kSwipeGap != 0 || frame < s.firstSwipe) return false;
        switch (d) {
        case SwipeDirection::Jump: return !s.iJump && s.jumpUsed <= 1 && (s.grounded || s.boots);
        // A new roll waits one frame after the last one ended, so the standing capsule is
        // checked in between (the engine's physics step sees it before the next swipe).
        case SwipeDirection::Duck: {
            int free = 0;
            for (int e : s.downEnds) free += e == 0;
            return !s.iRoll && frame > s.lastDownEnd + 1 && free > 0;
        }
        case SwipeDirection::Left: return s.lane > 0;
        case SwipeDirection::Right: return s.lane < 2;
        default: return false;
        }
    }

    // ---- The animation state machine, as the hero's AnimationManager and player run it.

    const RayCurve& curve(Clip c) const { return t_.clips[static_cast<size_t>(c)]; }
    double clipSpeed(Clip c) const { return c == Clip::Run ? speed_ * curve(c).speed : curve(c).speed; }

    static void play(Anim& a, Clip c) {
        if (a.current == c && a.playing) return;
        a.current = c;
        a.time = 0.0;
        a.playing = true;
    }

    // The state operation of one frame: plays its clip and hands over when its test holds.
    void runState(Anim& a, const HeroState& s) const {
        play(a, a.op);
        const double nt = a.time / curve(a.op).length;
        switch (a.op) {
        case Clip::TurnLeft:
        case Clip::TurnRight:
            if (nt > kTurnEnds) a.op = Clip::Run;
            break;
        case Clip::Roll:
            if (nt >= 1.0) a.op = Clip::Run;
            break;
        case Clip::JumpStart:
            if (nt > kJumpStartLoops && s.iJump && s.boots) a.op = Clip::JumpLoop;
            else if (nt > kJumpStartEnds) a.op = Clip::JumpEnd;
            break;
        case Clip::JumpStart2:
            if (nt > kJumpStartLoops && s.iJump) a.op = Clip::JumpLoop;
            else if (nt > kJumpStartEnds) a.op = Clip::JumpEnd;
            break;
        case Clip::JumpLoop:
            if (nt > kJumpLoopEnds) a.op = Clip::JumpEnd;
            break;
        case Clip::JumpEnd:
            if (nt > kJumpEndEnds || s.grounded) a.op = Clip::Run;
            break;
        default: break;
        }
    }

    // The player's advance and sample at the end of the frame.
    void advance(Anim& a) const {
        if (!a.playing) return;
        const RayCurve& c = curve(a.current);
        a.time += t_.frame * clipSpeed(a.current);
        if (c.wrap == engine::WrapMode::Once && a.time >= c.length) {
            a.time = c.length;
            a.playing = false;
        }
    }

    // The ray point's offset from the feet, as a box: the run clip's phase is not followed
    // (a search starts mid-stride), so it stands for its whole stride.
    void rayBox(const Anim& a, engine::Vec3& lo, engine::Vec3& hi) const {
        const RayCurve& c = curve(a.current);
        if (a.current == Clip::Run) {
            lo = c.lo;
            hi = c.hi;
            return;
        }
        lo = hi = c.at(clipTime(a));
    }

    double clipTime(const Anim& a) const {
        const RayCurve& c = curve(a.current);
        if (c.wrap == engine::WrapMode::Loop) {
            double tt = std::fmod(a.time, c.length);
            return tt < 0 ? tt + c.length : tt;
        }
        return std::clamp(a.time, 0.0, c.length);
    }

    engine::Vec3 rayOffset(const Anim& a) const { return curve(a.current).at(clipTime(a)); }

    static bool sameAnim(const Anim& a, const Anim& b) {
        return a.op == b.op && a.current == b.current && a.playing == b.playing && a.time == b.time;
    }

    static void setOp(HeroState& s, Clip c) { s.anim[0].op = s.anim[1].op = c; }

    // ---- One frame: the physics step's ground contact, the swipe, the move, the landing
    // test, the falling clip, the animation state, the routines that end, and the checks.
    Touch step(HeroState& s, SwipeDirection d, int frame) const {
        if (s.grounded) {
            s.vy = 0.0;
            if (s.gPower == t_.fastDropPower) s.gPower = 1;
        }
        switch (d) {
        case SwipeDirection::Jump:
            if (!s.iJump && s.jumpUsed <= 1) {
                if (s.grounded && !s.boots) {
                    s.anim[0].op = Clip::JumpStart;
                    s.anim[1].op = Clip::JumpStart2;
                    s.vy = t_.jumpVelocity;
                    s.iJump = true;
                    s.jumpUsed += 1;
                } else if (s.boots) {
                    setOp(s, Clip::JumpStart);
                    s.jumpUsed += 1;
                    s.vy = t_.jumpVelocity;
                    if (s.jumpUsed >= 2) s.iJump = true;
                }
            }
            s.gPower = 1;
            break;
        case SwipeDirection::Duck:
            if (!s.iRoll) {
                if (s.grounded) {
                    s.iRoll = true;
                    s.gPower = 1;
                    setOp(s, Clip::Roll);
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
            setOp(s, d == SwipeDirection::Left ? Clip::TurnLeft : Clip::TurnRight);
            for (int& e : s.laneEnds)
                if (e == 0) {
                    e = endFrame(frame, t_.laneChangeSeconds, t_.frame);
                    break;
                }
            break;
        default: break;
        }

        const double z0 = s.z;
        s.vy -= (s.setGrav ? t_.fallGravity : t_.gravity) * t_.frame * s.gPower;
        s.y += s.vy * t_.frame;
        s.grounded = s.y <= 0.0;
        if (s.grounded) s.y = 0.0;
        s.z += stepZ();
        // The mover moves the capsule at the old x; the lane approach then sets x directly.
        const double x0 = s.x;
        s.x += (laneX(s.lane) - s.x) * std::clamp(t_.laneRate * t_.frame, 0.0, 1.0);
        if (s.iJump) {
            s.timeJumping -= t_.frame;
            if (s.timeJumping < 0.0 && s.grounded) {
                s.jumpUsed = 0;
                s.iJump = false;
            }
        }
        // In the air without a jump under way, the hero shows the landing clip.
        if (!s.grounded && !s.iJump) setOp(s, Clip::JumpEnd);
        if (s.boots && s.bootsOff >= 0 && frame >= s.bootsOff) s.boots = false;
        if (s.setGrav && s.grounded) s.setGrav = false;
        const bool same = sameAnim(s.anim[0], s.anim[1]);
        runState(s.anim[0], s);
        if (same) s.anim[1] = s.anim[0];
        else runState(s.anim[1], s);

        // The capsule as the mover swept it over the frame's run, at the x it moved at and the x
        // it was set to.
        Touch touch;
        const double h = s.iRoll ? t_.rollHeight : t_.standHeight;
        const double reachZ = s.z + reach_;
        const double behindZ = z0 - reach_;
        for (const SolidBox& b : boxes_) {
            if (b.min.z > reachZ) break;
            if (b.max.z < behindZ) continue;
            if (b.min.x < std::max(x0, s.x) + t_.radius && b.max.x > std::min(x0, s.x) - t_.radius && b.min.y < s.y + h &&
                b.max.y > s.y &&
                b.min.z < s.z + t_.radius && b.max.z > z0 - t_.radius) {
                touch = {&b, "capsule"};
                break;
            }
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
        advance(s.anim[0]);
        if (same) s.anim[1] = s.anim[0];
        else advance(s.anim[1]);
        if (touch.box) return touch;

        // The frontal ray (and the side rays, which would push the hero aside) from the pose
        // the next physics step sees.
        const engine::Vec3 feet(s.x, s.y, s.z);
        const double m = t_.rayMargin, len = t_.rayLength;
        for (int v = 0; v < 2; ++v) {
            if (v == 1 && sameAnim(s.anim[0], s.anim[1])) break;
            engine::Vec3 lo, hi;
            rayBox(s.anim[v], lo, hi);
            lo += feet - engine::Vec3(m);
            hi += feet + engine::Vec3(m);
            const engine::Vec3 aheadHi(hi.x, hi.y, hi.z + len);
            const engine::Vec3 sideLo(lo.x - len, lo.y, lo.z), sideHi(hi.x + len, hi.y, hi.z);
            for (const SolidBox& b : boxes_) {
                if (b.min.z > reachZ) break;
                if (b.max.z < behindZ) continue;
                if (overlaps(b, lo, aheadHi)) return {&b, "frontal ray"};
                if (overlaps(b, sideLo, sideHi)) return {&b, "side ray"};
            }
        }
        return {};
    }

    // ---- The search: depth first, remembering every state's outcome, so that many entries
    // into the same street share what the others learnt.


    // Plays frames without a swipe until one may come (or the end); false when the hero
    // touches something on the way, `far` then the z it had reached.
    bool coast(HeroState& s, int& frame, double& far) {
        while (s.z < endZ_ && (frame % kSwipeGap != 0 || frame < s.firstSwipe)) {
            const double z = s.z;
            if (const Touch hit = step(s, SwipeDirection::Null, frame); hit.box) {
                far = s.z;
                if (z > farthest_) {
                    farthest_ = z;
                    blockedBy_ = hit.box->name + " (" + hit.by + ")";
                }
                return false;
            }
            ++frame;
        }
        return true;
    }

    // A way out of a flight counts once the hero has come down: the street after the pair is
    // not known.
    static bool landed(const HeroState& s) { return !s.setGrav; }

    // Plays the entry's opening swipe, if any; false when it touches something.
    bool open(HeroState& s, int& frame) {
        if (s.opening == SwipeDirection::Null) return true;
        const SwipeDirection d = s.opening;
        s.opening = SwipeDirection::Null;
        const double z = s.z;
        if (const Touch hit = step(s, d, frame); hit.box) {
            farthest_ = std::max(farthest_, z);
            blockedBy_ = hit.box->name + " (" + hit.by + ")";
            return false;
        }
        ++frame;
        return true;
    }

    // Whether a way leads from the state at the end of frame - 1 to the end of the street.
    bool run(const HeroState& s, int frame) {
        HeroState c = s;
        double far = 0.0;
        if (!open(c, frame) || !coast(c, frame, far)) return false;
        if (c.z >= endZ_) return landed(c);
        return run(c, frame, key(c, frame), far);
    }

    // Refusals that never came near the second stretch hold whatever stretch follows: they go
    // to (and come from) `shared`, for the states refused before z = before.
    void share(PassOutcomeTable* shared, double before) {
        shared_ = shared;
        sharedBefore_ = before;
    }

    // The same from a frame a swipe may come in (between those only one way goes on, so only
    // they are remembered), for a state not yet at the end whose key is known; `far` gets the
    // farthest z its tried ways reached.
    bool run(const HeroState& s, int frame, uint64_t k, double& far) {
        if (const Outcome* known = memo_.find(k)) {
            far = known->far;
            return known->ok;
        }
        if (shared_)
            if (const Outcome* refused = shared_->find(k)) {
                far = refused->far;
                memo_.put(k, *refused);
                return false;
            }
        if (++nodes_ > kNodeBudget) {
            // Not searched through: nothing to share.
            far = kUnknownFar;
            return false;
        }
        memo_.put(k, Outcome{false, SwipeDirection::Null, 0, kUnknownFar});
        static constexpr SwipeDirection kOrder[] = {SwipeDirection::Null, SwipeDirection::Jump, SwipeDirection::Duck,
                                                    SwipeDirection::Left, SwipeDirection::Right};
        double reached = s.z;
        for (SwipeDirection d : kOrder) {
            if (!useful(s, d, frame)) continue;
            HeroState next = s;
            if (const Touch hit = step(next, d, frame); hit.box) {
                reached = std::max(reached, next.z);
                if (s.z > farthest_) {
                    farthest_ = s.z;
                    blockedBy_ = hit.box->name + " (" + hit.by + ")";
                }
                continue;
            }
            int nf = frame + 1;
            double childFar = 0.0;
            if (!coast(next, nf, childFar)) {
                reached = std::max(reached, childFar);
                continue;
            }
            if (next.z >= endZ_ && !landed(next)) {
                reached = std::max(reached, next.z);
                continue;
            }
            const uint64_t nk = next.z >= endZ_ ? 0 : key(next, nf);
            if (nk == 0 || run(next, nf, nk, childFar)) {
                memo_.put(k, Outcome{true, d, nk, 0.0});
                far = endZ_;
                return true;
            }
            reached = std::max(reached, childFar);
        }
        memo_.put(k, Outcome{false, SwipeDirection::Null, 0, reached});
        if (shared_ && reached < sharedBefore_) shared_->put(k, Outcome{false, SwipeDirection::Null, 0, reached});
        far = reached;
        return false;
    }

    // The moves recorded from a passed state on (as run() was given it), frames counted from
    // `first`.
    std::vector<PassMove> movesFrom(const HeroState& s, int frame, int first) {
        std::vector<PassMove> out;
        HeroState c = s;
        double far = 0.0;
        if (s.opening != SwipeDirection::Null) out.push_back({frame - first, s.opening});
        if (!open(c, frame) || !coast(c, frame, far)) return out;
        uint64_t k = c.z >= endZ_ ? 0 : key(c, frame);
        for (int f = frame; k != 0; f += kSwipeGap) {
            const Outcome* o = memo_.find(k);
            if (!o || !o->ok) break;
            if (o->move != SwipeDirection::Null) out.push_back({f - first, o->move});
            k = o->next;
        }
        return out;
    }

    void resetBudget() {
        nodes_ = 0;
        farthest_ = -1e18;
        blockedBy_.clear();
    }

    double farthest_ = -1e18;
    std::string blockedBy_;

private:
    // States this close count as one; a found way is replayed exactly afterwards.
    uint64_t key(const HeroState& s, int frame) const {
        auto round = [](double v) { return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5); };
        auto mix = [](uint64_t h, int64_t v) { return (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
        uint64_t h = 1469598103934665603ull;
        h = mix(h, frame);
        h = mix(h, round(s.x * 1e2));
        h = mix(h, round(s.y * 1e2));
        h = mix(h, round(s.vy * 1e1));
        h = mix(h, s.lane);
        h = mix(h, s.gPower);
        h = mix(h, s.jumpUsed);
        if (s.boots && s.bootsOff >= 0) h = mix(h, s.bootsOff - frame);
        h = mix(h, (s.iJump ? 1 : 0) | (s.iRoll ? 2 : 0) | (s.grounded ? 4 : 0) | (s.timeJumping < 0 ? 8 : 0) |
                       (s.boots ? 16 : 0) | (s.setGrav ? 32 : 0) | (frame < s.firstSwipe ? 64 : 0));
        for (const Anim& a : s.anim) {
            h = mix(h, static_cast<int>(a.op) * 64 + static_cast<int>(a.current) * 2 + (a.playing ? 1 : 0));
            // The stride's phase is not followed (see rayBox).
            if (a.current != Clip::Run) h = mix(h, round(a.time / t_.frame));
        }
        int downs[kMaxDownEnds];
        for (int i = 0; i < kMaxDownEnds; ++i) downs[i] = s.downEnds[i] == 0 ? 0 : s.downEnds[i] - frame;
        std::sort(downs, downs + kMaxDownEnds);
        for (int e : downs) h = mix(h, e);
        h = mix(h, std::min(frame - s.lastDownEnd, 2));
        int ends[kMaxLaneEnds];
        for (int i = 0; i < kMaxLaneEnds; ++i) ends[i] = s.laneEnds[i] == 0 ? 0 : s.laneEnds[i] - frame;
        std::sort(ends, ends + kMaxLaneEnds);
        for (int e : ends) h = mix(h, e);
        // Spread the bits over the table's index.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h == 0 ? 1 : h;
    }

    const HeroTiming& t_;
    std::vector<SolidBox> boxes_;
    double reach_ = 0.0;
    PassOutcomeTable* shared_ = nullptr;
    double sharedBefore_ = -1e18;
    double speed_;
    double endZ_;
    long nodes_ = 0;
    PassOutcomeTable memo_;
};

HeroState startState(const HeroTiming& t, const PassEntry& e, int frame) {
    HeroState s;
    s.lane = std::clamp(e.lane, 0, 2);
    s.x = (s.lane - 1) * t.laneWidth;
    s.y = e.y;
    s.vy = e.vy;
    s.z = e.z;
    // The grace counts down in jumps only and is never restored.
    s.timeJumping = e.graceSpent ? -t.frame : t.landingGrace;
    s.boots = e.boots;
    s.bootsOff = e.boots && e.bootsFrames > 0 ? frame + e.bootsFrames - 1 : -1;
    s.jumpUsed = e.jumpsUsed;
    s.grounded = !e.falling && e.y <= 0.0;
    s.setGrav = e.falling;
    if (e.falling)
        for (Anim& a : s.anim) a = Anim{Clip::Fly, Clip::Fly, true, 0.0};
    s.lastDownEnd = frame - 2;
    s.firstSwipe = frame + e.firstSwipe;
    s.opening = e.opening;
    if (e.opening != SwipeDirection::Null) s.firstSwipe = std::max(s.firstSwipe, frame + 1);
    return s;
}

// A clip's keys at time t, held at both ends, blended by `blend` in between.
template <typename Key, typename Value, typename Blend>
Value sampleKeysWith(const std::vector<Key>& keys, double t, const Value& none, Blend blend) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
    const double span = keys[i + 1].time - keys[i].time;
    const double f = span <= 0 ? 1.0 : std::clamp((t - keys[i].time) / span, 0.0, 1.0);
    return blend(keys[i].value, keys[i + 1].value, f);
}

// Linear, as the player samples positions; slerp for turns.
template <typename Key>
engine::Vec3 sampleKeys(const std::vector<Key>& keys, double t, const engine::Vec3& none) {
    return sampleKeysWith(keys, t, none, [](const engine::Vec3& a, const engine::Vec3& b, double f) { return glm::mix(a, b, f); });
}

engine::Quat sampleTurn(const std::vector<engine::RotationKey>& keys, double t) {
    return sampleKeysWith(keys, t, engine::identityQuat(),
                          [](const engine::Quat& a, const engine::Quat& b, double f) { return glm::slerp(a, b, f); });
}

// The ray point's curve over one clip: the joint carrying it, keyed by the clip, with the
// point's own offset on that joint.
RayCurve curveOf(const engine::AnimationClip& clip, const std::string& jointPath, const engine::Vec3& rest,
                 const engine::Vec3& point, double speed) {
    const engine::AnimationTrack* track = nullptr;
    for (const engine::AnimationTrack& tr : clip.tracks)
        if (tr.path == jointPath) track = &tr;
    if (!track) engine::fatalError("HeroTiming: clip " + clip.name + " does not key " + jointPath);
    std::vector<double> times{0.0, clip.length};
    for (const auto& k : track->position) times.push_back(k.time);
    for (const auto& k : track->scale) times.push_back(k.time);
    // Turns bend the point's path between keys: sample them finely.
    constexpr int kTurnSteps = 8;
    for (size_t i = 0; i + 1 < track->rotation.size(); ++i)
        for (int j = 0; j <= kTurnSteps; ++j)
            times.push_back(track->rotation[i].time + (track->rotation[i + 1].time - track->rotation[i].time) * j / kTurnSteps);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }), times.end());
    RayCurve c;
    c.length = clip.length;
    c.wrap = clip.wrapMode;
    c.speed = speed;
    for (double t : times) {
        if (t < 0.0 || t > clip.length + 1e-9) continue;
        const engine::Vec3 at = sampleKeys(track->position, t, rest);
        const engine::Vec3 size = sampleKeys(track->scale, t, engine::Vec3(1.0));
        c.times.push_back(t);
        c.offsets.push_back(at + sampleTurn(track->rotation, t) * (size * point));
    }
    c.lo = c.hi = c.offsets.front();
    for (const engine::Vec3& o : c.offsets) {
        c.lo = glm::min(c.lo, o);
        c.hi = glm::max(c.hi, o);
    }
    return c;
}

} // namespace

void RayCurve::tabulate(double every) {
    byStep.clear();
    step = every;
    if (every <= 0.0) return;
    for (double t = 0.0; t <= length + 1e-9; t += every) byStep.push_back(at(t));
}

engine::Vec3 RayCurve::at(double t) const {
    if (!byStep.empty()) {
        const double k = t / step;
        const auto i = static_cast<size_t>(k + 0.5);
        if (i < byStep.size() && std::abs(k - static_cast<double>(i)) < 1e-6) return byStep[i];
    }
    if (times.empty()) return engine::Vec3(0.0);
    if (t <= times.front()) return offsets.front();
    if (t >= times.back()) return offsets.back();
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const double f = (t - times[i]) / (times[i + 1] - times[i]);
    return glm::mix(offsets[i], offsets[i + 1], f);
}

PassEntry PassEntry::running(int lane, double z, bool boots, int jumpsUsed) {
    PassEntry e;
    e.lane = lane;
    e.z = z;
    e.boots = boots;
    e.jumpsUsed = jumpsUsed;
    return e;
}

PassEntry PassEntry::midJump(int lane, double z, int before, double speed, double frame) {
    PassEntry e = running(lane, z - before * 2.0 * speed * frame);
    e.opening = SwipeDirection::Jump;
    e.graceSpent = true;
    return e;
}

PassEntry PassEntry::afterFlight(int lane, double z, double ceiling, double vy) {
    PassEntry e;
    e.lane = lane;
    e.z = z;
    e.falling = true;
    e.y = ceiling;
    e.vy = vy;
    return e;
}

HeroTiming HeroTiming::of(const Controller& c, double radius, double standHeight, double rollHeight) {
    HeroTiming t;
    t.gravity = c.gravity;
    t.fallGravity = Controller::kFallGravity;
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
    t.rayLength = Controller::kObstacleRayLength;
    t.rayMargin = kRayMargin;

    // Found on the hero itself too, for a hero that has not started yet.
    const AnimationManager* am = c.animationManager ? c.animationManager : c.gameObject().getComponent<AnimationManager>();
    engine::AnimationPlayer* player = c.gameObject().getComponent<engine::AnimationPlayer>();
    if (!am || !player || !c.raycast) engine::fatalError("HeroTiming: the hero has no animation manager or ray point");
    // The joint the ray point hangs on, as the clips name it, and the point's place on it.
    const engine::Transform* joint = c.raycast->parent();
    if (!joint || joint->parent() != &c.transform())
        engine::fatalError("HeroTiming: the ray point must hang on a joint right below the hero");
    const std::string jointPath = joint->gameObject().name();
    const engine::Vec3 point = c.raycast->localPosition();
    const engine::Vec3 rest = joint->localPosition();
    struct Source {
        Clip id;
        const AnimationSet* set;
        bool keepsSpeed;
    };
    const Source sources[] = {
        {Clip::Run, &am->runAnimation, false},           {Clip::TurnLeft, &am->turnLeftAnimation, false},
        {Clip::TurnRight, &am->turnRightAnimation, false}, {Clip::Roll, &am->rollAnimation, false},
        {Clip::JumpStart, &am->jumpStartAnimation, true}, {Clip::JumpStart2, &am->jumpStartAnimation2, false},
        {Clip::JumpLoop, &am->jumpLoopAnimation, false}, {Clip::JumpEnd, &am->jumpEndAnimation, true},
        {Clip::Fly, &am->flyAnimation, false},
    };
    for (const Source& s : sources) {
        if (!s.set->animation) engine::fatalError("HeroTiming: a hero clip is missing");
        double speed = s.set->speedAnimation;
        // Clips played without a speed of their own keep the player's.
        if (s.keepsSpeed) {
            const engine::AnimationState* st = player->state(s.set->animation->name);
            speed = st ? st->speed : 1.0;
        }
        t.clips[static_cast<size_t>(s.id)] = curveOf(*s.set->animation, jointPath, rest, point, speed);
    }
    return t;
}

PassSolver::PassSolver(HeroTiming timing) : timing_(std::move(timing)) {
    // Clip times advance by a frame times the clip's speed: most lookups land on a step.
    for (RayCurve& c : timing_.clips) c.tabulate(timing_.frame * c.speed);
}

PassResult PassSolver::solve(const std::vector<SolidBox>& boxes, const PassEntry& entry, double speed, double endZ) const {
    Search search(timing_, boxes, speed, endZ);
    PassResult r;
    r.entry = entry;
    const HeroState start = startState(timing_, entry, 0);
    r.passed = search.run(start, 0);
    r.farthest = r.passed ? endZ : search.farthest_;
    r.blockedBy = r.passed ? std::string() : search.blockedBy_;
    if (r.passed) {
        r.moves = search.movesFrom(start, 0, 0);
        // The search merged near states: only an exact replay proves the way.
        std::string what;
        if (const int f = replay(boxes, r.moves, entry, speed, endZ, &what); f != -1) {
            r.passed = false;
            r.farthest = entry.z + f * 2.0 * speed * timing_.frame;
            r.blockedBy = "a found way that does not replay exactly (" + what + ")";
        }
    }
    return r;
}

std::vector<PassResult> PassSolver::solveAll(const std::vector<SolidBox>& boxes, const std::vector<PassEntry>& entries,
                                             double speed, double endZ) const {
    return solveEntries(boxes, entries, speed, endZ, nullptr, 0.0);
}

std::vector<std::vector<PassResult>> PassSolver::solveAfter(const std::vector<SolidBox>& first,
                                                            const std::vector<std::vector<SolidBox>>& seconds,
                                                            const std::vector<PassEntry>& entries, double speed,
                                                            double endZ) const {
    // A refused state whose ways never came within this of the second stretch's first box
    // was refused by the first stretch alone.
    const double clear = 2.0;
    PassOutcomeTable refused;
    std::vector<std::vector<PassResult>> out;
    for (const std::vector<SolidBox>& second : seconds) {
        std::vector<SolidBox> boxes = first;
        boxes.insert(boxes.end(), second.begin(), second.end());
        double from = 1e18;
        for (const SolidBox& b : second) from = std::min(from, b.min.z);
        out.push_back(solveEntries(boxes, entries, speed, endZ, &refused, from - clear));
    }
    return out;
}

std::vector<PassResult> PassSolver::solveEntries(const std::vector<SolidBox>& boxes, const std::vector<PassEntry>& entries,
                                                 double speed, double endZ, PassOutcomeTable* shared, double sharedBefore) const {
    std::vector<PassResult> out(entries.size());
    if (entries.empty()) return out;
    Search search(timing_, boxes, speed, endZ);
    if (shared) search.share(shared, sharedBefore);
    const double step = search.stepZ();
    double base = entries.front().z;
    for (const PassEntry& e : entries) base = std::min(base, e.z);
    for (size_t i = 0; i < entries.size(); ++i) {
        PassEntry e = entries[i];
        const int first = static_cast<int>(std::llround((e.z - base) / step));
        e.z = base + first * step;
        const HeroState start = startState(timing_, e, first);
        search.resetBudget();
        PassResult& r = out[i];
        r.entry = e;
        if (search.run(start, first)) {
            r.moves = search.movesFrom(start, first, first);
            r.passed = replay(boxes, r.moves, e, speed, endZ) == -1;
            r.farthest = endZ;
        }
        // Alone, for a way the shared search missed or to name what stops it.
        if (!r.passed) r = solve(boxes, e, speed, endZ);
    }
    return out;
}

int PassSolver::replay(const std::vector<SolidBox>& boxes, const std::vector<PassMove>& moves, const PassEntry& entry,
                       double speed, double endZ, std::string* what) const {
    Search search(timing_, boxes, speed, endZ);
    HeroState s = startState(timing_, entry, 0);
    size_t next = 0;
    int frame = 0;
    for (; s.z < endZ; ++frame) {
        SwipeDirection d = SwipeDirection::Null;
        if (next < moves.size() && moves[next].frame == frame) d = moves[next++].direction;
        if (const Touch hit = search.step(s, d, frame); hit.box) {
            if (what) *what = hit.box->name + " (" + hit.by + ")";
            return frame;
        }
    }
    if (s.setGrav) {
        if (what) *what = "still falling from the flight at the end";
        return frame;
    }
    return -1;
}

std::vector<double> PassSolver::flightEndVelocities() const {
    const double pull = timing_.fallGravity * timing_.frame;
    // The move's gravity and the flight's own extra pull, once or twice over.
    return {timing_.jumpVelocity - 2.0 * pull, timing_.jumpVelocity - 4.0 * pull};
}

std::vector<HeroSample> PassSolver::trace(const std::vector<PassMove>& moves, const PassEntry& entry, double speed,
                                          int frames) const {
    const std::vector<SolidBox> none;
    Search search(timing_, none, speed, 1e18);
    HeroState s = startState(timing_, entry, 0);
    std::vector<HeroSample> out;
    size_t next = 0;
    for (int frame = 0; frame < frames; ++frame) {
        SwipeDirection d = SwipeDirection::Null;
        if (next < moves.size() && moves[next].frame == frame) d = moves[next++].direction;
        search.step(s, d, frame);
        HeroSample h{s.x, s.y, s.z, s.iRoll, {s.anim[0].current, s.anim[1].current},
                     {search.rayOffset(s.anim[0]), search.rayOffset(s.anim[1])}};
        out.push_back(h);
    }
    return out;
}

} // namespace game
