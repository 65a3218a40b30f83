#include "game/art/StreetPickups.h"

#include "engine/core/Log.h"
#include "game/art/Pickups.h"
#include "game/art/StreetObstacleProps.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetObstacles.h"
#include "game/art/StreetObstaclesBusy.h"
#include "game/art/StreetObstaclesCalm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

// The coin arc over a jump-over rises like the hero's jump and tops out over the obstacle's
// middle, and ends a little past it: a hero that jumps in time takes every coin at any speed
// (the falling half would be out of reach of a fast hero, who lands far beyond).
constexpr double kArcRise = 8.0;
constexpr double kArcPast = 2.0;
constexpr double kArcPeak = 5.6;
constexpr double kArcStep = 2.0;
// Air coins in the middle lane of one stretch.
constexpr int kAirCoinsPerLine = 16;
// Coins closer than this to a hung cloth's middle dip into a low line.
constexpr double kDipReach = 2.0;

// Lines are written lane by lane: runs on the ground and arcs over a jump-over.
class LineWriter {
public:
    explicit LineWriter(int variant) {
        for (const ObstaclePlacement& p : obstacleLayout(variant))
            if (p.prop->kind == ObstacleKind::Roll) clothMiddles_.push_back(p.z + p.prop->colliderCenter.z);
    }
    // Coins in `lane` from z0 to about z1: on the ground, dipping under hung cloth, or
    // floating `height` above it.
    LineWriter& run(int lane, double z0, double z1, double height = 0.0) {
        for (double z = z0; z <= z1 + 1e-6; z += kCoinSpacing) {
            double y = height;
            for (double c : clothMiddles_)
                if (height == 0.0 && std::fabs(z - c) < kDipReach) y = kLowCoinY;
            spots_.push_back({laneX(lane), y, z});
        }
        return *this;
    }
    // An arc in `lane` over the jump-over whose middle is at z = mid, ending `past` beyond it.
    LineWriter& arc(int lane, double mid, double past = kArcPast) {
        for (double d = -kArcRise; d <= past + 1e-6; d += kArcStep) {
            // Over a jump-over near the stretch's start the arc begins on its own floor.
            if (mid + d < 0.0) continue;
            const double u = d / kArcRise;
            spots_.push_back({laneX(lane), kArcPeak * (1.0 - u * u), mid + d});
        }
        return *this;
    }
    std::vector<PickupSpot> take() { return std::move(spots_); }

private:
    std::vector<double> clothMiddles_;
    std::vector<PickupSpot> spots_;
};

// The middle z of the variant's obstacle number `index` (its collider's middle).
double middleOf(int variant, size_t index) {
    const std::vector<ObstaclePlacement> layout = obstacleLayout(variant);
    const ObstaclePlacement& p = layout.at(index);
    return p.z + p.prop->colliderCenter.z;
}

