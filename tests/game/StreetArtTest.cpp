// The street's segment templates: lengths, floor, obstacle volumes and their fairness, the
// pickup holders, and that copies share their meshes and materials.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetObstacles.h"
#include "game/run/Controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

const double kLanes[3] = {-2.5, 0.0, 2.5};
// The hero's capsule radius: a volume closer than this to a lane's centre is in that lane.
const double kHeroRadius = 0.5;

enum class Kind { Jump, Roll, Lane, Unfair };

// A solid volume of a segment in segment-local coordinates.
struct Volume {
    std::string name;
    std::string tag;
    bool trigger;
    Vec3 min;
    Vec3 max;
};

// The holders of a stretch's pickables.
bool isPickupHolder(const GameObject* o) { return o->name() == "CoinLines" || o->name() == "PowerUps" || o->name() == "AirCoins"; }

// The renderers of an object tree; of the scenery alone when withPickups is false.
void collectRenderers(GameObject* o, std::vector<MeshRenderer*>& out, bool withPickups = true) {
    for (const auto& c : o->components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) out.push_back(r);
    for (Transform* child : o->transform().children())
        if (withPickups || !isPickupHolder(&child->gameObject())) collectRenderers(&child->gameObject(), out, withPickups);
}

void collectVolumes(GameObject* root, GameObject* o, std::vector<Volume>& out) {
    for (const auto& c : o->components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get())) {
            const Vec3 centre = root->transform().inverseTransformPoint(o->transform().transformPoint(box->center));
            out.push_back({o->name(), o->tag(), box->isTrigger, centre - box->size * 0.5, centre + box->size * 0.5});
        }
    for (Transform* child : o->transform().children()) collectVolumes(root, &child->gameObject(), out);
}

// What the geometry rules make of a volume: jump over (low), roll under (hung from 1.2) or
// change lane (tall); anything else would be unfair or unreadable.
Kind classify(const Volume& v) {
    const double depth = v.max.z - v.min.z, width = v.max.x - v.min.x;
    const bool onGround = std::fabs(v.min.y) < 0.05;
    if (onGround && v.max.y >= 2.0 && v.max.y <= 2.4 && depth <= 2.5 && width >= 2.1) return Kind::Jump;
    // A rolling hero's capsule is 1 high and its ray at most 0.6; standing, the ray is at 1.6
    // and the capsule reaches 4.
    if (v.min.y > 1.0 && v.min.y <= 1.3 && v.max.y >= 4.0 && depth <= 1.5) return Kind::Roll;
    if (onGround && v.max.y >= 9.0) return Kind::Lane;
    return Kind::Unfair;
}

bool coversLane(const Volume& v, double laneX) { return v.min.x < laneX + kHeroRadius && v.max.x > laneX - kHeroRadius; }

class StreetArtTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }

    GameObject* copy(const Template& t, const Vec3& at = Vec3(0.0)) { return engine.instantiate(t, at, identityQuat()); }
    std::vector<Volume> blocksOf(GameObject* segment) {
        std::vector<Volume> all, blocks;
        collectVolumes(segment, segment, all);
        for (const Volume& v : all)
            if (v.name != "Floor") blocks.push_back(v);
        return blocks;
    }

    Engine engine;
    StreetArt art = makeStreetArt();
};

TEST_F(StreetArtTest, HasEnoughSegmentsAndBentMaterials) {
    EXPECT_GE(art.buildings.size(), 4u);
    EXPECT_GE(art.obstacles.size(), 8u);
    ASSERT_TRUE(art.floor);
    ASSERT_FALSE(art.bentMaterials.empty());
    for (const MaterialPtr& m : art.bentMaterials) EXPECT_EQ(m->shader(), ShaderKind::Street) << m->name();
}

