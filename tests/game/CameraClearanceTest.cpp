// The run's camera never passes through scenery. It rides startPos.y above the hero's feet
// (never lower: the feet are at 0 or higher), follows the hero across the lanes and climbs
// with its jumps and flights; whatever lies inside its near plane would be cut open on the
// screen. So over every lane the hero can be in, from the lowest point of the near plane
// upward, no stretch may hold any scenery. Tall obstacles stand in a lane the hero has left,
// so beside them only the lanes still open count.
#include "RunSceneFixture.h"
#include "StretchGeometry.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using namespace stretchtest;
using engine::Vec3;

// The game is played upright on a phone (and in a 540 x 960 window), and in a maximised desktop
// window (1920 x 1080), where the lens keeps its height: a near plane as far as on the phone
// would be 16/9 / (9/16), about three times, as wide.
constexpr double kAspect = 9.0 / 16.0;
constexpr double kWideAspect = 16.0 / 9.0;
struct Window {
    int w, h;
    double aspect() const { return double(w) / h; }
};
const Window kWindows[] = {{540, 960}, {1920, 1080}};

struct Clearance {
    double lowest;   // lowest point of the near plane above the street, the hero on the ground
    double sideways; // half the near plane's width
};

using Polygon = std::vector<Vec3>;

// Keeps the part of a convex polygon where sign * (p[axis] - value) >= 0.
Polygon clip(const Polygon& in, int axis, double value, double sign) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[(i + 1) % in.size()];
        const double da = sign * (a[axis] - value), db = sign * (b[axis] - value);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// Whether a triangle reaches into the box x0..x1, y >= y0, z0..z1 (touching is not enough).
bool reaches(const Polygon& tri, double x0, double x1, double y0, double z0, double z1) {
    const double e = 1e-4;
    Polygon p = clip(tri, 0, x0 + e, 1.0);
    p = clip(p, 0, x1 - e, -1.0);
    p = clip(p, 1, y0 + e, 1.0);
    p = clip(p, 2, z0 + e, 1.0);
    p = clip(p, 2, z1 - e, -1.0);
    return p.size() >= 3;
}

void collectScenery(engine::GameObject* o, std::vector<engine::MeshRenderer*>& out) {
    for (const auto& c : o->components())
        if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get()); r && r->mesh) out.push_back(r);
    for (engine::Transform* child : o->transform().children()) {
        const std::string& n = child->gameObject().name();
        // The pickables are not scenery: they are taken, or they spin by in a lane.
        if (n == "CoinLines" || n == "PowerUps" || n == "AirCoins") continue;
        collectScenery(&child->gameObject(), out);
    }
}

class CameraClearanceTest : public runtest::RunScene {
protected:
    Clearance clearance(double aspect = kAspect) {
        game::CameraPos* follow = camera();
        auto* cam = follow->gameObject().getComponent<engine::Camera>();
        const double pitch = glm::radians(double(follow->angle));
        const double near = cam->nearClipPlane;
        const double halfH = near * std::tan(glm::radians(cam->fieldOfView) * 0.5), halfW = halfH * aspect;
        // Forward and up of a camera pitched down about x.
        const Vec3 forward(0.0, -std::sin(pitch), std::cos(pitch)), up(0.0, std::cos(pitch), std::sin(pitch));
        double lowest = 1e9;
        for (double s : {-1.0, 1.0}) lowest = std::min(lowest, (forward * near + up * (s * halfH)).y);
        return {follow->startPos.y + lowest, halfW};
    }

