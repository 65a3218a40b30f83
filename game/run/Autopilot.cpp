#include "game/run/Autopilot.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "game/run/AnimationManager.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/run/ObRandom.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

// Heights of the three reading rays: under a hanging obstacle, at a standing hero's ray and
// above anything a jump clears.
constexpr double kLowRay = 0.5;
constexpr double kMidRay = 1.6;
constexpr double kHighRay = 3.5;
// Fronts closer than this along the street belong to one obstacle.
constexpr double kSameObstacle = 3.0;
// Rays start this far behind the hero, so obstacles beside it are seen too.
constexpr double kBehind = 6.0;
constexpr double kNone = 1e9;
constexpr double kFrame = 1.0 / 60.0;

// The hero's timing, measured on the real hero. A swipe is read one frame after the finger
// goes down. A jump read while an obstacle's front is between 0.06 s and 0.57 s ahead clears
// it; a roll read between 0.08 s and 0.69 s ahead passes under a hanging one.
constexpr double kJumpLeadMin = 0.06;
constexpr double kJumpLeadMax = 0.57;
constexpr double kRollLeadMin = 0.08;
constexpr double kRollLeadMax = 0.69;
// A jump clears what it reaches up to this long before it lands.
constexpr double kJumpCovers = 0.07;
// From a jump to the next swipe that finds the hero on the ground.
constexpr double kJumpToGround = 0.667;
// The jump's take-off speed and the gravity, and the gravity's factor in a fast drop.
constexpr double kJumpSpeed = 43.0;
constexpr double kGravity = 130.0;
constexpr double kDropFactor = 5.0;
// Past a low obstacle's back by this much, a jump is clear of it.
constexpr double kPastLow = 0.6;
// From a roll to the next one that plays the roll clip again (the clip has to hand over to
// the run first).
constexpr double kRollToRoll = 0.80;
// A roll keeps the small capsule this long.
constexpr double kRollTime = 0.75;
// Past a hanging obstacle's front by this much, its ray can no longer hit it.
constexpr double kPastHanging = 0.8;
// A rolling hero's small capsule loses the ground for a frame where two floor pieces meet,
// which ends the roll clip: from this far before such a place to this far past it.
constexpr double kSeamEarly = 0.2;
constexpr double kSeamLate = 1.4;
// How far ahead, in seconds, the jumps and rolls of a lane are planned.
constexpr double kPlanAhead = 1.7;
// Time a lane change needs before the hero's rays are clear of the lane it left.
constexpr double kLaneClear = 0.22;
// Pickables are looked for this far ahead, and count for a lane within this far of its middle.
constexpr double kCollectAhead = 60.0;
constexpr double kLaneHalfWidth = 1.0;
// A lane must offer this much more than the hero's own before the bot moves over for it.
constexpr double kCollectMargin = 2.0;
// Spare time the moves of the lane must keep for the bot to go there for a pickup.
constexpr double kCollectSlack = 0.08;
// A lane the bot moves into for a pickup has no wall closer than this many seconds ahead
// (plus a margin of length), so that there is time to change out of it again.
constexpr double kCollectRoomTime = 0.8;
// When a wall makes the bot change lanes anyway, what a lane offers weighs this much per
// coin, up to a cap (less than the other reasons to prefer a lane).
constexpr double kOfferPerCoin = 0.4;
constexpr double kOfferCap = 3.0;
// The hero's volume (radius 0.5) and its side rays reach an obstacle one lane wide (2.2) while
// its middle is closer than this to the lane's middle.
constexpr double kLaneBand = 1.7;
// The coming down from a carpet flight: the landing lane is chosen this long before the flight
// ends; passing over an obstacle, the hero's feet keep this far above its top; its volume and
// ray reach this far before an obstacle's front and past its back.
constexpr double kLandingLook = 0.9;
constexpr double kAirClear = 0.4;
// The margin kept over an obstacle the hero passes over on the fall it is making now.
constexpr double kOverClear = 0.15;
constexpr double kAirBefore = 0.7;
constexpr double kAirPast = 0.6;
// At the end of a flight the hero still climbs at about this speed, under this gravity.
constexpr double kFlightEndClimb = 38.3;
constexpr double kFlightEndGravity = 140.0;
constexpr double kFlightCeiling = 30.0;
// A flight ends this long after the carpet's time and its three extra seconds.
constexpr double kFlightTail = 3.1;
// A lane change ends a fast drop this long after its swipe is read.
constexpr double kLaneChangeTime = 1.0;
// A carpet flight lifts the hero at about this speed (units a second); the carpet is picked
// up from as far as kCarpetReach before it, and at the latest kCarpetTaken before.
constexpr double kRiseSpeed = 40.0;
constexpr double kCarpetReach = 2.0;
constexpr double kCarpetTaken = 0.3;
// The climb begins this long after the carpet is picked up (the speed is doubled at once).
constexpr double kRiseDelay = 2.0 * kFrame;
// The ray point's height above the hero's feet when standing and when rolling (at its
// lowest), and the frontal ray's length.
constexpr double kStandingRay = 1.5;
constexpr double kRollingRay = 0.5;
constexpr double kRayReach = 0.5;
// The hero's volume (radius), and the height its feet keep above a carpet it jumps over so
// as not to pick it up.
constexpr double kHeroRadius = 0.5;
constexpr double kCarpetClear = 2.5;
// Tops assumed for obstacles whose top the down ray did not find.
constexpr double kLowTop = 2.5;
constexpr double kHangingTop = 4.3;
constexpr double kWallTop = 12.0;

bool isPickable(const std::string& tag) {
    static const char* const tags[] = {"Coin", "Magnet", "Kover", "Bots", "Star", "Book", "Pipe", "Emerald",
                                       "Gold", "Kalyan", "Lamp", "Rubin", "Urna", "Vaza"};
    for (const char* t : tags)
        if (tag == t) return true;
    return false;
}

const char* kindName(Autopilot::Kind k) {
    switch (k) {
    case Autopilot::Kind::None: return "None";
    case Autopilot::Kind::JumpOver: return "JumpOver";
    case Autopilot::Kind::RollUnder: return "RollUnder";
    case Autopilot::Kind::Wall: return "Wall";
    }
    return "None";
}

char kindLetter(Autopilot::Kind k) { return kindName(k)[0]; }

// How good a way down is: that it fits at all first, then the spare time of the moves after
// the landing and the room left before the next wall.
double descentScore(const Autopilot::Descent& d) {
    if (!d.fits) return 0.0;
    return 100.0 + 40.0 * std::clamp(d.slack, 0.0, 0.25) + 10.0 * std::clamp(d.wallRoom, 0.0, 1.0);
}

} // namespace

void Autopilot::onStart() {
    if (engine::GameObject* h = engine().findWithTag("Player")) hero_ = h->getComponent<Controller>();
    const auto tracks = engine().componentsOfType<Generation>();
    if (!tracks.empty()) track_ = tracks.front();
}

ObRandom* Autopilot::chooserOf(engine::GameObject* stretch) {
    auto it = choosers_.find(stretch->id());
    if (it == choosers_.end()) {
        // Forget the stretches that are gone, then look this one up once.
        if (choosers_.size() > 16) choosers_.clear();
        it = choosers_.emplace(stretch->id(), stretch->getComponentInChildren<ObRandom>()).first;
    }
    return it->second;
}

