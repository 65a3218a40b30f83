#pragma once
// What each obstacle stretch offers to collect: its alternative coin arrangements (each a set
// of coin spots along the lanes a player takes through the stretch), its power-up slots and
// its air coins at flight height. Positions are stretch-local; a spot is where a pickable's
// origin goes (its visual floats above it).
#include <string>
#include <vector>

namespace game {

// Where one pickable's origin stands in its stretch.
struct PickupSpot {
    double x;
    double y;
    double z;
};

// One power-up slot: what it holds and where.
struct PickupSlot {
    std::string tag;
    PickupSpot at;
};

// Everything collectable of one obstacle stretch.
struct StretchPickupLayout {
    std::vector<std::vector<PickupSpot>> coinLines;
    std::vector<PickupSlot> powerUps;
    std::vector<PickupSpot> airCoins;
};

// Distance between neighbouring coins of a line along the street.
constexpr double kCoinSpacing = 2.2;
// Height of a coin's origin in a low line under a hanging obstacle (its trigger stays below
// the hung cloth's lower edge).
constexpr double kLowCoinY = -0.45;
// Height of the air coins' origins: the flying hero's feet are at 30.
constexpr double kAirCoinY = 30.0;

// The pickups of obstacle stretch `variant` (0 .. kObstacleVariants-1).
StretchPickupLayout stretchPickupLayout(int variant);

// How far ahead of a carpet an obstacle of height `top` must stand for the flight's climb to
// carry the hero over it: the carpet doubles the speed at once and lifts the hero a little
// later, so at the speed of a long run what stands close after it would be flown into.
double carpetClearance(double top);
// Whether a carpet at (lane, z) of stretch `variant` leaves the climb clear of everything in
// its lane, in that stretch and at the start of any stretch after it.
bool carpetSafeAt(int variant, int lane, double z);

} // namespace game