    // Every stretch the run lays: its triangles that reach into the camera's path.
    std::vector<std::string> intrusions(const std::vector<engine::Template>& stretches, const std::string& kind,
                                        double aspect) {
        const Clearance c = clearance(aspect);
        std::vector<std::string> found;
        for (size_t i = 0; i < stretches.size(); ++i) {
            engine::GameObject* s = eng.instantiate(stretches[i], Vec3(0.0, 0.0, 5000.0 + 200.0 * i), engine::identityQuat());
            const std::vector<Box> blocks = blocksOf(s);
            // Cut the stretch where tall obstacles begin and end; in each piece, the lanes open.
            // The hero has left a tall obstacle's lane before its capsule reaches the front, and
            // the camera comes 10 behind: its eaves may stand a little beyond the volume.
            const double eaves = 1.0;
            std::vector<double> cuts = {-10.0, 60.0};
            for (const Box& b : blocks)
                if (b.pass == Pass::Lane) cuts.insert(cuts.end(), {b.min.z - eaves, b.max.z + eaves});
            std::sort(cuts.begin(), cuts.end());
            std::vector<engine::MeshRenderer*> renderers;
            collectScenery(s, renderers);
            // Every triangle of the scenery in the stretch's own coordinates.
            std::vector<std::pair<std::string, Polygon>> triangles;
            for (engine::MeshRenderer* r : renderers) {
                const engine::Mesh& m = *r->mesh;
                const engine::Transform& t = r->gameObject().transform();
                for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
                    Polygon tri;
                    for (int v = 0; v < 3; ++v)
                        tri.push_back(s->transform().inverseTransformPoint(t.transformPoint(Vec3(m.positions[m.indices[k + v]]))));
                    triangles.push_back({r->gameObject().name(), tri});
                }
            }
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const double z0 = cuts[k], z1 = cuts[k + 1], mid = (z0 + z1) * 0.5;
                std::vector<int> open;
                for (int l = 0; l < 3; ++l) {
                    bool free = true;
                    for (const Box& b : blocks)
                        if (b.pass == Pass::Lane && b.covers(kLanes[l]) && mid > b.min.z - eaves && mid < b.max.z + eaves)
                            free = false;
                    if (free) open.push_back(l);
                }
                // The camera follows the hero anywhere between neighbouring open lanes.
                std::vector<std::pair<double, double>> bands;
                for (size_t a = 0; a < open.size();) {
                    size_t b = a;
                    while (b + 1 < open.size() && open[b + 1] == open[b] + 1) ++b;
                    bands.push_back({kLanes[open[a]] - c.sideways, kLanes[open[b]] + c.sideways});
                    a = b + 1;
                }
                for (const auto& [name, tri] : triangles)
                    for (const auto& [x0, x1] : bands)
                        if (reaches(tri, x0, x1, c.lowest, z0, z1)) {
                            found.push_back(kind + " " + std::to_string(i) + " " + name + " near (" + std::to_string(tri[0].x) +
                                            ", " + std::to_string(tri[0].y) + ", " + std::to_string(tri[0].z) + ")");
                            break;
                        }
            }
        }
        return found;
    }
};

TEST_F(CameraClearanceTest, TheNearPlaneRidesAboveTheHungClothAndBesideTheHouses) {
    load();
    frame();
    const Clearance c = clearance();
    // The camera's own numbers: 7 above the feet, 18 degrees down, near plane at 3.
    EXPECT_NEAR(camera()->cam->nearClipPlane, 3.0, 1e-12);
    EXPECT_NEAR(c.lowest, 4.36, 0.01);
    EXPECT_NEAR(c.sideways, 1.01, 0.01);
    // A wide window brings the near plane nearer, as wide as on the phone and higher.
    eng.input().setScreenSize(1920, 1080);
    frame();
    EXPECT_NEAR(camera()->cam->nearClipPlane, 3.0 * kAspect / kWideAspect, 1e-9);
    const Clearance wide = clearance(kWideAspect);
    EXPECT_NEAR(wide.sideways, c.sideways, 1e-9);
    EXPECT_GT(wide.lowest, c.lowest + 1.5);
    // A window taller than the phone's keeps the near plane where it is; the death's nearer
    // plane is fitted the same way.
    eng.input().setScreenSize(540, 1260);
    frame();
    EXPECT_NEAR(camera()->cam->nearClipPlane, 3.0, 1e-12);
    const struct {
        double aspect, scale;
    } scales[] = {{9.0 / 21.0, 1.0}, {kAspect, 1.0}, {0.75, 0.75}, {kWideAspect, 0.31640625}, {21.0 / 9.0, 0.2410714285714}};
    for (const auto& k : scales) EXPECT_NEAR(game::CameraPos::nearScale(k.aspect), k.scale, 1e-9) << k.aspect;
}

