#include "game/art/StreetObstacles.h"

#include "engine/core/Log.h"
#include "game/art/Palette.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetBuildings.h"
#include "game/art/StreetKit.h"
#include "game/art/StreetObstaclesBusy.h"
#include "game/art/StreetObstaclesCalm.h"

namespace game {

double laneX(int lane) { return -2.5 + 2.5 * lane; }

double lanesCenterX(int first, int count) { return laneX(first) + 1.25 * (count - 1); }

// The stretches follow each other in any order, so each rule below holds across the meeting
// of two stretches as well as inside one. A run reaches speed 28 after three hours of running
// (the speed steps come at doubling distances); no run goes faster, and the pass solver proves
// every pair of stretches at every speed up to it. There the hero runs 56 units a second: a
// jump keeps it in the air for some 37 units (a down swipe once clear brings it down some 14
// past the obstacle's front), a roll keeps it low for 42 and the next roll can begin 45 after
// it, a change of lane takes some 17. So, lane by lane (a hanging obstacle is in every lane; a
// tall one ends the lane's run, the hero has left it), from the front of one low or hanging
// obstacle to the front of the next:
//  - after a jump-over, 23 to the next jump-over (drop fast once clear, then jump again) and 37
//    to the next hanging one (land by itself and roll: a fast drop's down swipe would cut the
//    roll short);
//  - after a hanging obstacle, 11.5 to the next jump-over (jump as soon as it is passed) and 43
//    to the next hanging one.
// A roll's down swipe refuses a fast drop until the roll is over, so two jump-overs a fast drop
// apart stand in different lanes somewhere, leaving a way round after a hanging obstacle.
// Hanging obstacles stand from 38 to 44: the roll for one begins on the stretch's own floor
// piece (a rolling hero loses the ground for a moment where two pieces meet) and still fits
// after the roll of the stretch before, a few such stretches in a row. Those stretches keep the
// left lane open, so that a row of them asks for no change of lane in between. Tall obstacles
// stand from 19 to 34 and always leave a lane free: after a hanging obstacle there is room to
// change lane, and between two stretches to cross two lanes.
std::vector<ObstaclePlacement> obstacleLayout(int variant) {
    auto lanes = [](ObstaclePropPtr p, int first, int count, double z) {
        return ObstaclePlacement{std::move(p), lanesCenterX(first, count), z};
    };
    auto full = [](ObstaclePropPtr p, double z) { return ObstaclePlacement{std::move(p), 0.0, z}; };
    switch (variant) {
    // Into the side lanes, then under the carpet.
    case 0: return {lanes(tallStallProp(), 1, 1, 28.0), full(hangingCarpetProp(0), 44.0)};
    // Into the left lane, then under the banners.
    case 1: return {lanes(wallProp(2), 1, 2, 30.0), full(bannersProp(), 44.0)};
    // A cart in the middle, one on the left later, a stall on the right.
    case 2: return {lanes(fruitCartProp(), 1, 1, 10.0), lanes(fruitCartProp(), 0, 1, 22.0), lanes(tallStallProp(), 2, 1, 34.0)};
    // Crates on the right, then a gap in the middle.
    case 3: return {lanes(cratesProp(2), 1, 2, 10.0), lanes(kioskProp(), 0, 1, 28.0), lanes(stackedCartProp(), 2, 1, 28.0)};
    // Over the fence, then between two kiosks.
    case 4: return {full(fenceProp(3), 10.2), lanes(kioskProp(), 0, 1, 28.0), lanes(kioskProp(), 2, 1, 28.0)};
    // Into the left lane past a kiosk and a cart, then under the carpet.
    case 5: return {lanes(kioskProp(), 1, 1, 28.0), lanes(stackedCartProp(), 2, 1, 28.0), full(hangingCarpetProp(2), 44.0)};
    // Over the basin on the left, or round it, and on in the left lane.
    case 6: return {lanes(basinProp(2), 0, 2, 12.0), lanes(wallProp(2), 1, 2, 28.0)};
    // Over the crates, then into the left lane.
    case 7: return {full(cratesProp(3), 10.0), lanes(wallProp(2), 1, 2, 30.0)};
    default:
        if (variant >= kFirstCalmVariant && variant < kFirstBusyVariant) return calmObstacleLayout(variant - kFirstCalmVariant);
        if (variant >= kFirstBusyVariant && variant < kObstacleVariants) return busyObstacleLayout(variant - kFirstBusyVariant);
        break;
    }
    engine::fatalError("no such obstacle segment variant");
}

engine::MeshPtr streetFloorMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    const float len = float(kObstacleSegmentLength), half = float(kFloorHalfWidth);
    engine::Mesh m = kit::groundStrip(-half, half, 0.0f, len, 0.0f, 5.0f, palette::floorTint, kFloorTileUnits);
    // Darker gutters reach under the pavement's kerb so no gap shows between them.
    m.append(kit::groundStrip(-kPavementInnerX - 0.1f, -half, 0.0f, len, -0.01f, 5.0f, palette::curb, kFloorTileUnits));
    m.append(kit::groundStrip(half, kPavementInnerX + 0.1f, 0.0f, len, -0.01f, 5.0f, palette::curb, kFloorTileUnits));
    m.name = "StreetFloor";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

} // namespace game