TEST_F(StreetArtTest, BuildingSegmentsFillTheirLengthWithoutColliders) {
    for (size_t i = 0; i < art.buildings.size(); ++i) {
        GameObject* seg = copy(art.buildings[i]);
        std::vector<MeshRenderer*> renderers;
        collectRenderers(seg, renderers);
        ASSERT_FALSE(renderers.empty());
        Vec3f lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : renderers) {
            Vec3f a, b;
            r->mesh->bounds(a, b);
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
        EXPECT_NEAR(lo.z, 0.0f, 0.05f) << i;
        EXPECT_NEAR(hi.z, float(kBuildingSegmentLength), 0.05f) << i;
        // Houses line the street; nothing of the row stands on the roadway below head height.
        std::vector<Volume> volumes;
        collectVolumes(seg, seg, volumes);
        EXPECT_TRUE(volumes.empty()) << i;
    }
}

TEST_F(StreetArtTest, ObstacleAndFloorSegmentsStandOnASolidFloor) {
    std::vector<Template> all = art.obstacles;
    all.push_back(art.floor);
    for (size_t i = 0; i < all.size(); ++i) {
        GameObject* seg = copy(all[i]);
        std::vector<Volume> volumes;
        collectVolumes(seg, seg, volumes);
        auto floor = std::find_if(volumes.begin(), volumes.end(), [](const Volume& v) { return v.name == "Floor"; });
        ASSERT_NE(floor, volumes.end()) << i;
        EXPECT_FALSE(floor->trigger);
        EXPECT_NEAR(floor->max.y, 0.0, 1e-9);
        EXPECT_NEAR(floor->min.x, -5.0, 1e-9);
        EXPECT_NEAR(floor->max.x, 5.0, 1e-9);
        EXPECT_NEAR(floor->min.z, 0.0, 1e-9);
        EXPECT_NEAR(floor->max.z, kObstacleSegmentLength, 1e-9);
    }
    // The floor-only segment carries nothing else solid.
    EXPECT_TRUE(blocksOf(copy(art.floor)).empty());
}

TEST_F(StreetArtTest, EveryObstacleIsASolidBlocksVolumeOfAReadableKind) {
    std::set<Kind> kindsSeen;
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        const std::vector<Volume> blocks = blocksOf(copy(art.obstacles[i]));
        ASSERT_FALSE(blocks.empty()) << i;
        for (const Volume& v : blocks) {
            EXPECT_EQ(v.tag, "Blocks") << i << " " << v.name;
            EXPECT_FALSE(v.trigger) << i << " " << v.name;
            const Kind k = classify(v);
            EXPECT_NE(k, Kind::Unfair) << i << " " << v.name << " y " << v.min.y << ".." << v.max.y;
            kindsSeen.insert(k);
            // A clear approach at both ends, so neighbouring segments never combine badly.
            EXPECT_GE(v.min.z, 4.0) << i << " " << v.name;
            EXPECT_LE(v.max.z, 45.0) << i << " " << v.name;
            // Inside the walkable street.
            EXPECT_GE(v.min.x, -5.0) << i << " " << v.name;
            EXPECT_LE(v.max.x, 5.0) << i << " " << v.name;
        }
    }
    EXPECT_EQ(kindsSeen, (std::set<Kind>{Kind::Jump, Kind::Roll, Kind::Lane}));
}

TEST_F(StreetArtTest, TallObstaclesAlwaysLeaveALaneFreeAndDecisionsAreSpaced) {
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        const std::vector<Volume> blocks = blocksOf(copy(art.obstacles[i]));
        double shutAt = -1.0;
        for (double z = 0.0; z < kObstacleSegmentLength && shutAt < 0.0; z += 0.05) {
            int blockedLanes = 0;
            for (double lane : kLanes) {
                bool blocked = false;
                for (const Volume& v : blocks)
                    if (classify(v) == Kind::Lane && z >= v.min.z && z <= v.max.z && coversLane(v, lane)) blocked = true;
                blockedLanes += blocked ? 1 : 0;
            }
            if (blockedLanes == 3) shutAt = z;
        }
        EXPECT_LT(shutAt, 0.0) << "segment " << i << " is shut by tall obstacles at z " << shutAt;
        // Obstacles starting together form one decision; decisions follow each other by 12 or more.
        std::vector<double> starts;
        for (const Volume& v : blocks) starts.push_back(v.min.z);
        std::sort(starts.begin(), starts.end());
        std::vector<double> decisions;
        for (double s : starts)
            if (decisions.empty() || s - decisions.back() > 1.0) decisions.push_back(s);
        for (size_t k = 1; k < decisions.size(); ++k)
            EXPECT_GE(decisions[k] - decisions[k - 1], 12.0) << "segment " << i;
    }
}