double Autopilot::airCoinsAhead(int lane, double from, double to) {
    if (!hero_ || !track_) return 0.0;
    const engine::Vec3 p = hero_->transform().position();
    const double x = laneX(lane);
    double count = 0.0;
    std::vector<engine::GameObject*> stack;
    for (engine::GameObject* stretch : track_->obstracles) {
        ObRandom* chooser = chooserOf(stretch);
        engine::GameObject* air = chooser && chooser->airCoinId ? engine().findById(chooser->airCoinId) : nullptr;
        if (!air || !air->activeSelf()) continue;
        stack.push_back(air);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->pendingRemoval()) continue;
            if (o->compareTag("Coin")) {
                const engine::Vec3 at = o->transform().position();
                if (at.z - p.z >= from && at.z - p.z <= to && std::abs(at.x - x) < kLaneHalfWidth) count += 1.0;
                continue;
            }
            for (engine::Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
        }
    }
    return count;
}

void Autopilot::flyForCoins() {
    // In the air nothing stands in the way: one lane at a time towards the most air coins
    // ahead, once the last change is done.
    if (currentLane() != laneAtX() || Controller::iMagnet) return;
    const int cur = currentLane();
    const double v = std::max(1.0, static_cast<double>(Controller::speed) * 2.0 * hero_->speedBonus);
    int best = cur;
    double bestCount = airCoinsAhead(cur, 0.5, kCollectAhead) + 1.0;
    for (int l = 0; l < 3; ++l) {
        if (l == cur) continue;
        const double n = airCoinsAhead(l, std::abs(l - cur) * v * kLaneClear + 1.0, kCollectAhead);
        if (n > bestCount) {
            best = l;
            bestCount = n;
        }
    }
    if (best == cur) return;
    ++collectMoves_;
    beginDrag(best < cur ? Gesture::Left : Gesture::Right);
}

double Autopilot::pickupWorth(int lane, double from, double to) {
    if (!hero_ || !track_) return 0.0;
    const engine::Vec3 p = hero_->transform().position();
    const double x = laneX(lane);
    double worth = 0.0;
    // Walks what a stretch shows: the pickables in it, at any depth.
    std::vector<engine::GameObject*> stack;
    auto visit = [&](engine::GameObject* root) {
        if (!root || !root->activeSelf()) return;
        stack.push_back(root);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->pendingRemoval()) continue;
            if (isPickable(o->tag())) {
                const engine::Vec3 at = o->transform().position();
                const double ahead = at.z - p.z;
                // Only what stands on the street in reach of the hero's volume (not air coins).
                if (ahead >= from && ahead <= to && std::abs(at.x - x) < kLaneHalfWidth && at.y < 3.0) {
                    const bool coin = o->compareTag("Coin");
                    if (!(coin && Controller::iMagnet)) worth += coin ? 1.0 : kPrizeWorth;
                }
                continue;
            }
            for (engine::Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
        }
    };
    for (engine::GameObject* stretch : track_->obstracles) {
        ObRandom* chooser = chooserOf(stretch);
        if (!chooser) continue;
        visit(chooser->shownLine());
        visit(chooser->shownPowerUp());
    }
    return worth;
}

bool Autopilot::collect(const LaneView* views, const Situation& s, const Plan& current) {
    // Only from a steady run on the ground, with the hero's own moves comfortably in hand.
    if (!s.grounded || hero_->iRoll || !current.fits || current.slack < kCollectSlack) return false;
    if (currentLane() != laneAtX()) return false;
    const int cur = currentLane();
    const double v = s.v;
    // Up to the lane's next wall.
    auto reachable = [&](int l) { return std::min(kCollectAhead, views[l].wallDistance - 2.0); };
    const double here = pickupWorth(cur, 0.5, reachable(cur));
    int best = cur;
    double bestWorth = here + kCollectMargin;
    // A lane the hero may cross into now and stay in for a while.
    auto open = [&](int l) {
        if (views[l].blockedBeside || views[l].wallDistance < v * kCollectRoomTime + 8.0) return false;
        for (const Obstacle& o : views[l].obstacles)
            if (o.distance < v * kLaneClear + 1.0 && o.back > -0.8 && !sharedWith(views[cur], o)) return false;
        return true;
    };
    for (int l = 0; l < 3; ++l) {
        if (l == cur) continue;
        // Every lane on the way must be open; a lane two away is reached one change at a time.
        bool ok = true;
        for (int m = std::min(l, cur); m <= std::max(l, cur); ++m)
            if (m != cur && !open(m)) ok = false;
        if (!ok) continue;
        // Past what the changes take to get there.
        const double w = pickupWorth(l, std::abs(l - cur) * v * kLaneClear + 1.0, reachable(l));
        if (w <= bestWorth) continue;
        const int next = l < cur ? cur - 1 : cur + 1;
        Situation later = s;
        later.ready = std::max(s.ready, 2.0 * kFrame);
        later.readyRoll = std::max(s.readyRoll, 2.0 * kFrame);
        const Plan p = planRow(rowFor(views, next, v), later);
        if (!p.fits || p.slack < kCollectSlack) continue;
        best = l;
        bestWorth = w;
    }
    if (best == cur) return false;
    ++collectMoves_;
    beginDrag(best < cur ? Gesture::Left : Gesture::Right);
    return true;
}

std::pair<double, double> Autopilot::crossingWindow(int lane, int to) const {
    // The hero's x frame by frame: one swipe read in the next frame, the next one two frames
    // later, each taking the target one lane on; its volume (and side rays) overlap an
    // obstacle of the lane while within kLaneBand of the lane's middle.
    double x = hero_->transform().position().x;
    double target = hero_->curPosition;
    int heading = currentLane();
    double enter = -1.0, exit = -1.0;
    for (int k = 1; k <= 90; ++k) {
        if (heading != to && (k - 1) % 2 == 0) {
            heading += to > heading ? 1 : -1;
            target = laneX(heading);
        }
        x += (target - x) * std::clamp(6.0 * kFrame, 0.0, 1.0);
        const bool inside = std::abs(x - laneX(lane)) < kLaneBand;
        if (inside && enter < 0.0) enter = (k - 1) * kFrame;
        if (inside) exit = k * kFrame;
        if (!inside && enter >= 0.0 && heading == to) break;
    }
    if (exit < 0.0) return {0.0, 0.0};
    return {std::max(0.0, enter), exit};
}

double Autopilot::laneX(int lane) const { return (lane - 1) * static_cast<double>(hero_->swipeDistance); }

int Autopilot::currentLane() const {
    const int lane = static_cast<int>(std::lround(hero_->curPosition / hero_->swipeDistance)) + 1;
    return std::clamp(lane, 0, 2);
}

int Autopilot::laneAtX() const {
    const double x = hero_->transform().position().x;
    const int lane = static_cast<int>(std::lround(x / hero_->swipeDistance)) + 1;
    return std::clamp(lane, 0, 2);
}

double Autopilot::nearestBlock(const engine::Vec3& from, const engine::Vec3& dir, double length) const {
    engine::Vec3 origin = from;
    double travelled = 0.0;
    // Skips whatever solid is not an obstacle (the hero's own body).
    for (int i = 0; i < 4 && travelled < length; ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(engine(), origin, dir, length - travelled, &hit)) return kNone;
        if (hit.object && hit.object->compareTag("Blocks")) return travelled + hit.distance;
        travelled += hit.distance + 0.05;
        origin = from + dir * travelled;
    }
    return kNone;
}

