#include "game/art/StreetObstacles.h"

#include "engine/core/Log.h"
#include "game/art/Palette.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetBuildings.h"
#include "game/art/StreetKit.h"

namespace game {

double laneX(int lane) { return -2.5 + 2.5 * lane; }

double lanesCenterX(int first, int count) { return laneX(first) + 1.25 * (count - 1); }

std::vector<ObstaclePlacement> obstacleLayout(int variant) {
    // Each stretch asks for one decision about every 15 units, keeps its first 4 and last
    // 4.65 units clear, and always leaves a lane free of tall obstacles. So that any two
    // stretches in a row stay fair at top speed:
    //  - hanging obstacles stand from 20 to 40: a roll for one begins on the same floor piece
    //    (a rolling hero loses the ground for a moment where two pieces meet), and two of them
    //    in a row are far enough apart for two rolls;
    //  - a jump-over across the whole street comes 30 or more before the next hanging one, so
    //    the hero lands from a plain jump in time to roll;
    //  - tall obstacles keep to 12..34, leaving room to cross two lanes between stretches.
    auto lanes = [](ObstaclePropPtr p, int first, int count, double z) {
        return ObstaclePlacement{std::move(p), lanesCenterX(first, count), z};
    };
    auto full = [](ObstaclePropPtr p, double z) { return ObstaclePlacement{std::move(p), 0.0, z}; };
    switch (variant) {
    case 0: return {full(cratesProp(3), 4.0), lanes(kioskProp(), 0, 1, 18.0), full(hangingCarpetProp(0), 34.0)};
    case 1: return {full(bannersProp(), 20.0), lanes(wallProp(2), 0, 2, 32.0), lanes(fenceProp(1), 2, 1, 44.2)};
    case 2: return {lanes(fruitCartProp(), 1, 1, 8.0), lanes(tallStallProp(), 2, 1, 20.0), full(hangingCarpetProp(1), 39.0)};
    case 3: return {lanes(stackedCartProp(), 1, 1, 12.0), full(bannersProp(), 28.0), lanes(cratesProp(2), 0, 2, 40.0)};
    case 4:
        return {full(fenceProp(3), 4.2), lanes(kioskProp(), 0, 1, 18.0), lanes(kioskProp(), 2, 1, 18.0),
                full(hangingCarpetProp(2), 35.0)};
    case 5:
        return {lanes(fruitCartProp(), 0, 1, 6.0), lanes(fruitCartProp(), 2, 1, 6.0), full(hangingCarpetProp(0), 20.0),
                lanes(wallProp(2), 1, 2, 32.0)};
    case 6: return {lanes(wallProp(2), 0, 2, 12.0), lanes(basinProp(2), 1, 2, 26.0), full(bannersProp(), 40.0)};
    case 7:
        return {full(cratesProp(3), 4.0), lanes(tallStallProp(), 0, 1, 18.0), lanes(stackedCartProp(), 2, 1, 18.0),
                full(hangingCarpetProp(1), 34.0)};
    default: break;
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
