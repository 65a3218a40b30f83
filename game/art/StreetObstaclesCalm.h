#pragma once
// The calm obstacle stretches: one obstacle each, for the breathing spaces between the busy
// ones. Their coin lines are written as strokes, which the stretch pickups turn into coins.
#include "game/art/StreetObstacles.h"

#include <utility>
#include <vector>

namespace game {

// The first calm stretch's variant number, and how many there are.
constexpr int kFirstCalmVariant = 8;
constexpr int kCalmVariants = 4;

// One stroke of a coin line: a run in `lane` from z `from` to `to` (on the ground, or floating
// `height` above it), or an arc over a jump-over whose middle is at `from` ending `to` beyond it.
struct CoinStroke {
    bool arc = false;
    int lane = 1;
    double from = 0.0;
    double to = 0.0;
    double height = 0.0;
};

// The obstacles of calm stretch `index` (0 .. kCalmVariants-1).
std::vector<ObstaclePlacement> calmObstacleLayout(int index);
// Its coin lines, stroke by stroke.
std::vector<std::vector<CoinStroke>> calmCoinLines(int index);
// Where it keeps its power-up slots (lane, z).
std::vector<std::pair<int, double>> calmSlotPlaces(int index);

} // namespace game