Autopilot::LaneView Autopilot::readLane(int lane) const {
    LaneView view;
    if (!hero_) return view;
    const engine::Vec3 p = hero_->transform().position();
    const engine::Vec3 forward(0, 0, 1);
    const double heights[3] = {kLowRay, kMidRay, kHighRay};
    // Fronts per height, as distances ahead of the hero's origin (negative: beside or behind).
    std::vector<double> fronts[3];
    for (int h = 0; h < 3; ++h) {
        engine::Vec3 from(laneX(lane), heights[h], p.z - kBehind);
        double offset = -kBehind;
        for (int n = 0; n < 5; ++n) {
            const double d = nearestBlock(from, forward, lookAhead + kBehind - (offset + kBehind));
            if (d >= kNone) break;
            fronts[h].push_back(offset + d);
            offset += d + 0.05;
            from.z += d + 0.05;
        }
    }
    // Group the fronts into obstacles, nearest first.
    std::vector<double> all;
    for (auto& f : fronts) all.insert(all.end(), f.begin(), f.end());
    std::sort(all.begin(), all.end());
    auto near = [&](int h, double at) {
        for (double f : fronts[h])
            if (f >= at - 0.01 && f < at + kSameObstacle) return true;
        return false;
    };
    for (size_t i = 0; i < all.size();) {
        const double at = all[i];
        const bool low = near(0, at), high = near(2, at);
        Kind k = Kind::RollUnder;
        int h = 1;
        if (low && high) {
            k = Kind::Wall;
            h = 2;
        } else if (low) {
            k = Kind::JumpOver;
            h = 0;
        }
        // The back: the first face met looking back from a little beyond the deepest obstacle.
        // A deep one is looked back at from farther on.
        double back = at + 1.0;
        for (double reach : {6.0, 16.0, 40.0}) {
            const engine::Vec3 beyond(laneX(lane), heights[h], p.z + at + reach);
            const double d = nearestBlock(beyond, engine::Vec3(0, 0, -1), reach);
            if (d < reach) {
                back = at + reach - d;
                break;
            }
        }
        view.obstacles.push_back({k, at, back});
        if (k == Kind::Wall && back > -0.6 && view.wallDistance >= kNone) view.wallDistance = at;
        if (view.kind == Kind::None && at > -0.3) {
            view.kind = k;
            view.distance = at;
        }
        if (at < 1.0 && back > -0.8) view.blockedBeside = true;
        while (i < all.size() && all[i] < at + kSameObstacle) ++i;
    }
    // Anything right beside the hero in that lane.
    const double dx = laneX(lane) - p.x;
    if (std::abs(dx) > 0.3) {
        const engine::Vec3 side(dx > 0 ? 1.0 : -1.0, 0.0, 0.0);
        const double reach = std::abs(dx) + 1.2;
        for (double dz : {-0.6, 0.0, 0.6, 1.5})
            for (double h : {kLowRay, kMidRay})
                if (nearestBlock(engine::Vec3(p.x, p.y + h, p.z + dz), side, reach) < kNone) view.blockedBeside = true;
    }
    return view;
}

Autopilot::Plan Autopilot::plan(const std::vector<Obstacle>& row, double v, double ready, double readyRoll, double rollCovers,
                                const std::vector<double>& rollBreaks, double aim, double dropRefused) {
    // Obstacles that one swipe clears together form one move: the lead windows of all of them
    // overlap by at least `overlap` seconds. Times are seconds from now; an obstacle arrives
    // when the hero reaches its front.
    auto group = [&](double overlap) {
        std::vector<Move> moves;
        for (const Obstacle& o : row) {
            if (o.kind != Kind::JumpOver && o.kind != Kind::RollUnder) continue;
            const double arrive = o.distance / v;
            const bool jump = o.kind == Kind::JumpOver;
            if (!jump && arrive + kPastHanging / v <= rollCovers) continue;
            const bool ownLead = jump && o.leadMax > 0.0;
            double lo = arrive - (ownLead ? o.leadMax : jump ? kJumpLeadMax : kRollLeadMax);
            const double hi = arrive - (ownLead ? o.leadMin : jump ? kJumpLeadMin : kRollLeadMin);
            // A roll under way where the floor pieces meet loses its clip there: a roll for
            // an obstacle beyond such a place begins after it.
            if (!jump)
                for (double b : rollBreaks)
                    if (arrive + kPastHanging / v > b - kSeamEarly / v) lo = std::max(lo, b + kSeamLate / v);
            if (!moves.empty() && moves.back().kind == o.kind) {
                Move& m = moves.back();
                const double a = std::max(m.earliest, lo), b = std::min(m.latest, hi);
                if (b - a >= overlap) {
                    m.earliest = a;
                    m.latest = b;
                    m.lastArrival = arrive;
                    m.lastBack = std::max(m.lastBack, o.back / v);
                    continue;
                }
            }
            moves.push_back({o.kind, 0.0, lo, hi, arrive, o.back / v});
        }
        return moves;
    };
    // Latest times, back to front; earliest, front to back; each move aims at the middle of
    // what is left to it. Returns whether every move fits.
    auto schedule = [&](std::vector<Move>& moves) {
        const size_t n = moves.size();
        std::vector<double> latest(n), earliest(n);
        // A jump before another jump comes down fast once clear; before a roll it lands by
        // itself, so that the fast drop's down swipe cannot cut the roll short.
        // The down swipe is read two frames after the hero is clear: not while a roll runs.
        auto ground = [&](size_t k, double at) {
            const double clear = moves[k].lastBack + kPastLow / v;
            const bool drop = k + 1 < n && moves[k + 1].kind == Kind::JumpOver && clear + 2.0 * kFrame >= dropRefused;
            return drop ? groundAfterJump(at, clear) : at + kJumpToGround;
        };
        for (size_t k = n; k-- > 0;) {
            latest[k] = moves[k].latest;
            if (k + 1 < n && moves[k].kind == Kind::JumpOver && ground(k, latest[k]) > latest[k + 1])
                latest[k] = std::min(latest[k], latest[k + 1] - kJumpToGround);
            if (k + 1 < n && moves[k].kind == Kind::RollUnder && moves[k + 1].kind == Kind::RollUnder)
                latest[k] = std::min(latest[k], latest[k + 1] - kRollToRoll);
        }
        bool fits = true;
        bool rolled = false;
        for (size_t k = 0; k < n; ++k) {
            double floor = ready;
            if (moves[k].kind == Kind::RollUnder && !rolled) floor = std::max(floor, readyRoll);
            rolled = rolled || moves[k].kind == Kind::RollUnder;
            if (k > 0) {
                const Move& a = moves[k - 1];
                if (a.kind == Kind::JumpOver) floor = ground(k - 1, earliest[k - 1]);
                else if (moves[k].kind == Kind::RollUnder) floor = earliest[k - 1] + kRollToRoll;
                else floor = a.lastArrival + kPastHanging / v + kFrame;
            }
            earliest[k] = std::max(moves[k].earliest, floor);
            // The swipe is read a frame after the finger goes down.
            if (earliest[k] > latest[k] || latest[k] < 0.5 * kFrame) fits = false;
        }
        for (size_t k = 0; k < n; ++k) {
            moves[k].at = earliest[k] > latest[k] ? earliest[k] : earliest[k] + aim * (latest[k] - earliest[k]);
            moves[k].earliest = earliest[k];
            moves[k].latest = latest[k];
        }
        return fits;
    };
    // One swipe for several obstacles only when that leaves a comfortable window, unless
    // separate swipes cannot fit.
    Plan result;
    result.moves = group(0.2);
    result.fits = schedule(result.moves);
    if (!result.fits) {
        std::vector<Move> tight = group(0.04);
        if (schedule(tight)) {
            result.moves = tight;
            result.fits = true;
        }
    }
    for (const Move& m : result.moves) result.slack = std::min(result.slack, m.latest - std::max(m.earliest, 0.0));
    return result;
}

