#include "game/art/StreetObstaclesCalm.h"

#include "engine/core/Log.h"

namespace game {
namespace {

// Where the single obstacle of each calm stretch stands (its front middle, local z).
constexpr double kCartZ = 22.0;
constexpr double kCarpetZ = 40.0;
constexpr double kFenceZ = 12.0;
constexpr double kStallZ = 30.0;

CoinStroke run(int lane, double from, double to) { return {false, lane, from, to}; }
CoinStroke arc(int lane, double middle, double past = 2.0) { return {true, lane, middle, past}; }

// The middle z of an obstacle placed at z (its collider's middle).
double middle(const ObstaclePlacement& p) { return p.z + p.prop->colliderCenter.z; }

} // namespace

std::vector<ObstaclePlacement> calmObstacleLayout(int index) {
    switch (index) {
    // A fruit cart in the middle lane: step round it or jump it.
    case 0: return {{fruitCartProp(), laneX(1), kCartZ}};
    // One carpet hung across the street: roll under it.
    case 1: return {{hangingCarpetProp(1), 0.0, kCarpetZ}};
    // A low fence across the street: jump it.
    case 2: return {{fenceProp(3), 0.0, kFenceZ}};
    // A stall on the left: leave that lane.
    case 3: return {{tallStallProp(), laneX(0), kStallZ}};
    default: break;
    }
    engine::fatalError("no such calm obstacle stretch");
}

std::vector<std::vector<CoinStroke>> calmCoinLines(int index) {
    switch (index) {
    case 0: {
        const double cart = middle(calmObstacleLayout(0).at(0));
        return {{run(0, 2, 48)}, {run(2, 2, 48)}, {arc(1, cart), run(1, cart + 16.0, 48)}};
    }
    case 1: return {{run(1, 2, 48)}, {run(0, 2, 48)}, {run(2, 2, 48)}};
    case 2: {
        const double fence = middle(calmObstacleLayout(2).at(0));
        return {{arc(1, fence), run(1, fence + 16.0, 48)}, {arc(0, fence), run(0, fence + 16.0, 48)},
                {arc(2, fence), run(2, fence + 16.0, 48)}};
    }
    case 3: return {{run(1, 2, 48)}, {run(2, 2, 48)}, {run(0, 2, 14), run(1, 29, 48)}};
    default: break;
    }
    engine::fatalError("no such calm obstacle stretch");
}

std::vector<std::pair<int, double>> calmSlotPlaces(int index) {
    switch (index) {
    case 0: return {{0, 40.5}, {2, 10.5}, {1, 5.5}};
    case 1: return {{1, 20.5}, {0, 10.5}, {2, 30.5}};
    case 2: return {{1, 40.5}, {0, 44.5}, {2, 36.5}};
    case 3: return {{1, 40.5}, {2, 10.5}, {1, 5.5}};
    default: break;
    }
    engine::fatalError("no such calm obstacle stretch");
}

} // namespace game