std::vector<std::vector<PickupSpot>> coinLinesOf(int variant) {
    auto w = [variant] { return LineWriter(variant); };
    auto mid = [variant](size_t i) { return middleOf(variant, i); };
    // Past a jump-over, a line comes back to the ground where a hero that dropped fast lands
    // at the top speed; before a tall obstacle in its lane, it ends early enough to leave the
    // lane; a change of lane leaves room for the hero to get across.
    switch (variant) {
    // A stall in the middle lane, then the carpet to roll under.
    case 0: return {w().run(0, 2, 48).take(), w().run(1, 2, 9).run(2, 26, 48).take(), w().run(2, 2, 48).take()};
    // A wall over the middle and right lanes, then the banners.
    case 1: return {w().run(0, 2, 48).take(), w().run(1, 2, 10).run(0, 26, 48).take(), w().run(2, 2, 4).run(0, 28, 48).take()};
    // Carts in the middle and on the left, a stall on the right.
    case 2:
        return {w().arc(1, mid(0)).run(1, 26.5, 48).take(), w().run(0, 2, 2).arc(0, mid(1)).run(0, 38, 48).take(),
                w().run(2, 2, 16).run(1, 30, 48).take()};
    // Crates on the right two lanes, then a kiosk and a loaded cart.
    case 3:
        return {w().arc(1, mid(0)).run(1, 25, 48).take(), w().run(0, 2, 10).run(1, 25, 48).take(),
                w().arc(2, mid(0), 0.0).run(1, 25, 48).take()};
    // The fence, then two kiosks with the middle open.
    case 4:
        return {w().arc(1, mid(0)).run(1, 25, 48).take(), w().arc(0, mid(0), 0.0).run(1, 25, 48).take(),
                w().arc(2, mid(0), 0.0).run(1, 25, 30).run(2, 45, 48).take()};
    // A kiosk and a loaded cart, then the carpet.
    case 5:
        return {w().run(0, 2, 48).take(), w().run(1, 2, 10).run(0, 25, 48).take(), w().run(0, 2, 20).run(1, 45, 48).take()};
    // The basin on the left, then a wall over the middle and right lanes.
    case 6: return {w().arc(0, mid(0)).run(0, 27, 48).take(), w().arc(0, mid(0)).run(0, 27, 30).run(1, 45, 48).take()};
    // Crates across the street, then a wall over the middle and right lanes.
    case 7:
        return {w().arc(0, mid(0)).run(0, 25, 48).take(), w().arc(1, mid(0), 0.0).run(0, 25, 48).take(),
                w().arc(1, mid(0), 0.0).run(0, 25, 32).run(1, 46, 48).take()};
    default:
        if (variant >= kFirstCalmVariant && variant < kObstacleVariants) {
            const std::vector<std::vector<CoinStroke>> strokeLines = variant < kFirstBusyVariant
                                                                         ? calmCoinLines(variant - kFirstCalmVariant)
                                                                         : busyCoinLines(variant - kFirstBusyVariant);
            std::vector<std::vector<PickupSpot>> lines;
            for (const auto& strokes : strokeLines) {
                LineWriter line = w();
                for (const CoinStroke& s : strokes)
                    s.arc ? line.arc(s.lane, s.from, s.to) : line.run(s.lane, s.from, s.to, s.height);
                lines.push_back(line.take());
            }
            return lines;
        }
        break;
    }
    engine::fatalError("no such obstacle segment variant");
}

// Where each stretch keeps its slots (lane, z, and the tag a slot always holds, empty for
// none): on open ground, clear of the coin lines' spots, where a hero who takes one still has
// room for what follows.
std::vector<SlotPlace> slotPlacesOf(int variant) {
    switch (variant) {
    case 0: return {{1, 7.9}, {0, 19.9}, {2, 15.5}, {0, 35.3}, {2, 37.5}};
    case 1: return {{1, 5.3}, {0, 16.5}, {2, 1.1}, {0, 38.5}, {1, 47.7}};
    case 2: return {{2, 7.5}, {1, 40.5}, {0, 41.5}, {0, 3.1}, {1, 27.1}};
    case 3: return {{0, 5.5}, {1, 36.5}, {0, 44.1}, {2, 2.1}, {1, 18.5}};
    case 4: return {{1, 40.5}, {1, 2.5}, {0, 44.1}, {2, 45.5}, {1, 20.5}};
    case 5: return {{0, 12.1}, {1, 5.7}, {0, 36.5}, {1, 47.7}, {2, 2.1}};
    case 6: return {{0, 27.1}, {1, 46.5}, {0, 40.5}, {0, 4.1}, {0, 34.5}};
    case 7: return {{0, 40.5}, {1, 3.1}, {1, 46.5}, {0, 31.5}, {2, 2.5}};
    default:
        if (variant >= kFirstCalmVariant && variant < kFirstBusyVariant) {
            std::vector<SlotPlace> out;
            for (const auto& [lane, z] : calmSlotPlaces(variant - kFirstCalmVariant)) out.push_back({lane, z, ""});
            return out;
        }
        if (variant >= kFirstBusyVariant && variant < kObstacleVariants) return busySlotPlaces(variant - kFirstBusyVariant);
        break;
    }
    engine::fatalError("no such obstacle segment variant");
}

std::vector<PickupSpot> airCoinsOf(int variant) {
    // The middle lane all along and one side lane for most of it; the side swaps from one
    // stretch to the next.
    // The spacing divides the stretch, so the middle line runs on evenly into the next one.
    std::vector<PickupSpot> coins;
    const double step = kObstacleSegmentLength / kAirCoinsPerLine;
    for (int k = 0; k < kAirCoinsPerLine; ++k) coins.push_back({laneX(1), kAirCoinY, step * (k + 0.5)});
    const int side = variant % 2 ? 2 : 0;
    for (int k = 3; k < kAirCoinsPerLine - 3; ++k) coins.push_back({laneX(side), kAirCoinY, step * (k + 0.5)});
    return coins;
}