// Where a hero that takes off as late as it can before a jump-over `depth` deep and 2.4 high,
// and swipes down two frames after its capsule is clear of it, touches down again, as street
// past the obstacle's front; frame by frame at forward velocity `run`, with the hero's own
// jump (43 up), gravity (130) and fast drop (five times the gravity).
double fastDropLanding(double run, double depth) {
    const double frame = 1.0 / 60.0, radius = kHeroRadius, high = 2.4;
    for (double takeOff = 0.0; takeOff > -run; takeOff -= 0.01) {
        double y = 0.0, vy = 43.0, z = takeOff, g = 130.0;
        int frames = 0, dropAt = -1;
        bool clears = true;
        while (true) {
            vy -= g * frame;
            y += vy * frame;
            z += run * frame;
            ++frames;
            if (y <= 0.0) break;
            if (z > -radius && z < depth + radius && y < high) clears = false;
            if (dropAt < 0 && z >= depth + radius) dropAt = frames + 2;
            if (frames == dropAt) g = 130.0 * 5.0;
        }
        if (clears) return z;
    }
    return run;
}

TEST_F(StreetArtTest, JumpsAndRollsAreFarEnoughApartAtTheFastestSpeedWhateverFollows) {
    // Least distance from the front of a low or hanging obstacle to the front of the next one
    // the hero meets in the same lane, from the hero's timing at the fastest speed a run reaches
    // within three hours of running (28: 56 units a second on the ground; a frame is 0.93
    // units). Faster than that no run goes, and the pass solver proves every pair of stretches
    // at every speed up to it.
    const game::Controller fresh;
    const double fastest = game::Controller::speedAfter(3.0 * 3600.0, fresh.speedAddDistance);
    ASSERT_NEAR(fastest, 28.0, 1e-3);
    const double run = 2.0 * fastest, frame = run / 60.0;
    // - a jump (43 up, gravity 130) lasts 2 x 43 / 130 = 0.66 s: 37 units;
    const double jumpLength = run * 2.0 * 43.0 / 130.0;
    // - its feet are above a 2.4-high obstacle from 0.06 s after take-off: the latest take-off
    //   is 0.06 s (3.4 units) plus the capsule's radius (0.5) before the front, 3.9;
    const double takeOff = 0.06 * run + kHeroRadius;
    // - a swipe is read two frames after it is made possible (cleared, or touched down): 1.9;
    // - a roll lasts 0.75 s (42 units) and the next can begin 0.80 s (45 units) after it; it is
    //   read from 0.69 s (39 units) to 0.08 s (4.5 units) before its cloth.
    struct Gap {
        Kind from, to;
        double least;
        const char* why;
    };
    const Gap gaps[] = {
        // Jump, clear of a 2.5-deep obstacle 3 past its front; the down swipe (gravity x 5) is
        // read two frames later and brings the hero down some 14 past that front; it jumps again
        // two frames after touching down and takes off 3.9 before the next front: 20, and three
        // frames to spare: 22.4.
        {Kind::Jump, Kind::Jump, fastDropLanding(run, 2.5) + 2.0 * frame + takeOff + 3.0 * frame, "jump, fast drop, jump"},
        // No fast drop before a roll (a roll begun within 0.75 s of the drop's down swipe ends
        // with that swipe's run): the whole jump lands 37 past its take-off, which is before
        // the front; the roll is read by then.
        {Kind::Jump, Kind::Roll, std::round(jumpLength), "a whole jump, then the roll"},
        // Rolling past a 1.5-deep cloth (2 with the capsule), a jump read two frames later and
        // taking off 3.9 before the next front: 7.8, and four frames to spare for the roll's
        // end: 11.5.
        {Kind::Roll, Kind::Jump, 2.0 + 2.0 * frame + takeOff + 4.0 * frame, "past the cloth, then jump"},
        // The next roll begins 45 after the last: read as late as 0.08 s (4.5) before its cloth
        // when the last was read as early as its lead allows (0.69 s, 39 before that cloth):
        // 45 - 39 + 4.5 = 11 at least. The street keeps 43: hanging obstacles stand 38 to 44
        // into their 49.65-long stretch, so those of two stretches in a row are 43.65 apart.
        {Kind::Roll, Kind::Roll, 43.0, "roll, then roll again"},
    };
    std::vector<std::vector<Volume>> stretches;
    for (const Template& t : art.obstacles) {
        stretches.push_back(blocksOf(copy(t)));
        bool hanging = false;
        for (const Volume& v : stretches.back()) {
            const Kind k = classify(v);
            if (k == Kind::Roll) {
                hanging = true;
                EXPECT_GE(v.min.z, 38.0) << "stretch " << stretches.size() - 1 << " " << v.name;
                EXPECT_LE(v.min.z, 44.0) << "stretch " << stretches.size() - 1 << " " << v.name;
            }
            // Tall ones from 19: at the fastest speed a change of lane (17) fits after the hanging
            // obstacle of the stretch before (its back at 45, 23.65 before), and a crossing of
            // two lanes (some 20) after the deepest tall one (its back at 34 + 5, 29.65 before).
            if (k == Kind::Lane) {
                EXPECT_GE(v.min.z, 19.0) << "stretch " << stretches.size() - 1 << " " << v.name;
                EXPECT_LE(v.min.z, 34.0) << "stretch " << stretches.size() - 1 << " " << v.name;
            }
        }
        // A run of stretches that end under a hanging obstacle never asks for a change of lane.
        for (const Volume& v : stretches.back()) {
            if (!hanging || classify(v) != Kind::Lane) continue;
            EXPECT_FALSE(coversLane(v, kLanes[0])) << "stretch " << stretches.size() - 1 << " " << v.name;
        }
    }
    ASSERT_EQ(stretches.size(), size_t(kObstacleVariants));
    // Every stretch followed by every stretch (itself too), lane by lane.
    for (size_t a = 0; a < stretches.size(); ++a)
        for (size_t b = 0; b < stretches.size(); ++b)
            for (double lane : kLanes) {
                std::vector<std::pair<double, Kind>> met;
                const std::pair<size_t, double> street[2] = {{a, 0.0}, {b, kObstacleSegmentLength}};
                for (const auto& [s, offset] : street)
                    for (const Volume& v : stretches[s]) {
                        const Kind k = classify(v);
                        // A tall obstacle in the lane ends its sequence: the hero has left the lane
                        // before it, and meets what follows coming from another.
                        if (k != Kind::Unfair && coversLane(v, lane)) met.push_back({offset + v.min.z, k});
                    }
                std::sort(met.begin(), met.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                for (size_t i = 1; i < met.size(); ++i)
                    for (const Gap& g : gaps) {
                        if (g.from != met[i - 1].second || g.to != met[i].second) continue;
                        EXPECT_GE(met[i].first - met[i - 1].first, g.least)
                            << g.why << ": stretch " << a << " then " << b << ", lane at x " << lane << ", fronts at "
                            << met[i - 1].first << " and " << met[i].first;
                    }
            }
}

TEST_F(StreetArtTest, RaysFindObstaclesAtTheHeightsThatMatter) {
    // Each segment copied far down the street, as the run places them, one at a time.
    const Vec3 origin(0.0, 0.0, -99000.0);
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* seg = copy(art.obstacles[i], origin);
        engine.runFrame(0.02);
        for (const Volume& v : blocksOf(seg)) {
            const Kind kind = classify(v);
            for (double lane : kLanes) {
                if (!coversLane(v, lane)) continue;
                auto hitsAt = [&](double height) {
                    RaycastHit hit;
                    const Vec3 from = origin + Vec3(lane, height, v.min.z - 0.3);
                    return Physics::raycast(engine, from, Vec3(0, 0, 1), 0.6, &hit) && hit.object->compareTag("Blocks");
                };
                // Standing (ray at 1.6) every obstacle is a frontal hit.
                EXPECT_TRUE(hitsAt(1.6)) << i << " " << v.name << " lane " << lane;
                // Rolling (ray at 0.6) only the hung cloth lets the hero through.
                EXPECT_EQ(hitsAt(0.6), kind != Kind::Roll) << i << " " << v.name << " lane " << lane;
                // At the top of a jump (feet at 7.1, ray at 8.7) only tall obstacles are still there:
                // the hung cloth stays under the camera's path, so a jump clears it too.
                EXPECT_EQ(hitsAt(8.7), kind == Kind::Lane) << i << " " << v.name << " lane " << lane;
            }
        }
        engine.destroy(seg);
        engine.runFrame(0.02);
    }
}