double Autopilot::groundAfterJump(double at, double clearAt) {
    // The down swipe is made in the frame after the hero is clear and read in the next.
    const double t = std::max(0.0, clearAt + 2.0 * kFrame - at);
    const double y = kJumpSpeed * t - 0.5 * kGravity * t * t;
    if (y <= 0.0) return at + kJumpToGround;
    const double vy = kJumpSpeed - kGravity * t;
    const double g = kGravity * kDropFactor;
    const double fall = (vy + std::sqrt(vy * vy + 2.0 * g * y)) / g;
    // Grounded in the frame after touching down, and the swipe read a frame later.
    return std::min(at + kJumpToGround, at + t + fall + 2.0 * kFrame);
}

void Autopilot::playLikeAPerson(uint64_t seed) { human_ = std::make_unique<HumanMisreads>(seed); }

void Autopilot::beginDrag(Gesture g) {
    if (human_ && g != Gesture::None) {
        constexpr Gesture kGesture[] = {Gesture::None, Gesture::Down, Gesture::Up, Gesture::Right, Gesture::Left};
        constexpr SwipeDirection kSwipe[] = {SwipeDirection::Null, SwipeDirection::Left, SwipeDirection::Right,
                                             SwipeDirection::Jump, SwipeDirection::Duck};
        const HumanMisreads::Read r = human_->read(kSwipe[static_cast<int>(g)], time().time);
        g = kGesture[static_cast<int>(r.direction)];
        if (r.delay > 0.0) {
            held_ = g;
            heldUntil_ = time().time + r.delay;
            return;
        }
    }
    pressDrag(g);
}

void Autopilot::pressDrag(Gesture g) {
    engine::Input& in = input();
    dragFrom_ = engine::Vec2(in.screenWidth() * 0.5, in.screenHeight() * 0.5);
    switch (g) {
    case Gesture::Left: dragVector_ = engine::Vec2(-dragLength, 0); break;
    case Gesture::Right: dragVector_ = engine::Vec2(dragLength, 0); break;
    case Gesture::Up: dragVector_ = engine::Vec2(0, dragLength); break;
    case Gesture::Down: dragVector_ = engine::Vec2(0, -dragLength); break;
    case Gesture::None: return;
    }
    gesture_ = g;
    dragStep_ = 1;
    in.syntheticPointerDown(dragFrom_);
    ++swipes_;
    // What the bot saw when it decided, for the report of a death.
    const engine::Vec3 p = hero_->transform().position();
    std::string seen;
    for (int l = 0; l < 3; ++l) {
        const LaneView view = readLane(l);
        seen += fmt::format(" L{}:", l);
        for (const Obstacle& o : view.obstacles)
            if (o.back > -1.0 && o.distance < 80.0) seen += fmt::format("{}{:.1f}..{:.1f} ", kindLetter(o.kind), o.distance, o.back);
    }
    const char* names = "-LRUD";
    history_.push_back(fmt::format("t={:.2f} {} speed={:.1f} x={:.2f} y={:.2f} vy={:.1f} lane={} roll={} anim={} |{}", time().time,
                                   names[static_cast<int>(g)], Controller::speed, p.x, p.y, hero_->moveDirection.y, currentLane(),
                                   hero_->iRoll, hero_->animationManager ? hero_->animationManager->stateName() : "-", seen));
    if (history_.size() > 5) history_.erase(history_.begin());
}

void Autopilot::stepDrag() {
    // The whole drag in the frame after the press: the swipe is read in that frame, and the
    // finger is up again for the next drag.
    engine::Input& in = input();
    in.pointerMove(dragFrom_ + dragVector_);
    in.pointerUp(dragFrom_ + dragVector_);
    if (gesture_ == Gesture::Left || gesture_ == Gesture::Right) {
        laneTimes_.push_back(time().time);
        if (laneTimes_.size() > 4) laneTimes_.erase(laneTimes_.begin());
    }
    if (gesture_ == Gesture::Down) {
        // Every down swipe's run ends the small capsule 0.75 s later, whatever it began.
        downTimes_.push_back(time().time);
        if (downTimes_.size() > 4) downTimes_.erase(downTimes_.begin());
        if (!(hero_->controller && hero_->controller->isGrounded())) droppedInAir_ = true;
    }
    gesture_ = Gesture::None;
    dragStep_ = 0;
}

void Autopilot::noteDeath() {
    if (deathNoted_) return;
    deathNoted_ = true;
    const engine::Vec3 p = hero_->transform().position();
    const engine::Vec3 ray = hero_->raycast ? hero_->raycast->position() : p;
    std::string what = "nothing in front";
    engine::RaycastHit hit;
    if (engine::Physics::raycast(engine(), ray, engine::Vec3(0, 0, 1), 1.0, &hit) && hit.object) {
        const engine::Transform* parent = hit.object->transform().parent();
        what = fmt::format("{} of {} {:.2f} ahead", hit.object->name(), parent ? parent->gameObject().name() : "-", hit.distance);
    }
    std::string seen;
    for (const std::string& h : history_) seen += "\n  " + h;
    engine::Log::infof("Autopilot: the hero died at {:.2f} s, speed {:.1f}, x {:.2f}, y {:.2f}, ray point at {:.2f}, roll {}, "
                       "state {}; hit {}. Last moves:{}",
                       time().time, Controller::speed, p.x, p.y, ray.y, hero_->iRoll,
                       hero_->animationManager ? hero_->animationManager->stateName() : "-", what, seen);
}

void Autopilot::onUpdate() {
    if (!hero_) return;
    if (Controller::iDie) {
        noteDeath();
        held_ = Gesture::None;
        return;
    }
    deathNoted_ = false;
    if (held_ != Gesture::None) {
        // A person's swipe the bot asked for earlier: the finger moves when its moment comes.
        if (time().time + 1e-9 < heldUntil_) return;
        const Gesture g = held_;
        held_ = Gesture::None;
        pressDrag(g);
        return;
    }
    if (hero_->iRoll && !wasRolling_) rollStart_ = time().time - kFrame;
    wasRolling_ = hero_->iRoll;
    const bool grounded = hero_->controller && hero_->controller->isGrounded();
    groundedFrames_ = grounded ? groundedFrames_ + 1 : 0;
    if (gesture_ != Gesture::None) {
        stepDrag();
        return;
    }
    decide();
}

double Autopilot::landingAfterDrop(double clearAt) const {
    // Under the normal gravity until the down swipe is read (the frame after the hero is
    // clear), then five times as fast.
    const double g = std::max(1.0, static_cast<double>(hero_->gravity));
    const double t = std::max(0.0, clearAt) + 2.0 * kFrame;
    const double y = std::max(0.0, hero_->transform().position().y) + hero_->moveDirection.y * t - 0.5 * g * t * t;
    if (y <= 0.0) return landingTime();
    const double vy = hero_->moveDirection.y - g * t;
    const double g5 = g * kDropFactor;
    return t + (vy + std::sqrt(vy * vy + 2.0 * g5 * y)) / g5;
}

double Autopilot::landingTime() const {
    // Height above the street and vertical speed, under the gravity of the next frames.
    const double y = std::max(0.0, hero_->transform().position().y);
    const double vy = hero_->moveDirection.y;
    const double g = std::max(1.0, static_cast<double>(hero_->gravity) * hero_->gPower);
    return (vy + std::sqrt(vy * vy + 2.0 * g * y)) / g;
}

bool Autopilot::sharedWith(const LaneView& lane, const Obstacle& o) {
    for (const Obstacle& p : lane.obstacles)
        if (p.kind == o.kind && std::abs(p.distance - o.distance) < 0.5) return true;
    return false;
}

