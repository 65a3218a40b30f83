// The town beyond the street: it fills both sides out to the haze, repeats tile by tile so that
// it can keep up with the hero without a visible jump, bends and fogs with the street, and the
// street's minarets wear tiles instead of bare paint.
#include "RunSceneFixture.h"

#include "engine/render/MeshRenderer.h"
#include "game/art/Skyline.h"
#include "game/art/StreetBuildings.h"
#include "game/art/Textures.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

using engine::Vec3;

class SkylineTest : public runtest::RunScene {};

TEST_F(SkylineTest, TheTownFillsBothSidesAndRepeatsTileByTile) {
    const engine::Mesh& m = *game::skylineMesh();
    // Both sides, from beyond the street's back roofs out to the haze, and above the roofs.
    float leftNear = 1e9f, rightNear = 1e9f, reach = 0.0f, top = 0.0f;
    for (const engine::Vec3f& p : m.positions) {
        if (p.x < 0) leftNear = std::min(leftNear, -p.x);
        else rightNear = std::min(rightNear, p.x);
        reach = std::max(reach, std::abs(p.x));
        top = std::max(top, p.y);
    }
    EXPECT_GE(leftNear, 37.0f);
    EXPECT_GE(rightNear, 37.0f);
    EXPECT_GE(reach, 130.0f);
    EXPECT_GT(top, 25.0f);
    // Every point of a tile but the last is there again one tile on: moved by a tile, the town
    // looks the same.
    std::set<std::tuple<long, long, long>> at;
    auto key = [](float x, float y, float z) { return std::make_tuple(std::lround(x * 100), std::lround(y * 100), std::lround(z * 100)); };
    for (const engine::Vec3f& p : m.positions) at.insert(key(p.x, p.y, p.z));
    const float tile = float(game::kSkylineTile);
    int checked = 0;
    for (const engine::Vec3f& p : m.positions)
        if (p.z < tile * float(game::kSkylineTiles - 1) - 1e-3f) {
            ASSERT_TRUE(at.count(key(p.x, p.y, p.z + tile))) << p.x << " " << p.y << " " << p.z;
            ++checked;
        }
    EXPECT_GT(checked, 1000);
}

TEST_F(SkylineTest, ItKeepsUpWithTheHeroAWholeTileAtATimeAndBendsWithTheStreet) {
    load(true);
    engine::GameObject* sky = nullptr;
    for (engine::GameObject* r : eng.roots())
        if (r->name() == "Skyline") sky = r;
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getComponent<engine::MeshRenderer>()->material, game::skylineMaterial());
    // The run's sway drives its bend.
    const auto& bent = shader()->blocksMaterialList;
    EXPECT_NE(std::find(bent.begin(), bent.end(), game::skylineMaterial()), bent.end());
    double lastZ = sky->transform().position().z;
    int moves = 0;
    for (int f = 0; f < 60 * 12; ++f) {
        frame();
        const double z = sky->transform().position().z, hero = heroPos().z;
        // On a tile boundary, the hero between kSkylineBehind and a tile more past its start,
        // so that the town runs on at least two tiles ahead.
        ASSERT_NEAR(std::fmod(std::abs(z), game::kSkylineTile), 0.0, 1e-6);
        ASSERT_GE(hero - z, game::kSkylineBehind - 1e-6);
        ASSERT_LT(hero - z, game::kSkylineBehind + game::kSkylineTile);
        EXPECT_GE(z + game::kSkylineTile * game::kSkylineTiles - hero, 2.0 * game::kSkylineTile);
        if (z != lastZ) ++moves, lastZ = z;
    }
    EXPECT_GT(moves, 0);
}

TEST_F(SkylineTest, TheStreetsMinaretsWearTiles) {
    // The minarets stand behind the houses (beyond their depth of 8 from the fronts at 7): some
    // of what is there shows the tile and lattice cells of the atlas, not only plain paint.
    const game::AtlasRect mosaic = game::atlasRect(game::AtlasCell::Mosaic);
    int tiled = 0;
    for (int v = 0; v < game::kBuildingVariants; ++v) {
        const engine::Mesh& m = *game::buildingSegmentMesh(v);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const engine::Vec3f& p = m.positions[i];
            const engine::Vec2f& uv = m.uvs[i];
            if (std::abs(p.x) > 15.0f && p.y > 10.0f && uv.x >= mosaic.min.x && uv.x <= mosaic.max.x && uv.y >= mosaic.min.y &&
                uv.y <= mosaic.max.y)
                ++tiled;
        }
    }
    EXPECT_GT(tiled, 40);
}

} // namespace
