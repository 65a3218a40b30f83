#pragma once
// The busy obstacle stretches: several moves each, one soon after another, for the tense
// middle of a run. Among them a boots moment (boots in a slot, then two lanes shut by tall
// carts with coins on top that only a double jump reaches) and a carpet moment (the carpet
// in a slot at the start of a busy stretch). Coin lines are written as strokes, like the
// calm stretches'.
#include "game/art/StreetObstacles.h"
#include "game/art/StreetObstaclesCalm.h"

#include <string>
#include <vector>

namespace game {

// The first busy stretch's variant number, and how many there are.
constexpr int kFirstBusyVariant = kFirstCalmVariant + kCalmVariants;
constexpr int kBusyVariants = kObstacleVariants - kFirstBusyVariant;

// Height of the coins over the tall carts of the boots moment: above a single jump's reach,
// on the way of a double jump that clears the carts.
constexpr double kBootsCoinY = 12.0;

// One power-up slot of a stretch: its lane and z, and the pickable it always holds
// (empty: whatever comes in turn, as in the other stretches).
struct SlotPlace {
    int lane = 1;
    double z = 0.0;
    std::string tag;
};

// The obstacles of busy stretch `index` (0 .. kBusyVariants-1).
std::vector<ObstaclePlacement> busyObstacleLayout(int index);
// Its coin lines, stroke by stroke.
std::vector<std::vector<CoinStroke>> busyCoinLines(int index);
// Its power-up slots.
std::vector<SlotPlace> busySlotPlaces(int index);

} // namespace game