TEST_F(CameraClearanceTest, NoStretchPutsSceneryInTheCamerasPath) {
    load();
    frame();
    game::Generation* g = generation();
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        eng.input().setScreenSize(w.w, w.h);
        frame();
        const double aspect = w.aspect();
        for (const auto& [kind, stretches] :
             {std::pair<std::string, std::vector<engine::Template>>{"obstacle stretch", g->obstraclePrefs},
              {"building stretch", g->buildPrefs},
              {"floor", {g->floorPref}}}) {
            const std::vector<std::string> found = intrusions(stretches, kind, aspect);
            EXPECT_TRUE(found.empty()) << found.size() << " triangles, first: " << (found.empty() ? "" : found.front());
            for (size_t k = 0; k < found.size() && k < 5; ++k) ADD_FAILURE() << found[k];
        }
    }
}

// Distance along a ray to a box collider (in its object's space), or a negative value.
double rayToBox(const Vec3& from, const Vec3& dir, const engine::BoxCollider& b) {
    const engine::Transform& t = b.gameObject().transform();
    const Vec3 o = t.inverseTransformPoint(from) - b.center;
    const Vec3 d = glm::inverse(t.rotation()) * dir;
    double lo = 0.0, hi = 1e9;
    for (int k = 0; k < 3; ++k) {
        const double h = b.size[k] * 0.5;
        if (std::abs(d[k]) < 1e-12) {
            if (std::abs(o[k]) > h) return -1.0;
            continue;
        }
        double t0 = (-h - o[k]) / d[k], t1 = (h - o[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return -1.0;
    }
    return lo;
}

TEST(CameraClearanceBotTest, TheFollowingCameraIsNeverSwallowedByAnObstacle) {
    // The real camera, lag and all, while the bot plays. Never is a point between the camera
    // and its near plane inside an obstacle the hero goes over or under (a tall one, in a lane
    // the hero has just left, can still be grazed by the lagging camera); and never does such
    // an obstacle between the camera and the hero fill the upper part of the picture.
    for (uint64_t seed : {1u, 2u}) {
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        engine::Engine eng;
        eng.random().setSeed(seed);
        game::GameSettings settings;
        settings.autopilot = true;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        int inside = 0, covered = 0;
        std::string firstInside, firstCovered;
        for (int f = 0; f < 60 * 60; ++f) {
            eng.input().beginFrame();
            eng.runFrame(1.0 / 60.0);
            auto* cam = eng.componentsOfType<engine::Camera>().at(0);
            const engine::Transform& t = cam->gameObject().transform();
            const Vec3 eye = t.position(), fwd = t.forward(), up = t.up(), right = t.right();
            const double n = cam->nearClipPlane, ty = std::tan(glm::radians(cam->fieldOfView) * 0.5), tx = ty * kAspect;
            std::vector<engine::BoxCollider*> boxes;
            for (engine::BoxCollider* b : eng.componentsOfType<engine::BoxCollider>())
                if (b->gameObject().compareTag("Blocks") && b->gameObject().activeInHierarchy() && b->size.y < 9.0)
                    boxes.push_back(b);
            // Points between the camera and its near plane.
            for (int a = 1; a <= 4; ++a)
                for (int i = -2; i <= 2; ++i)
                    for (int j = -2; j <= 2; ++j) {
                        const double d = n * a / 4.0;
                        const Vec3 p = eye + fwd * d + up * (ty * d * j / 2.0) + right * (tx * d * i / 2.0);
                        for (engine::BoxCollider* b : boxes) {
                            const Vec3 local = b->gameObject().transform().inverseTransformPoint(p) - b->center;
                            if (std::abs(local.x) < b->size.x * 0.5 && std::abs(local.y) < b->size.y * 0.5 &&
                                std::abs(local.z) < b->size.z * 0.5 && !inside++)
                                firstInside = b->gameObject().name() + " at " + std::to_string(f / 60.0) + " s";
                        }
                    }
            // Rays through the upper half of the picture, stopped at the hero's distance.
            int hits = 0, rays = 0;
            for (int i = -4; i <= 4; ++i)
                for (int j = 0; j <= 8; ++j, ++rays) {
                    const Vec3 dir = glm::normalize(fwd + up * (ty * j / 8.0) + right * (tx * i / 4.0));
                    for (engine::BoxCollider* b : boxes) {
                        const double d = rayToBox(eye, dir, *b);
                        if (d >= n && d < 10.0) {
                            ++hits;
                            break;
                        }
                    }
                }
            if (hits * 4 > rays && !covered++)
                firstCovered = std::to_string(hits) + " of " + std::to_string(rays) + " rays at " + std::to_string(f / 60.0) + " s";
        }
        EXPECT_EQ(inside, 0) << "seed " << seed << ", first: " << firstInside;
        EXPECT_EQ(covered, 0) << "seed " << seed << ", first: " << firstCovered;
        engine::PreferenceStore::instance().deleteAll();
        engine::Log::setStderr(true);
    }
}

TEST(CameraClearanceBotTest, TheNearPlaneCutsATallObstacleInFewFramesAfterTheLaneChanges) {
    // The lagging camera follows the hero out of a tall obstacle's lane a little late: for a
    // frame or two the near plane can graze the obstacle's box (its eaves: the box stands
    // past the visible wall). The perfect bot over a minute and a half of seed 41, where this
    // was seen most: the share of frames whose near plane reaches into a tall obstacle's box
    // stays small, and never is the camera itself inside one.
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    engine::Engine eng;
    eng.random().setSeed(41);
    game::GameSettings settings;
    settings.autopilot = true;
    settings.autopilotMeasure = true;
    game::registerGame(eng, settings);
    eng.loadSceneNow("main");
    const int frames = 90 * 60;
    int cut = 0, swallowed = 0;
    for (int f = 0; f < frames; ++f) {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
        auto* cam = eng.componentsOfType<engine::Camera>().at(0);
        const engine::Transform& t = cam->gameObject().transform();
        const Vec3 eye = t.position(), fwd = t.forward(), up = t.up(), right = t.right();
        const double n = cam->nearClipPlane, ty = std::tan(glm::radians(cam->fieldOfView) * 0.5), tx = ty * kAspect;
        auto inside = [&](const Vec3& p) {
            for (engine::BoxCollider* b : eng.componentsOfType<engine::BoxCollider>()) {
                if (!b->gameObject().compareTag("Blocks") || !b->gameObject().activeInHierarchy() || b->size.y < 9.0) continue;
                const Vec3 local = b->gameObject().transform().inverseTransformPoint(p) - b->center;
                if (std::abs(local.x) < b->size.x * 0.5 && std::abs(local.y) < b->size.y * 0.5 && std::abs(local.z) < b->size.z * 0.5)
                    return true;
            }
            return false;
        };
        swallowed += inside(eye) ? 1 : 0;
        bool any = false;
        for (int i = -2; i <= 2 && !any; ++i)
            for (int j = -2; j <= 2 && !any; ++j) any = inside(eye + fwd * n + up * (ty * n * j / 2.0) + right * (tx * n * i / 2.0));
        cut += any ? 1 : 0;
    }
    const double share = double(cut) / frames;
    RecordProperty("nearPlaneCutsPercent", std::to_string(100.0 * share));
    std::printf("near plane in a tall obstacle's box: %d of %d frames (%.2f %%)\n", cut, frames, 100.0 * share);
    EXPECT_EQ(swallowed, 0);
    EXPECT_LT(share, 0.02);
    engine::PreferenceStore::instance().deleteAll();
    engine::Log::setStderr(true);
}

TEST(CameraClearanceBotTest, NothingSolidStandsBetweenTheCameraAndTheHero) {
    // A cloth the hero rolls under is between the camera and the hero for a moment after: it
    // is drawn see-through then. Over the runs where it was seen (the plain bot on seed 4, the
    // human-like bot on seed 21), no obstacle drawn solid crosses the sight line from the
    // camera to the hero's hips, chest or head.
    struct Case {
        uint64_t seed;
        bool human;
        double seconds;
    } cases[] = {{4, false, 30.0}, {21, true, 35.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        engine::Engine eng;
        eng.random().setSeed(c.seed);
        game::GameSettings settings;
        settings.autopilot = true;
        settings.autopilotHuman = c.human;
        settings.humanSeed = c.seed;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        int hidden = 0, faded = 0;
        std::string first;
        for (int f = 0; f < int(c.seconds * 60.0); ++f) {
            eng.input().beginFrame();
            eng.runFrame(1.0 / 60.0);
            if (game::Controller::iDie) break;
            auto* cam = eng.componentsOfType<engine::Camera>().at(0);
            const Vec3 eye = cam->gameObject().transform().position();
            const Vec3 feet = eng.componentsOfType<game::Controller>().at(0)->transform().position();
            for (engine::BoxCollider* b : eng.componentsOfType<engine::BoxCollider>()) {
                if (!b->gameObject().compareTag("Blocks") || !b->gameObject().activeInHierarchy()) continue;
                auto* r = b->gameObject().getComponent<engine::MeshRenderer>();
                if (!r) continue;
                const bool solid = r->material->shader() != engine::ShaderKind::Transparent;
                for (double y : {1.0, 2.2, 3.0}) {
                    const Vec3 to = feet + Vec3(0.0, y, 0.0) - eye;
                    const double d = rayToBox(eye, glm::normalize(to), *b);
                    if (d < cam->nearClipPlane || d > glm::length(to) - 0.5) continue;
                    if (!solid) {
                        ++faded;
                        break;
                    }
                    if (!hidden++) first = b->gameObject().name() + " at " + std::to_string(f / 60.0) + " s";
                    break;
                }
            }
        }
        EXPECT_EQ(hidden, 0) << "first: " << first;
        // The cloths were there to be seen through.
        EXPECT_GT(faded, 0);
        engine::PreferenceStore::instance().deleteAll();
        engine::Log::setStderr(true);
    }
}

// Counts the frames in which the run camera's near plane, inside the picture, cuts through a
// triangle of the street's scenery (houses, awnings, stalls, carts, hung cloths: every live
// segment but its pickables), in a window of the given size. The perfect bot plays and a
// flight is started (as a carpet pickup does) at each of `takeOffs`, so the camera climbs
// from the street to the flight's height and comes down again.
struct NearPlaneCuts {
    int frames = 0, cut = 0;
    std::string first;
    // Flights flown (take-offs seen), and cut frames in the two seconds after a take-off.
    int flights = 0, cutClimbing = 0;
    // The hero's sideways move from the last take-off to half a second after it.
    double climbShift = 0.0;
};
NearPlaneCuts nearPlaneCuts(uint64_t seed, const Window& window, double seconds, const std::vector<double>& takeOffs,
                            int onlyStretch = -1, int steer = 0) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    NearPlaneCuts out;
    {
        engine::Engine eng;
        eng.random().setSeed(seed);
        eng.input().setScreenSize(window.w, window.h);
        game::GameSettings settings;
        settings.autopilot = true;
        settings.autopilotMeasure = true;
        settings.onlyStretch = onlyStretch;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        game::Generation* g = eng.componentsOfType<game::Generation>().at(0);
        // Each renderer's mesh bounds, found once.
        std::map<const engine::MeshRenderer*, std::pair<engine::Vec3f, engine::Vec3f>> bounds;
        size_t next = 0;
        bool wasFlying = false;
        double xAtTakeOff = 0.0;
        int sinceTakeOff = 1 << 20;
        for (int f = 0; f < int(seconds * 60.0); ++f) {
            if (next < takeOffs.size() && f >= int(takeOffs[next] * 60.0)) {
                game::Controller::iFly = true;
                ++next;
            }
            eng.input().beginFrame();
            // The player may change lanes in the climb: a sideways swipe a tenth of a second
            // after the take-off (the bot takes over again afterwards).
            if (steer != 0 && sinceTakeOff == 6)
                eng.componentsOfType<game::Controller>().at(0)->sSwipeDirection =
                    steer < 0 ? game::SwipeDirection::Left : game::SwipeDirection::Right;
            eng.runFrame(1.0 / 60.0);
            if (game::Controller::iDie) break;
            ++out.frames;
            if (game::Controller::iFly && !wasFlying) {
                ++out.flights;
                sinceTakeOff = 0;
            }
            wasFlying = game::Controller::iFly;
            const double heroX = eng.componentsOfType<game::Controller>().at(0)->transform().position().x;
            if (sinceTakeOff == 1) xAtTakeOff = heroX;
            if (sinceTakeOff == 31) out.climbShift = heroX - xAtTakeOff;
            const bool climbing = sinceTakeOff++ < 120;
            auto* cam = eng.componentsOfType<engine::Camera>().at(0);
            const engine::Transform& t = cam->gameObject().transform();
            const double n = cam->nearClipPlane, halfH = n * std::tan(glm::radians(cam->fieldOfView) * 0.5),
                         halfW = halfH * window.aspect();
            const Vec3 centre = t.position() + t.forward() * n;
            const double reach = std::sqrt(halfW * halfW + halfH * halfH) + 0.1;
            std::vector<engine::MeshRenderer*> renderers;
            for (auto* chain : {&g->buildings, &g->obstracles})
                for (engine::GameObject* segment : *chain) collectScenery(segment, renderers);
            bool any = false;
            for (engine::MeshRenderer* r : renderers) {
                if (any) break;
                if (!r->gameObject().activeInHierarchy() || !r->enabled()) continue;
                auto known = bounds.find(r);
                if (known == bounds.end()) {
                    std::pair<engine::Vec3f, engine::Vec3f> b;
                    r->mesh->bounds(b.first, b.second);
                    known = bounds.emplace(r, b).first;
                }
                const engine::Transform& rt = r->gameObject().transform();
                // The mesh's bounds against a sphere round the near plane, in the mesh's space
                // (the props are not scaled down, so the sphere's radius is kept).
                const Vec3 local = rt.inverseTransformPoint(centre);
                const Vec3 lo(known->second.first), hi(known->second.second);
                const Vec3 nearest = glm::clamp(local, lo, hi);
                if (glm::length(nearest - local) > reach * 2.0) continue;
                const engine::Mesh& m = *r->mesh;
                for (size_t k = 0; k + 2 < m.indices.size() && !any; k += 3) {
                    Polygon tri;
                    for (int v = 0; v < 3; ++v) {
                        const Vec3 w = rt.transformPoint(Vec3(m.positions[m.indices[k + v]]));
                        const Vec3 d = w - t.position();
                        tri.push_back(Vec3(glm::dot(d, t.right()), glm::dot(d, t.up()), glm::dot(d, t.forward())));
                    }
                    // The triangle's part in a thin slab round the near plane, inside the picture.
                    Polygon p = clip(tri, 2, n - 0.01, 1.0);
                    p = clip(p, 2, n + 0.01, -1.0);
                    p = clip(p, 0, -halfW, 1.0);
                    p = clip(p, 0, halfW, -1.0);
                    p = clip(p, 1, -halfH, 1.0);
                    p = clip(p, 1, halfH, -1.0);
                    if (p.size() >= 3) {
                        any = true;
                        if (out.first.empty())
                            out.first = r->gameObject().name() + " at " + std::to_string(f / 60.0) + " s" +
                                        (game::Controller::iFly ? " (flying)" : "");
                    }
                }
            }
            out.cut += any ? 1 : 0;
            out.cutClimbing += any && climbing ? 1 : 0;
        }
    }
    game::Controller::iFly = false;
    engine::PreferenceStore::instance().deleteAll();
    engine::Log::setStderr(true);
    return out;
}

TEST(CameraClearanceBotTest, OnACarpetTakeOffBetweenAKioskAndAStallTheNearPlaneCutsNothing) {
    // The carpet moment's street (a kiosk and a stall either side of the middle lane, where the
    // carpet waits) laid again and again. In the wide window, where the near plane would reach
    // farthest sideways, a take-off every second and a half of the run's first stretches, each
    // in a run of its own, puts the climb at places all along them, and a lane change in the
    // climb takes the camera up past the tall pairs' awnings. In both windows a longer run
    // takes off twice and sees the landings and the running on.
    int steered = 0;
    for (double takeOff = 1.0; takeOff <= 9.0; takeOff += 1.5)
        for (int steer : {-1, 1}) {
            const NearPlaneCuts c = nearPlaneCuts(1, kWindows[1], takeOff + 2.5, {takeOff}, 15, steer);
            EXPECT_EQ(c.flights, 1) << takeOff;
            EXPECT_EQ(c.cut, 0) << "take-off at " << takeOff << " s, lane change " << steer << ", first: " << c.first;
            steered += c.climbShift * steer > 2.0 ? 1 : 0;
        }
    EXPECT_GE(steered, 10) << "the lane changes in the climbs were made";
    for (const Window& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        const NearPlaneCuts c = nearPlaneCuts(1, w, 34.0, {2.0, 18.0}, 15);
        EXPECT_EQ(c.frames, 34 * 60) << "the bot runs the whole time";
        EXPECT_EQ(c.flights, 2);
        EXPECT_EQ(c.cut, 0) << "first: " << c.first;
    }
}

TEST(CameraClearanceBotTest, InAWideWindowTheNearPlaneSeldomCutsTheStreet) {
    // The perfect bot on random streets, two take-offs each, in a 1920 x 1080 window. The
    // lagging camera may still graze a tall obstacle in the lane the hero has just left for a
    // frame (as in portrait); no more than that.
    for (uint64_t seed : {1u, 2u, 41u}) {
        SCOPED_TRACE(seed);
        const NearPlaneCuts c = nearPlaneCuts(seed, kWindows[1], 45.0, {4.0, 25.0});
        std::printf("1920x1080, seed %d: the near plane cuts the street in %d of %d frames\n", int(seed), c.cut, c.frames);
        EXPECT_EQ(c.frames, 45 * 60);
        EXPECT_EQ(c.flights, 2);
        EXPECT_EQ(c.cutClimbing, 0) << "first: " << c.first;
        EXPECT_LT(c.cut * 100, c.frames) << "first: " << c.first;
    }
}

TEST(CameraClearanceClipTest, ATriangleReachesTheBoxOnlyWhenItCrossesIntoIt) {
    const Polygon low = {Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 4, 0)};
    struct Case {
        double x0, x1, y0, z0, z1;
        bool expected;
    };
    const Case cases[] = {
        {-5, 5, 3.9, -1, 1, true},   // its tip pokes above 3.9
        {-5, 5, 4.0, -1, 1, false},  // its tip only touches 4
        {-5, 5, 4.1, -1, 1, false},  // all below
        {0.6, 5, 3.0, -1, 1, false}, // above 3 it is narrower than 0.5 each side
        {0.2, 5, 3.0, -1, 1, true},
        {-5, 5, 1.0, 0.5, 2, false}, // in front of it along the street
    };
    for (const Case& c : cases) EXPECT_EQ(reaches(low, c.x0, c.x1, c.y0, c.z0, c.z1), c.expected) << c.x0 << " " << c.y0;
}

} // namespace
