// The set of obstacle stretches asks for every move a player has: changes of lane, jumps,
// rolls, fast drops, their combinations, a boots moment and a carpet moment, and enough busy
// stretches with three or four moves. Read from the layouts and the stretch pickups.
#include "game/art/StreetArt.h"
#include "game/art/StreetObstacles.h"
#include "game/art/StreetObstaclesBusy.h"
#include "game/art/StreetPickups.h"
#include "game/run/Controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace {

constexpr double kHeroRadius = 0.5;
// The top of a single jump, the feet at 43^2 / (2 x 130); the capsule is 4 high.
constexpr double kSingleJumpReach = 43.0 * 43.0 / (2.0 * 130.0) + 4.0;

// One obstacle of a stretch as the moves see it.
struct Obstacle {
    ObstacleKind kind;
    double x0, x1; // across
    double z0, z1; // along the street
    double top;
    bool covers(int lane) const { return x0 < laneX(lane) + kHeroRadius && x1 > laneX(lane) - kHeroRadius; }
};

struct Stretch {
    int variant;
    std::vector<Obstacle> obstacles; // by front
    StretchPickupLayout pickups;
    std::vector<PickupSlot> fixedSlots; // the slots that always hold the same pickable
};

Stretch stretchOf(int variant) {
    Stretch s{variant, {}, stretchPickupLayout(variant), {}};
    if (variant >= kFirstBusyVariant)
        for (const SlotPlace& b : busySlotPlaces(variant - kFirstBusyVariant))
            if (!b.tag.empty()) s.fixedSlots.push_back({b.tag, {laneX(b.lane), 0.0, b.z}});
    for (const ObstaclePlacement& p : obstacleLayout(variant)) {
        const engine::Vec3 c = p.prop->colliderCenter, half = p.prop->colliderSize * 0.5;
        s.obstacles.push_back({p.prop->kind, p.x + c.x - half.x, p.x + c.x + half.x, p.z + c.z - half.z, p.z + c.z + half.z,
                               c.y + half.y});
    }
    std::sort(s.obstacles.begin(), s.obstacles.end(), [](const Obstacle& a, const Obstacle& b) { return a.z0 < b.z0; });
    return s;
}

// Whether some lane meets `first` and then, further on, `then`.
bool inALane(const Obstacle& first, const Obstacle& then) {
    if (then.z0 <= first.z0) return false;
    for (int lane = 0; lane < 3; ++lane)
        if (first.covers(lane) && then.covers(lane)) return true;
    return false;
}

// Moves: obstacles starting together make one.
int movesOf(const Stretch& s) {
    int moves = 0;
    double last = -1e9;
    for (const Obstacle& o : s.obstacles) {
        if (o.z0 - last > 1.0) ++moves;
        last = o.z0;
    }
    return moves;
}

// Whether one of the stretch's slots always holds `tag`, where `where` says, and the stretch
// lays that slot there.
bool slotHolds(const Stretch& s, const std::string& tag, const std::function<bool(const PickupSlot&)>& where) {
    auto laid = [&](const PickupSlot& f) {
        return std::any_of(s.pickups.powerUps.begin(), s.pickups.powerUps.end(), [&](const PickupSlot& p) {
            return p.tag == f.tag && p.at.x == f.at.x && p.at.z == f.at.z;
        });
    };
    return std::any_of(s.fixedSlots.begin(), s.fixedSlots.end(),
                       [&](const PickupSlot& f) { return f.tag == tag && where(f) && laid(f); });
}