std::vector<double> Autopilot::findSeams() const {
    // Where the street's floor passes from one piece to the next, found with rays cast down
    // on the hero's lane: where the floor hit changes, halved down to a few centimetres.
    std::vector<double> seams;
    const engine::Vec3 p = hero_->transform().position();
    auto floorAt = [&](double d) -> const engine::GameObject* {
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(engine(), engine::Vec3(p.x, 0.5, p.z + d), engine::Vec3(0, -1, 0), 2.0, &hit)) return nullptr;
        return hit.object;
    };
    const double step = 8.0;
    double d0 = -2.0;
    const engine::GameObject* f0 = floorAt(d0);
    for (double d1 = d0 + step; d1 <= lookAhead; d1 += step) {
        const engine::GameObject* f1 = floorAt(d1);
        if (f1 != f0) {
            double a = d0, b = d1;
            while (b - a > 0.05) {
                const double m = 0.5 * (a + b);
                (floorAt(m) == f0 ? a : b) = m;
            }
            seams.push_back(0.5 * (a + b));
        }
        d0 = d1;
        f0 = f1;
    }
    return seams;
}

std::vector<Autopilot::Obstacle> Autopilot::rowFor(const LaneView* views, int lane, double v) const {
    // The lane's jumps and rolls, and those of the lane the hero is still in while it crosses.
    const int here = laneAtX();
    std::vector<Obstacle> row;
    for (const Obstacle& o : views[lane].obstacles)
        if (o.kind != Kind::Wall) row.push_back(o);
    // Those met before the hero's volume is out of the lane it leaves, and out of the middle
    // lane when it crosses two.
    if (here != lane) {
        const double out = crossingWindow(here, lane).second;
        for (const Obstacle& o : views[here].obstacles)
            if (o.kind != Kind::Wall && o.distance < v * out + 2.0) row.push_back(o);
        if (std::abs(here - lane) == 2) {
            const double outOfMiddle = crossingWindow(1, lane).second;
            for (const Obstacle& o : views[1].obstacles)
                if (o.kind != Kind::Wall && o.distance < v * outOfMiddle + 2.0) row.push_back(o);
        }
    }
    std::sort(row.begin(), row.end(), [](const Obstacle& a, const Obstacle& b) { return a.distance < b.distance; });
    return row;
}

Autopilot::Plan Autopilot::planRow(const std::vector<Obstacle>& row, const Situation& s) const {
    // Planned a little more than one and a half seconds ahead: farther obstacles may still be
    // avoided by a change of lane.
    std::vector<Obstacle> ahead;
    for (const Obstacle& o : row) {
        const double arrive = o.distance / s.v;
        if (arrive > kPlanAhead) break;
        // In the air, the jump under way clears what it reaches before coming down; what it
        // reaches later stays in the plan (and does not fit when it comes too soon).
        if (o.kind == Kind::JumpOver && (o.back + 0.5 < 0.0 || (!s.grounded && arrive < s.land - kJumpCovers))) continue;
        if (o.kind == Kind::RollUnder && o.distance < -kPastHanging) continue;
        ahead.push_back(o);
    }
    // The perfect bot aims at the middle of each window; a person goes early in it.
    const double aim = human_ ? human_->aimShare : 0.5;
    Plan p = plan(ahead, s.v, s.ready, s.readyRoll, s.rollCovers, s.seams, aim, s.dropRefused);
    // A roll begun before an earlier down swipe's run ends, or in the very frame it ends, is
    // cut short by it.
    for (const Move& m : p.moves) {
        if (m.kind != Kind::RollUnder) continue;
        if (s.pendingTail > 0.0 && m.at < s.pendingTail + 0.5 * kFrame && m.lastArrival + kPastHanging / s.v > s.pendingTail - 0.03)
            p = plan(ahead, s.v, s.ready, std::max(s.readyRoll, s.pendingTail + kFrame), s.rollCovers, s.seams, aim,
                     s.dropRefused);
        break;
    }
    return p;
}

bool Autopilot::steer(const LaneView* views, const Situation& s, const Plan& current, bool moveDue, bool lowNeeded,
                      double lowUntil) {
    const int cur = currentLane();
    const double v = s.v;
    const double horizon = v * 1.1 + 12.0;
    // Room ahead in a lane: the distance to its next wall (negative: one beside the hero).
    auto room = [&](int l) { return std::min(views[l].wallDistance, lookAhead); };
    // A lane the hero may sweep through or into now: no wall within the change's time, nothing
    // beside the hero.
    auto passable = [&](int l) {
        if (views[l].blockedBeside || views[l].wallDistance <= v * kLaneClear + 1.5) return false;
        // Something low or hanging of that lane alone, met while crossing into it.
        for (const Obstacle& o : views[l].obstacles)
            if (o.distance < v * kLaneClear + 1.0 && o.back > -0.8 && !sharedWith(views[cur], o)) return false;
        return true;
    };
    // Worth of a lane: room before its wall, that its jumps and rolls fit, and their spare time.
    // Between lanes otherwise alike, what they offer to collect before their walls tips it.
    auto worth = [&](int l, const Plan& p) {
        const double offer = std::min(kOfferCap, kOfferPerCoin * pickupWorth(l, 0.5, std::min(kCollectAhead, room(l) - 2.0)));
        return std::min(room(l), horizon + 20.0) + (p.fits ? 100.0 : 0.0) + 20.0 * std::clamp(p.slack, 0.0, 0.3) + offer;
    };
    const double stay = worth(cur, current);
    int best = cur;
    double bestWorth = stay;
    for (int l = 0; l < 3; ++l) {
        if (l == cur) continue;
        bool ok = true;
        for (int m = std::min(l, cur); m <= std::max(l, cur); ++m)
            if (m != cur && !passable(m)) ok = false;
        // The lanes swept through on the way (the hero may still be short of the lane it
        // heads for): none of their walls may arrive while the hero's volume is over them.
        const int at = laneAtX();
        for (int m = 0; m < 3 && ok; ++m) {
            if (m == l || m == at || !((m - at) * (m - l) < 0 || m == cur)) continue;
            const auto [enter, exit] = crossingWindow(m, l);
            if (exit <= 0.0) continue;
            for (const Obstacle& o : views[m].obstacles)
                if (o.kind == Kind::Wall && o.distance - kAirBefore < v * exit && o.back + kAirPast > v * enter) ok = false;
        }
        if (!ok) continue;
        // The drag takes two frames before the next move can be read.
        Situation later = s;
        later.ready = std::max(s.ready, 2.0 * kFrame);
        later.readyRoll = std::max(s.readyRoll, 2.0 * kFrame);
        const Plan p = planRow(rowFor(views, l, v), later);
        if (moveDue && !p.fits) continue;
        // Two lanes away costs a little more time; the middle keeps both ways open.
        const double w = worth(l, p) - (std::abs(l - cur) == 2 ? 4.0 : 0.0) + (l == 1 ? 0.5 : 0.0);
        if (w > bestWorth) {
            best = l;
            bestWorth = w;
        }
    }
    if (best == cur) return false;
    const bool wallNear = room(cur) < horizon;
    // Without a wall ahead, change only for a lane whose moves fit clearly better.
    if (!wallNear && !(bestWorth > stay + 4.0 && (!current.fits || current.slack < 0.06))) return false;
    if (wallNear && bestWorth < stay + 2.0) return false;
    // A change of lane shows the turn clip, which lifts the ray point out of a roll: while the
    // roll is needed, wait unless waiting would leave too little time to get round the wall.
    const double lastStart = (room(cur) - 1.5) / v - kLaneClear - 2.0 * kFrame;
    if (lowNeeded && lastStart > lowUntil) return false;
    beginDrag(best < cur ? Gesture::Left : Gesture::Right);
    return true;
}