TEST_F(StreetArtTest, ObstacleSegmentsHoldTheirPickupsSwitchedOff) {
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* seg = copy(art.obstacles[i]);
        for (const char* name : {"CoinLines", "PowerUps", "AirCoins"}) {
            GameObject* holder = seg->findChild(name);
            ASSERT_NE(holder, nullptr) << i << " " << name;
            ASSERT_FALSE(holder->transform().children().empty()) << i << " " << name;
            // Nothing to collect shows until the run switches it on.
            std::vector<MeshRenderer*> renderers;
            collectRenderers(holder, renderers);
            ASSERT_FALSE(renderers.empty()) << i << " " << name;
            for (MeshRenderer* r : renderers) EXPECT_FALSE(r->gameObject().activeInHierarchy()) << i << " " << name;
        }
    }
}

TEST_F(StreetArtTest, CopiesShareMeshesAndUseOnlyBentMaterials) {
    std::vector<Template> all = art.buildings;
    all.insert(all.end(), art.obstacles.begin(), art.obstacles.end());
    all.push_back(art.floor);
    std::set<std::pair<Mesh*, Material*>> pickupDraws;
    for (size_t i = 0; i < all.size(); ++i) {
        std::vector<MeshRenderer*> a, b, pickups;
        GameObject* first = copy(all[i]);
        collectRenderers(first, a, false);
        collectRenderers(copy(all[i], Vec3(0, 0, 100)), b, false);
        for (const char* holder : {"CoinLines", "PowerUps", "AirCoins"})
            if (GameObject* h = first->findChild(holder)) collectRenderers(h, pickups);
        // The pickables bend with the street, and share one mesh and material per kind.
        for (MeshRenderer* r : pickups) {
            EXPECT_NE(std::find(art.bentMaterials.begin(), art.bentMaterials.end(), r->material), art.bentMaterials.end()) << i;
            pickupDraws.insert({r->mesh.get(), r->material.get()});
        }
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        size_t triangles = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k]->mesh, b[k]->mesh) << i;
            EXPECT_EQ(a[k]->material, b[k]->material) << i;
            EXPECT_NE(std::find(art.bentMaterials.begin(), art.bentMaterials.end(), a[k]->material), art.bentMaterials.end())
                << i << " uses a material the street driver does not bend";
            triangles += a[k]->mesh->triangleCount();
        }
        // Few draws per segment and moderate triangle counts keep the whole street cheap.
        EXPECT_LE(a.size(), 6u) << i;
        EXPECT_LE(triangles, 4000u) << i;
    }
    // Thousands of coins, a few kinds of power-ups and treasures: a handful of draws in all.
    EXPECT_LE(pickupDraws.size(), 14u);
}

} // namespace
