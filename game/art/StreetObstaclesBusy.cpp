#include "game/art/StreetObstaclesBusy.h"

#include "engine/core/Log.h"
#include "game/art/StreetPickups.h"

namespace game {
namespace {

// Where the obstacles of the busy stretches stand (their front middle, local z). A jump-over
// near the start leaves room after the hanging obstacle of the stretch before; one that a
// hanging obstacle follows in the same stretch stands a whole jump before it; two jump-overs
// in the same lanes stand a fast drop apart.
// The hurdles: crates on the right, a cart on the left, then a fence on the right a fast drop
// after the crates.
constexpr double kHurdleCratesZ = 7.0;
constexpr double kHurdleCartZ = 19.0;
constexpr double kHurdleFenceZ = 33.2;
// Over the basin, into the left lane, under the banners.
constexpr double kBasinZ = 7.0;
constexpr double kBasinTallZ = 28.0;
constexpr double kBasinBannersZ = 44.0;
// The boots moment: a cart on the left, the two tall carts on the right, the banners.
constexpr double kBootsCartZ = 7.0;
constexpr double kBootsTallZ = 28.0;
constexpr double kBootsBannersZ = 44.0;
// The carpet moment: a fence, a cart, then a kiosk and a stall either side of the middle lane;
// the carpet waits at the very start of the middle lane, far enough before the fence for the
// flight's climb to clear it even at the speed of a long run.
constexpr double kCarpetFenceZ = 10.0;
constexpr double kCarpetCartZ = 22.0;
constexpr double kCarpetTallZ = 34.0;
// Four in a row: crates, a loaded cart, a kiosk, the carpet.
constexpr double kRowCratesZ = 7.0;
constexpr double kRowCartZ = 19.0;
constexpr double kRowKioskZ = 31.0;
constexpr double kRowCarpetZ = 44.0;

// Coins on the ground come back this far past a jump-over's front, where a hero that jumped
// late lands even at the top speed.
constexpr double kBackOnTheGround = 15.0;
// The boots coins: five over the middle of the tall cart they float above.
constexpr int kBootsCoins = 5;

CoinStroke run(int lane, double from, double to) { return {false, lane, from, to}; }
CoinStroke arc(int lane, double middle, double past = 2.0) { return {true, lane, middle, past}; }
CoinStroke high(int lane, double from, double to, double height) { return {false, lane, from, to, height}; }

// The middle z of an obstacle placed at z (its collider's middle), and its front.
double middle(const ObstaclePlacement& p) { return p.z + p.prop->colliderCenter.z; }
double front(const ObstaclePlacement& p) { return middle(p) - p.prop->colliderSize.z * 0.5; }

} // namespace

std::vector<ObstaclePlacement> busyObstacleLayout(int index) {
    switch (index) {
    // Over the crates and, a fast drop later, over the fence on the right; or over the cart on
    // the left.
    case 0:
        return {{cratesProp(2), lanesCenterX(1, 2), kHurdleCratesZ},
                {fruitCartProp(), laneX(0), kHurdleCartZ},
                {fenceProp(2), lanesCenterX(1, 2), kHurdleFenceZ}};
    // Over the basin on the left, stay left past a kiosk and a loaded cart, under the banners.
    case 1:
        return {{basinProp(2), lanesCenterX(0, 2), kBasinZ},
                {kioskProp(), laneX(1), kBasinTallZ},
                {stackedCartProp(), laneX(2), kBasinTallZ},
                {bannersProp(), 0.0, kBasinBannersZ}};
    // Boots: the left lane past two tall carts, or over them, then under the banners.
    case 2:
        return {{fruitCartProp(), laneX(0), kBootsCartZ},
                {stackedCartProp(), laneX(1), kBootsTallZ},
                {stackedCartProp(), laneX(2), kBootsTallZ},
                {bannersProp(), 0.0, kBootsBannersZ}};
    // Carpet: over the fence on the right, round or over the cart on the left, into the middle
    // lane between a kiosk and a stall.
    case 3:
        return {{fenceProp(2), lanesCenterX(1, 2), kCarpetFenceZ},
                {fruitCartProp(), laneX(0), kCarpetCartZ},
                {kioskProp(), laneX(0), kCarpetTallZ},
                {tallStallProp(), laneX(2), kCarpetTallZ}};
    // Four in a row: over the crates on the left, out of the right lane past a loaded cart, out
    // of the middle one past a kiosk, under the carpet.
    case 4:
        return {{cratesProp(2), lanesCenterX(0, 2), kRowCratesZ},
                {stackedCartProp(), laneX(2), kRowCartZ},
                {kioskProp(), laneX(1), kRowKioskZ},
                {hangingCarpetProp(0), 0.0, kRowCarpetZ}};
    default: break;
    }
    engine::fatalError("no such busy obstacle stretch");
}

std::vector<std::vector<CoinStroke>> busyCoinLines(int index) {
    const std::vector<ObstaclePlacement> layout = busyObstacleLayout(index);
    auto mid = [&](size_t i) { return middle(layout.at(i)); };
    auto back = [&](size_t i) { return front(layout.at(i)) + kBackOnTheGround; };
    switch (index) {
    case 0:
        return {{arc(1, mid(0), 0.0), arc(2, mid(2))}, {run(0, 2, 12), arc(0, mid(1)), run(0, back(1), 48)},
                {arc(2, mid(0), 0.0), arc(1, mid(2))}};
    case 1:
        return {{arc(0, mid(0)), run(0, back(0), 48)},
                {run(2, 2, 12), run(0, 35, 48)},
                {arc(1, mid(0)), run(0, 24, 48)}};
    case 2: {
        // Five coins over the middle of the tall cart in the middle lane.
        const double over = mid(1), half = 0.5 * (kBootsCoins - 1) * kCoinSpacing;
        return {{run(1, 2, 10), high(1, over - half, over + half, kBootsCoinY)},
                {arc(0, mid(0)), run(0, back(0), 48)},
                {run(2, 2, 8), run(0, 31, 48)}};
    }
    case 3:
        return {{run(0, 2, 8), run(1, 28, 48)}, {arc(1, mid(0)), run(1, back(0), 48)}, {arc(2, mid(0)), run(1, 28, 48)}};
    case 4:
        return {{arc(0, mid(0)), run(0, back(0), 48)}, {arc(1, mid(0)), run(0, 24, 48)}, {run(2, 2, 10), run(0, 33, 48)}};
    default: break;
    }
    engine::fatalError("no such busy obstacle stretch");
}

std::vector<SlotPlace> busySlotPlaces(int index) {
    switch (index) {
    case 0: return {{1, 20.5}, {0, 44.5}, {2, 2.5}, {2, 16.5}, {1, 46.5}};
    case 1: return {{0, 30.5}, {2, 3.5}, {0, 20.5}, {1, 2.5}, {0, 46.5}};
    // The boots wait in the middle lane, well before the tall carts.
    case 2: return {{1, 5.5, "Bots"}, {2, 3.5}, {0, 30.5}, {1, 47.5}, {0, 16.5}};
    // The carpet waits at the start of the left lane.
    case 3: return {{1, 0.1, "Kover"}, {0, 2.5}, {1, 30.5}, {1, 46.5}, {2, 14.5}};
    case 4: return {{0, 27.5}, {2, 36.5}, {2, 2.1}, {1, 2.1}, {0, 20.5}};
    default: break;
    }
    engine::fatalError("no such busy obstacle stretch");
}

} // namespace game