void Autopilot::decide() {
    if (GameControll::pause) return;
    if (Controller::iFly && Controller::flyTime + kFlightTail - Controller::cF > kLandingLook) {
        flyForCoins();
        return;
    }
    Situation s;
    s.v = std::max(1.0, static_cast<double>(Controller::speed) * 2.0 * hero_->speedBonus);
    s.grounded = hero_->controller && hero_->controller->isGrounded();
    const double now = time().time;
    const AnimationManager* am = hero_->animationManager;
    const bool rollClip = am && am->animationState == &AnimationManager::Roll;
    LaneView views[3];
    for (int l = 0; l < 3; ++l) views[l] = readLane(l);
    markCarpetHazards(views, s.v);
    // In the air, a hanging obstacle the hero passes over as it is going needs no roll (but
    // the hero must be past it before it drops fast).
    std::vector<Obstacle> overhead;
    if (!s.grounded && !Controller::iFly && !hero_->setGrav)
        for (int l = 0; l < 3; ++l)
            std::erase_if(views[l].obstacles, [&](const Obstacle& o) {
                const bool over = o.kind == Kind::RollUnder && passesOver(l, o, s.v);
                if (over && l == currentLane()) overhead.push_back(o);
                return over;
            });
    const std::vector<Obstacle> row = rowFor(views, currentLane(), s.v);

    // What the hero is doing: in the air until it lands; rolling with the ray point low until
    // the roll clip lifts it (or an earlier down swipe's run ends the small capsule).
    s.land = s.grounded ? 0.0 : landingTime();
    if (s.grounded) droppedInAir_ = false;
    double capsuleUntil = rollStart_ + kRollTime;
    for (double d : downTimes_) {
        if (d <= rollStart_ + 0.001 && d + kRollTime > rollStart_) capsuleUntil = std::min(capsuleUntil, d + kRollTime);
        if (d + kRollTime > now) s.pendingTail = std::max(s.pendingTail, d + kRollTime - now);
    }
    // A roll refuses every down swipe until it ends, a jump out of it included.
    if (hero_->iRoll) s.dropRefused = capsuleUntil - now;
    // In the air with another jump-over soon after the landing: drop fast once clear of what
    // this jump is over, and plan from that sooner landing. Not with a hanging obstacle near,
    // whose roll the drop's down swipe could cut short.
    bool clearing = false, dropForJump = false;
    if (!s.grounded && hero_->gPower != 5) {
        double clearAt = 0.0;
        bool nextJump = false, rollNear = false;
        for (const Obstacle& o : overhead) {
            if (o.back <= -kPastLow) continue;
            clearing = true;
            clearAt = std::max(clearAt, (o.back + kPastLow) / s.v);
        }
        for (const Obstacle& o : row) {
            const double arrive = o.distance / s.v;
            if (o.kind == Kind::JumpOver && o.back > -kPastLow && arrive < s.land) {
                clearing = true;
                clearAt = std::max(clearAt, (o.back + kPastLow) / s.v);
            } else if (o.kind == Kind::JumpOver && o.back > -kPastLow && arrive < s.land + kJumpLeadMax) {
                nextJump = true;
            }
            if (o.kind == Kind::RollUnder && o.distance > -kPastHanging && arrive < s.land + 1.0) rollNear = true;
        }
        // A down swipe read once the hero has landed is a roll, which would refuse the drop
        // of the next jump: none when the landing comes before the swipe is surely read.
        const double readBy = 2.0 * kFrame + (human_ ? human_->jitter : 0.0);
        if (nextJump && !rollNear && clearAt + 2.0 * kFrame >= s.dropRefused && s.land > readBy) {
            dropForJump = true;
            s.land = std::min(s.land, landingAfterDrop(clearAt));
        }
    }
    for (double d : findSeams())
        if (d > -1.0) s.seams.push_back(d / s.v);
    // The end of a flight and the fall after it are planned on their own.
    if (Controller::iFly || (hero_->setGrav && !s.grounded)) {
        land(views, s);
        return;
    }
    if (rollClip && hero_->iRoll) {
        s.rollCovers = std::min(rollStart_ + kRollLeadMax, capsuleUntil - 0.03) - now;
        for (double b : s.seams)
            if (b > -kSeamEarly / s.v) s.rollCovers = std::min(s.rollCovers, b - kSeamEarly / s.v);
    }
    // Hanging obstacles still under the running roll: no jump or turn before they are passed.
    double pastCovered = 0.0;
    for (const Obstacle& o : row)
        if (o.kind == Kind::RollUnder && o.distance > -kPastHanging && (o.distance + kPastHanging) / s.v <= s.rollCovers)
            pastCovered = std::max(pastCovered, (o.distance + kPastHanging) / s.v + kFrame);
    // Only true constraints bound the first move; a bare "not before now" would keep pushing
    // the middle of its window ahead.
    if (!s.grounded) s.ready = s.land + kFrame;
    if (pastCovered > 0.0) s.ready = std::max(s.ready, pastCovered);
    // A roll needs firm ground (two frames of it) and the last roll clip handed over.
    s.readyRoll = s.ready;
    if (!s.grounded) s.readyRoll = s.land + 3.0 * kFrame;
    else if (groundedFrames_ < 2) s.readyRoll = std::max(s.readyRoll, (2 - groundedFrames_) * kFrame);
    if (rollClip || hero_->iRoll) s.readyRoll = std::max(s.readyRoll, rollStart_ + kRollToRoll - now);
    Plan current = planRow(row, s);
    // A wall ahead and the way round it still blocked beside the hero: keep the next move for
    // after the lane opens, when that still fits, so that the change of lane comes first.
    const int cur = currentLane();
    if (views[cur].wallDistance < s.v * 1.1 + 12.0) {
        double opens = -1.0;
        for (int l : {cur - 1, cur + 1}) {
            if (l < 0 || l > 2 || views[l].wallDistance < views[cur].wallDistance + 10.0) continue;
            for (const Obstacle& o : views[l].obstacles)
                if (o.kind != Kind::Wall && o.distance < s.v * kLaneClear + 2.0 && o.back > -0.8 && !sharedWith(views[cur], o))
                    opens = std::max(opens, (o.back + 0.8) / s.v + kFrame);
        }
        if (opens > 0.0) {
            Situation wait = s;
            wait.ready = std::max(s.ready, opens + 2.0 * kFrame);
            wait.readyRoll = std::max(s.readyRoll, opens + 2.0 * kFrame);
            const Plan later = planRow(row, wait);
            if (later.fits) current = later;
        }
    }

    // In the air, past what the jump clears, with a jump-over soon after the landing or a
    // hanging obstacle before it: drop fast (for the hanging one, once).
    if (dropForJump && !clearing) {
        beginDrag(Gesture::Down);
        return;
    }
    if (!s.grounded && !droppedInAir_ && hero_->gPower != 5 && !hero_->iRoll) {
        for (const Obstacle& o : row) {
            if (clearing || o.kind != Kind::RollUnder || o.distance < -kPastHanging) continue;
            // Only when the drop still lands in time to roll under it.
            const double arrive = o.distance / s.v;
            if (arrive < s.land + kRollLeadMin + 3.0 * kFrame && arrive > landingAfterDrop(0.0) + kRollLeadMin + 3.0 * kFrame) {
                beginDrag(Gesture::Down);
                return;
            }
            break;
        }
    }

    const bool moveDue = !current.moves.empty() && current.moves[0].at <= 2.5 * kFrame;
    // A turn now would lift the ray point out of the roll: only when nothing it covers is
    // still ahead and the next roll can begin in time after this one.
    bool lowNeeded = pastCovered > 0.0;
    double lowUntil = pastCovered;
    for (const Move& m : current.moves)
        if (m.kind == Kind::RollUnder) {
            if (rollClip && hero_->iRoll && m.latest < capsuleUntil - now + 2.0 * kFrame) {
                lowNeeded = true;
                lowUntil = std::max(lowUntil, m.lastArrival + kPastHanging / s.v);
            }
            break;
        }
    // A jump or roll about to be read goes first, unless a wall calls for a change of lane
    // that leaves the move still possible in the new lane.
    const bool wallNear = views[cur].wallDistance < s.v * 1.1 + 12.0;
    if ((!moveDue || wallNear) && steer(views, s, current, moveDue, lowNeeded, lowUntil)) return;
    if (!moveDue && !lowNeeded && !rollClip && collect(views, s, current)) return;
    if (current.moves.empty()) return;
    const Move& m = current.moves[0];
    // Read in the next frame: press now when that frame is the planned one.
    if (m.at > 1.5 * kFrame) return;
    if (m.kind == Kind::JumpOver) {
        if (s.grounded && !Controller::iJump) beginDrag(Gesture::Up);
    } else if (s.grounded && !hero_->iRoll && !rollClip) {
        beginDrag(Gesture::Down);
    }
}