// The carpet's climb: the hero rises at about 40 units a second from two frames after the
// pickup while it runs at twice the speed of a three-hour run (28); its ray point starts as
// low as a rolling hero's and must pass a margin over the top. The carpet is picked up as
// late as 0.3 before its spot and the ray reaches 0.5 ahead.
constexpr double kClimbRate = 40.0;
constexpr double kClimbDelay = 2.0 / 60.0;
constexpr double kFlightForward = 2.0 * 2.0 * 28.0;
constexpr double kLowRayPoint = 0.5;
constexpr double kOverMargin = 0.3;
constexpr double kLatePickup = 0.3;
constexpr double kRayAhead = 0.5;

} // namespace

double carpetClearance(double top) {
    return kRayAhead - kLatePickup + kFlightForward * (kClimbDelay + std::max(0.0, top + kOverMargin - kLowRayPoint) / kClimbRate);
}

bool carpetSafeAt(int variant, int lane, double z) {
    const double x = laneX(lane);
    // Whether obstacle `p`, shifted along the street by `shift`, stands too close after z.
    auto tooClose = [&](const ObstaclePlacement& p, double shift) {
        const double half = 0.5 * p.prop->colliderSize.x;
        const double cx = p.x + p.prop->colliderCenter.x;
        if (x < cx - half - 0.5 || x > cx + half + 0.5) return false;
        const double front = p.z + shift + p.prop->colliderCenter.z - 0.5 * p.prop->colliderSize.z;
        const double back = front + p.prop->colliderSize.z;
        const double top = p.prop->colliderCenter.y + 0.5 * p.prop->colliderSize.y;
        return back > z && front - z < carpetClearance(top);
    };
    for (const ObstaclePlacement& p : obstacleLayout(variant))
        if (tooClose(p, 0.0)) return false;
    for (int next = 0; next < kObstacleVariants; ++next)
        for (const ObstaclePlacement& p : obstacleLayout(next))
            if (tooClose(p, kObstacleSegmentLength)) return false;
    return true;
}

StretchPickupLayout stretchPickupLayout(int variant) {
    StretchPickupLayout out;
    out.coinLines = coinLinesOf(variant);
    // Every power-up, treasure and the lamp take turns in the slots of the stretches, but for
    // the slots that always hold the same.
    std::vector<std::string> kinds = powerUpTags();
    for (const std::string& t : treasureTags()) kinds.push_back(t);
    const std::vector<SlotPlace> places = slotPlacesOf(variant);
    for (size_t k = 0; k < places.size(); ++k) {
        const std::string& inTurn = kinds[(size_t(variant) * places.size() + k) % kinds.size()];
        const std::string& tag = places[k].tag.empty() ? inTurn : places[k].tag;
        out.powerUps.push_back({tag, {laneX(places[k].lane), 0.0, places[k].z}});
    }
    // A carpet whose climb would meet what stands after it is a trap: it changes places with a
    // pickable in turn whose slot is clear for it, or, with none, gives way to the next kind.
    auto safe = [&](size_t k) { return carpetSafeAt(variant, places[k].lane, places[k].z); };
    for (size_t k = 0; k < places.size(); ++k) {
        if (out.powerUps[k].tag != "Kover" || !places[k].tag.empty() || safe(k)) continue;
        bool moved = false;
        for (size_t j = 0; j < places.size() && !moved; ++j)
            if (j != k && places[j].tag.empty() && out.powerUps[j].tag != "Kover" && safe(j)) {
                std::swap(out.powerUps[k].tag, out.powerUps[j].tag);
                moved = true;
            }
        if (!moved) {
            const auto at = std::find(kinds.begin(), kinds.end(), std::string("Kover"));
            out.powerUps[k].tag = *(at + 1 == kinds.end() ? kinds.begin() : at + 1);
        }
    }
    // The lines keep every coin: a slot's coins make way only when the slot shows (ObRandom).
    out.airCoins = airCoinsOf(variant);
    return out;
}

} // namespace game