TEST(StretchMovesTest, TheSetAsksForEveryMove) {
    std::vector<Stretch> all;
    for (int v = 0; v < kObstacleVariants; ++v) all.push_back(stretchOf(v));
    // A whole jump at the speed of the fifth minute: two jump-overs closer than that in one
    // lane need a fast drop in between (or an early first jump).
    const Controller fresh;
    const double minuteFive = Controller::speedAfter(5.0 * 60.0, fresh.speedAddDistance);
    ASSERT_GT(minuteFive, 20.0);
    const double wholeJump = 2.0 * minuteFive * 2.0 * 43.0 / 130.0;

    auto pairOf = [](ObstacleKind a, ObstacleKind b, double within) {
        return [=](const Stretch& s) {
            for (const Obstacle& x : s.obstacles)
                for (const Obstacle& y : s.obstacles)
                    if (x.kind == a && y.kind == b && inALane(x, y) && y.z0 - x.z0 < within) return true;
            return false;
        };
    };
    struct Move {
        const char* what;
        std::function<bool(const Stretch&)> asks;
    };
    const Move moves[] = {
        {"a change of lane", [](const Stretch& s) {
             return std::any_of(s.obstacles.begin(), s.obstacles.end(), [](const Obstacle& o) { return o.kind == ObstacleKind::Lane; });
         }},
        {"a jump", [](const Stretch& s) {
             return std::any_of(s.obstacles.begin(), s.obstacles.end(), [](const Obstacle& o) { return o.kind == ObstacleKind::Jump; });
         }},
        {"a roll", [](const Stretch& s) {
             return std::any_of(s.obstacles.begin(), s.obstacles.end(), [](const Obstacle& o) { return o.kind == ObstacleKind::Roll; });
         }},
        {"a fast drop between two jump-overs", pairOf(ObstacleKind::Jump, ObstacleKind::Jump, wholeJump)},
        {"a roll after a jump-over", pairOf(ObstacleKind::Jump, ObstacleKind::Roll, 1e9)},
        {"a jump, then a change of lane", pairOf(ObstacleKind::Jump, ObstacleKind::Lane, 1e9)},
        {"a change of lane, then a roll", pairOf(ObstacleKind::Lane, ObstacleKind::Roll, 1e9)},
        // The boots in a slot before tall obstacles that shut two lanes together, with coins
        // over them out of a single jump's reach.
        {"a boots moment", [](const Stretch& s) {
             for (const Obstacle& a : s.obstacles)
                 for (const Obstacle& b : s.obstacles) {
                     if (a.kind != ObstacleKind::Lane || b.kind != ObstacleKind::Lane) continue;
                     int shut = 0;
                     for (int lane = 0; lane < 3; ++lane) shut += (a.covers(lane) || b.covers(lane)) ? 1 : 0;
                     const double z0 = std::max(a.z0, b.z0), z1 = std::min(a.z1, b.z1);
                     if (shut != 2 || z1 <= z0) continue;
                     if (!slotHolds(s, "Bots", [&](const PickupSlot& p) { return p.at.z < z0; })) continue;
                     for (const auto& line : s.pickups.coinLines)
                         for (const PickupSpot& c : line)
                             if (c.y > kSingleJumpReach && c.z > z0 && c.z < z1 && c.y > std::max(a.top, b.top)) return true;
                 }
             return false;
         }},
        // The carpet in a slot before the first obstacle of a busy stretch.
        {"a carpet moment", [](const Stretch& s) {
             return movesOf(s) >= 3 &&
                    slotHolds(s, "Kover", [&](const PickupSlot& p) { return p.at.z < s.obstacles.front().z0; });
         }},
    };
    for (const Move& m : moves) {
        int asking = 0;
        for (const Stretch& s : all) asking += m.asks(s) ? 1 : 0;
        EXPECT_GE(asking, 1) << "no stretch asks for " << m.what;
    }

    // Busy stretches: three moves or more in at least five, four in one at least.
    int busy = 0, four = 0;
    for (const Stretch& s : all) {
        busy += movesOf(s) >= 3 ? 1 : 0;
        four += movesOf(s) >= 4 ? 1 : 0;
    }
    EXPECT_GE(busy, 5);
    EXPECT_GE(four, 1);
}

} // namespace

namespace {

// The carpet's climb frame by frame at the speed of a three-hour run: picked up 0.3 before its
// spot, the hero runs on at twice the speed and rises at 40 a second from two frames later,
// its frontal ray from as low as a rolling hero's 0.5, reaching 0.5 ahead. Whether it meets
// `o` in `lane` (shifted along the street by `shift`) before it is over it.
bool climbMeets(const Obstacle& o, int lane, double carpetZ, double shift) {
    if (!o.covers(lane)) return false;
    const double frame = 1.0 / 60.0, forward = 4.0 * 28.0;
    double z = carpetZ - 0.3, y = 0.5;
    for (int f = 1; f < 240; ++f) {
        z += forward * frame;
        if (f > 2) y += 40.0 * frame;
        const double tip = z + 0.5;
        if (tip >= o.z0 + shift && z <= o.z1 + shift && y <= o.top) return true;
        if (z > o.z1 + shift) return false;
    }
    return false;
}

} // namespace

// A carpet shown in a slot never lifts the hero into what stands after it, in its stretch or
// the next, whatever comes next; and there are still carpets to find.
TEST(StretchMoves, NoCarpetIsATrap) {
    int carpets = 0;
    for (int v = 0; v < kObstacleVariants; ++v) {
        const Stretch s = stretchOf(v);
        for (const PickupSlot& slot : s.pickups.powerUps) {
            if (slot.tag != "Kover") continue;
            ++carpets;
            const int lane = static_cast<int>(std::lround(slot.at.x / 2.5)) + 1;
            for (const Obstacle& o : s.obstacles)
                EXPECT_FALSE(o.z1 > slot.at.z && climbMeets(o, lane, slot.at.z, 0.0))
                    << "stretch " << v << ", carpet at lane " << lane << " z " << slot.at.z << ", obstacle at " << o.z0;
            for (int next = 0; next < kObstacleVariants; ++next)
                for (const Obstacle& o : stretchOf(next).obstacles)
                    EXPECT_FALSE(climbMeets(o, lane, slot.at.z, kObstacleSegmentLength))
                        << "stretch " << v << " then " << next << ", carpet at lane " << lane << " z " << slot.at.z;
        }
    }
    EXPECT_GE(carpets, 3);
}

// The clearance the slots are judged by matches the climb: an obstacle just beyond it is flown
// over, one two frames' run closer is met.
TEST(StretchMoves, CarpetClearanceMatchesTheClimb) {
    for (double top : {1.2, 4.3, 7.8, 10.5}) {
        SCOPED_TRACE(top);
        const double clear = carpetClearance(top);
        auto wallAt = [&](double ahead) { return Obstacle{ObstacleKind::Lane, -1.0, 1.0, 10.0 + ahead, 12.0 + ahead, top}; };
        EXPECT_FALSE(climbMeets(wallAt(clear + 0.1), 1, 10.0, 0.0));
        EXPECT_TRUE(climbMeets(wallAt(clear - 4.0), 1, 10.0, 0.0));
    }
}