void Autopilot::markCarpetHazards(LaneView* views, double v) {
    // A carpet picked up lifts the hero at about kRiseSpeed and doubles its speed. What stands
    // too soon after it in its lane is met before the hero's ray point is above it: that part
    // of the lane is closed as if a wall stood there. A hanging obstacle a little farther on
    // is cleared by the climb if the hero picks the carpet up standing (not rolling, with the
    // ray point low): it is left out of the lane, so that no roll is planned for it.
    if (!track_) return;
    const engine::Vec3 p = hero_->transform().position();
    std::vector<engine::GameObject*> stack;
    for (engine::GameObject* stretch : track_->obstracles) {
        ObRandom* chooser = chooserOf(stretch);
        engine::GameObject* shown = chooser ? chooser->shownPowerUp() : nullptr;
        if (!shown || !shown->activeSelf()) continue;
        stack.assign(1, shown);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->pendingRemoval()) continue;
            if (!o->compareTag("Kover")) {
                for (engine::Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
                continue;
            }
            const engine::Vec3 at = o->transform().position();
            const double carpet = at.z - p.z;
            if (carpet < -kCarpetReach || carpet > lookAhead) continue;
            // How far after the carpet an obstacle's front must stand for the climb to lift
            // the ray point (from `ray`) over its top: the carpet is picked up at least
            // kCarpetTaken before it.
            auto clearAfter = [&](double top, double ray) {
                return kRayReach - kCarpetTaken + 2.0 * v * (kRiseDelay + std::max(0.0, top + kAirClear - ray) / kRiseSpeed);
            };
            for (int l = 0; l < 3; ++l) {
                if (std::abs(at.x - laneX(l)) >= kLaneHalfWidth) continue;
                LaneView& view = views[l];
                double closedTo = -1e9;
                std::vector<Obstacle> kept;
                for (const Obstacle& ob : view.obstacles) {
                    if (ob.back < carpet - kCarpetReach) {
                        kept.push_back(ob);
                        continue;
                    }
                    const double top = obstacleTop(l, ob), after = ob.distance - carpet;
                    if (after >= clearAfter(top, kStandingRay)) {
                        // Flown over when picked up standing; a roll is only needed if not.
                        if (!(ob.kind == Kind::RollUnder && after < clearAfter(top, kRollingRay))) kept.push_back(ob);
                        continue;
                    }
                    // A hanging obstacle too close after the carpet: one jump over both, high
                    // enough not to touch the carpet and to pass over the hanging one.
                    if (ob.kind == Kind::RollUnder) {
                        const Obstacle both = jumpOverCarpet(carpet, ob, top, v);
                        if (both.leadMax > both.leadMin) {
                            kept.push_back(both);
                            continue;
                        }
                    }
                    closedTo = std::max(closedTo, ob.back);
                    kept.push_back(ob);
                }
                std::sort(kept.begin(), kept.end(), [](const Obstacle& a, const Obstacle& b) { return a.distance < b.distance; });
                view.obstacles = std::move(kept);
                if (closedTo < -1e8) continue;
                const double front = carpet - kCarpetReach;
                view.obstacles.push_back({Kind::Wall, front, closedTo});
                std::sort(view.obstacles.begin(), view.obstacles.end(),
                          [](const Obstacle& a, const Obstacle& b) { return a.distance < b.distance; });
                if (closedTo > -0.6) view.wallDistance = std::min(view.wallDistance, front);
                if (front < 1.0 && closedTo > -0.8) view.blockedBeside = true;
            }
        }
    }
}

bool Autopilot::passesOver(int lane, const Obstacle& o, double v) const {
    // The hero's fall frame by frame, as it goes now, over the obstacle's length.
    if (o.back + kHeroRadius < 0.0) return false;
    // Not before the hero is down: nothing to read.
    if (landingTime() * v < o.distance - kRayReach - kHeroRadius) return false;
    // The fall is known as it goes: a small margin only.
    const double top = obstacleTop(lane, o) + kOverClear;
    double y = hero_->transform().position().y, vy = hero_->moveDirection.y, dist = 0.0;
    const double g = hero_->gravity * hero_->gPower;
    while (dist <= o.back + kHeroRadius) {
        vy -= g * kFrame;
        y += vy * kFrame;
        dist += v * kFrame;
        if (dist >= o.distance - kRayReach - kHeroRadius - v * kFrame && y < top) return false;
    }
    return true;
}

Autopilot::Obstacle Autopilot::jumpOverCarpet(double carpet, const Obstacle& hanging, double top, double v) {
    // While a jump from the ground is higher than h: from (43 - r) / 130 to (43 + r) / 130
    // seconds after it is read, r = sqrt(43^2 - 260 h).
    auto above = [](double h, bool leaving) {
        const double r = std::sqrt(std::max(0.0, kJumpSpeed * kJumpSpeed - 2.0 * kGravity * h));
        return (kJumpSpeed + (leaving ? r : -r)) / kGravity;
    };
    const double carpetIn = (carpet - kCarpetReach) / v, carpetOut = (carpet + kCarpetReach) / v;
    const double hangIn = (hanging.distance - kRayReach - kHeroRadius) / v, hangOut = (hanging.back + kHeroRadius) / v;
    const double carpetHeight = kCarpetClear, hangHeight = top + kAirClear;
    const double earliest = std::max(carpetOut - above(carpetHeight, true), hangOut - above(hangHeight, true));
    const double latest = std::min(carpetIn - above(carpetHeight, false), hangIn - above(hangHeight, false));
    Obstacle both{Kind::JumpOver, carpet - kCarpetReach, hanging.back, top};
    const double arrive = both.distance / v;
    both.leadMin = arrive - latest;
    both.leadMax = arrive - earliest;
    return both;
}

double Autopilot::obstacleTop(int lane, const Obstacle& o) const {
    // Down onto its front, middle and back: the highest face found.
    const engine::Vec3 p = hero_->transform().position();
    constexpr double kFrom = 40.0;
    double top = 0.0;
    for (double d : {o.distance + 0.3, 0.5 * (o.distance + o.back), o.back - 0.3}) {
        const double hit = nearestBlock(engine::Vec3(laneX(lane), kFrom, p.z + d), engine::Vec3(0, -1, 0), kFrom);
        if (hit < kNone) top = std::max(top, kFrom - hit);
    }
    if (top > 0.0) return top;
    return o.kind == Kind::JumpOver ? kLowTop : o.kind == Kind::RollUnder ? kHangingTop : kWallTop;
}

Autopilot::Fall Autopilot::fallNow(double flightLeft) const {
    Fall f;
    const double now = time().time;
    f.v = std::max(1.0, static_cast<double>(Controller::speed) * 2.0);
    if (flightLeft > 0.0) {
        // Still held at the ceiling: the fall begins when the flight ends, from the ceiling.
        f.y = kFlightCeiling;
        f.vy = kFlightEndClimb;
        f.gravity = kFlightEndGravity;
        f.power = 1.0;
        f.vBefore = f.v * hero_->speedBonus;
        f.start = flightLeft;
    } else {
        f.y = std::max(0.0, hero_->transform().position().y);
        f.vy = hero_->moveDirection.y;
        f.gravity = hero_->gravity;
        f.power = hero_->gPower;
        f.vBefore = f.v;
        f.start = 0.0;
    }
    for (double t : laneTimes_)
        if (t + kLaneChangeTime > now) f.powerResets.push_back(t + kLaneChangeTime - now);
    return f;
}

Autopilot::Descent Autopilot::planDescent(const std::vector<Obstacle>& lane, const Fall& f, const Situation& s) const {
    // Tries every moment for the fast drop (and none): each a frame-by-frame fall as the hero
    // makes it, then what is left for the moves after the landing. Times are seconds from now.
    constexpr int kMaxFrames = 180;
    std::vector<double> ys, ds;
    ys.reserve(kMaxFrames);
    ds.reserve(kMaxFrames);
    auto fall = [&](int dropFrame) {
        ys.clear();
        ds.clear();
        double y = f.y, vy = f.vy, power = f.power, dist = 0.0;
        for (int k = 1; k <= kMaxFrames; ++k) {
            const double t = k * kFrame;
            if (t <= f.start + 1e-9) {
                dist += f.vBefore * kFrame;
            } else {
                if (k == dropFrame) power = kDropFactor;
                for (double r : f.powerResets)
                    if (dropFrame > 0 && r > dropFrame * kFrame && t >= r + kFrame - 1e-9) power = 1.0;
                vy -= f.gravity * power * kFrame;
                y += vy * kFrame;
                dist += f.v * kFrame;
            }
            ys.push_back(std::max(0.0, y));
            ds.push_back(dist);
            if (y <= 0.0) return k;
        }
        return kMaxFrames;
    };
    auto evaluate = [&](int dropFrame) {
        Descent d;
        const int landFrame = fall(dropFrame);
        d.dropAt = dropFrame > 0 ? dropFrame * kFrame : -1.0;
        d.land = landFrame * kFrame;
        const double landDist = ds.back();
        // The obstacles passed in the air must stay below the hero's feet; the others are
        // met on the ground, after the landing.
        std::vector<Obstacle> row;
        const double vAfter = f.v;
        const double shift = f.vBefore * f.start;
        for (const Obstacle& o : lane) {
            if (o.back + kAirPast < 0.0) continue;
            const double lo = o.distance - kAirBefore, hi = o.back + kAirPast;
            if (landDist < lo) {
                Obstacle later = o;
                later.distance -= shift;
                later.back -= shift;
                if (o.kind == Kind::Wall) d.wallRoom = std::min(d.wallRoom, later.distance / vAfter - (d.land - f.start));
                else row.push_back(later);
                continue;
            }
            if (landDist <= hi) return d;
            const double top = o.top > 0.0 ? o.top : kWallTop;
            for (size_t k = 0; k < ds.size(); ++k) {
                const double step = k > 0 ? ds[k] - ds[k - 1] : 0.0;
                if (ds[k] + step >= lo && ds[k] - step <= hi && ys[k] < top + kAirClear) return d;
            }
        }
        // From the fall's start on: the same situation on the ground, as the planner sees it.
        Situation g = s;
        g.v = vAfter;
        g.grounded = false;
        g.land = d.land - f.start;
        g.ready = g.land + kFrame;
        g.readyRoll = g.land + 3.0 * kFrame;
        g.rollCovers = -1.0;
        g.pendingTail = s.pendingTail - f.start;
        if (dropFrame > 0) g.pendingTail = std::max(g.pendingTail, d.dropAt + kRollTime - f.start);
        g.seams.clear();
        for (double b : s.seams) g.seams.push_back((b * s.v - shift) / vAfter);
        const Plan p = planRow(row, g);
        d.fits = p.fits;
        d.slack = p.slack;
        return d;
    };
    auto score = [](const Descent& d) { return descentScore(d); };
    // No drop unless a drop does better; of the drops alike, the latest (the choice is made
    // again every frame, so the drop comes at the last moment that keeps the best).
    Descent best = evaluate(0);
    double bestScore = score(best);
    const int noDropLanding = static_cast<int>(std::lround(best.land / kFrame));
    const int firstDrop = f.start > 0.0 ? static_cast<int>(std::floor(f.start / kFrame + 1e-9)) + 2 : 1;
    for (int k = noDropLanding - 1; k >= firstDrop; --k) {
        const Descent d = evaluate(k);
        const double sc = score(d);
        if (sc > bestScore + 1e-6) {
            best = d;
            bestScore = sc;
        }
    }
    return best;
}

bool Autopilot::land(LaneView* views, const Situation& s) {
    const double flightLeft = Controller::iFly ? Controller::flyTime + kFlightTail - Controller::cF : 0.0;
    const Fall f = fallNow(flightLeft);
    const int cur = currentLane();
    Descent here;
    double hereScore = -1e9;
    int best = cur;
    double bestScore = -1e9;
    // A lane is changed high up only: the hero crosses the other lanes over everything.
    bool high = true;
    if (flightLeft <= 0.0) {
        const double t = 0.45;
        high = f.y + f.vy * t - 0.5 * f.gravity * f.power * t * t > kWallTop;
    }
    for (int l = 0; l < 3; ++l) {
        if (l != cur && (!high || std::abs(l - cur) > 1)) continue;
        std::vector<Obstacle> obstacles = views[l].obstacles;
        for (Obstacle& o : obstacles) o.top = obstacleTop(l, o);
        const Descent d = planDescent(obstacles, f, s);
        const double sc = descentScore(d) + (l == 1 ? 0.5 : 0.0);
        if (l == cur) {
            here = d;
            hereScore = sc;
        }
        if (sc > bestScore) {
            best = l;
            bestScore = sc;
        }
    }
    if (best != cur && bestScore > hereScore + 3.0) {
        beginDrag(best < cur ? Gesture::Left : Gesture::Right);
        return true;
    }
    if (flightLeft <= 0.0 && here.fits && here.dropAt > 0.0 && here.dropAt <= 1.5 * kFrame && hero_->gPower != 5) {
        beginDrag(Gesture::Down);
        return true;
    }
    return false;
}

void Autopilot::describe(nlohmann::json& out) const {
    out["swipes"] = swipes_;
    out["collectMoves"] = collectMoves_;
    if (!hero_) return;
    nlohmann::json lanes = nlohmann::json::array();
    for (int l = 0; l < 3; ++l) {
        const LaneView v = readLane(l);
        lanes.push_back({{"kind", kindName(v.kind)}, {"distance", v.distance}, {"wall", v.wallDistance},
                         {"beside", v.blockedBeside}});
    }
    out["lanes"] = std::move(lanes);
}

} // namespace game
