// Preparing a frame's draws: batching, visibility, camera-relative precision, blend order, bend.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <set>

using namespace engine;

namespace {

// Builds small scenes in an engine of its own and checks the draw batches prepared from them.
// add() places renderers that share the fixture's meshes and materials, and build() collects the
// whole scene as the camera sees it into a new RenderList. A list reflects the scene at the time
// it was built, so tests that change something build again before looking. The tests without the
// fixture check the street bend and the splitting of big meshes directly, with no scene.
class RenderListTest : public ::testing::Test {
protected:
    Engine engine;
    MeshPtr cube = std::make_shared<Mesh>(MeshBuilder::box({1, 1, 1}, Vec4f(1.0f)));
    MeshPtr dome = std::make_shared<Mesh>(MeshBuilder::onionDome(0.8f, 1.0f, 2.0f, 8, Vec4f(1.0f)));
    MaterialPtr stone = std::make_shared<Material>("stone");
    MaterialPtr gold = std::make_shared<Material>("gold");
    Camera* camera = nullptr;

    void SetUp() override {
        GameObject* cam = engine.createObject("Camera");
        camera = cam->addComponent<Camera>();
    }
    GameObject* add(const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& at) {
        GameObject* o = engine.createObject("prop");
        o->transform().setPosition(at);
        o->addComponent<MeshRenderer>(mesh, mat);
        return o;
    }
    RenderList build() {
        RenderList list;
        // The ratio is 0.5625, a portrait picture, so the view is narrower than it is high and
        // objects leave it sooner at the sides.
        list.build(engine, *camera, 540.0f / 960.0f);
        return list;
    }
};

} // namespace

TEST_F(RenderListTest, SameMeshAndMaterialShareOneInstancedBatch) {
    // Positions cycle through x from -1.5 to 1.5 at depths 10 to 49, which keeps the cubes in
    // view, so the counts below depend on batching and not on culling.
    for (int i = 0; i < 40; ++i) add(cube, stone, {(i % 4) - 1.5, 0, 10 + i});
    for (int i = 0; i < 7; ++i) add(dome, stone, {0, 2, 12 + i});
    for (int i = 0; i < 5; ++i) add(cube, gold, {1, 1, 15 + i});
    const RenderList list = build();
    ASSERT_EQ(list.batches().size(), 3u);
    std::map<std::pair<const Mesh*, const Material*>, size_t> counts;
    // Assigning would hide a pair split over two batches, but three batches that fill three
    // different keys leave no room for a split.
    for (const DrawBatch& b : list.batches()) counts[{b.mesh.get(), b.material.get()}] = b.instances.size();
    EXPECT_EQ((counts[{cube.get(), stone.get()}]), 40u);
    EXPECT_EQ((counts[{dome.get(), stone.get()}]), 7u);
    EXPECT_EQ((counts[{cube.get(), gold.get()}]), 5u);
    EXPECT_EQ(list.visibleRenderers(), 52);
    // Forty stone and five gold cubes at 12 triangles each make 540, plus seven domes.
    EXPECT_EQ(list.triangleCount(), int(45 * 12 + 7 * dome->triangleCount()));
}

TEST_F(RenderListTest, HiddenDisabledBehindAndFarObjectsAreLeftOut) {
    GameObject* parent = add(cube, stone, {0, 0, 10});
    GameObject* child = add(cube, stone, {0, 1, 10});
    child->transform().setParent(&parent->transform());
    add(cube, stone, {0, 0, -10});                   // behind the camera
    add(cube, stone, {0, 0, camera->farClipPlane + 5}); // beyond the far plane
    add(cube, stone, {300, 0, 10});                  // far off to the side
    GameObject* off = add(cube, stone, {0, 0, 12});
    off->getComponent<MeshRenderer>()->setEnabled(false);
    RenderList list = build();
    EXPECT_EQ(list.visibleRenderers(), 2);
    // Culled are the three outside the view: behind, too far and to the side. The disabled
    // renderer appears in neither count.
    EXPECT_EQ(list.culledRenderers(), 3);
    // The child is still active itself; it disappears because its parent is not.
    parent->setActive(false);
    list = build();
    EXPECT_EQ(list.visibleRenderers(), 0);
    EXPECT_TRUE(list.batches().empty());
}

TEST_F(RenderListTest, TransformsAreCameraRelativeInDoublePrecision) {
    // Far from the origin, where floats step in 8 mm: the offsets must survive exactly.
    for (double z : {-99000.0, 1.0e6}) {
        SCOPED_TRACE(z);
        camera->transform().setPosition({0.25, 1.5, z});
        GameObject* o = add(cube, stone, {0.25 + 0.001, 1.5 - 0.0005, z + 10.0});
        o->transform().setLocalEulerAngles({0, 90, 0});
        o->transform().setLocalScale({2, 1, 1});
        const RenderList list = build();
        ASSERT_EQ(list.batches().size(), 1u);
        const DrawInstance& inst = list.batches()[0].instances[0];
        // Column 3 of the matrix is the translation, here object minus camera: 0.001, -0.0005 and
        // 10, whatever the distance from the origin.
        EXPECT_NEAR(inst.model[3].x, 0.001f, 1e-6f);
        EXPECT_NEAR(inst.model[3].y, -0.0005f, 1e-6f);
        EXPECT_NEAR(inst.model[3].z, 10.0f, 1e-6f);
        // Turned 90 degrees about y and stretched along its own x: local +x lands on world -z.
        const Vec3f localX = Vec3f(inst.model * glm::vec4(1, 0, 0, 0));
        EXPECT_NEAR(localX.z, -2.0f, 1e-5f);
        // Normals get the inverse transpose: the stretched axis shrinks.
        const Vec3f n = inst.normal * Vec3f(1, 0, 0);
        // The scale of 2 turns into 1/2 for normals, and the quarter turn sends +x to -z, giving
        // -0.5.
        EXPECT_NEAR(n.z, -0.5f, 1e-5f);
        // Destroying the cube and running a frame clears the scene, so the next round has just its
        // own cube to find.
        engine.destroy(o);
        engine.runFrame(1.0 / 60.0);
    }
}

TEST_F(RenderListTest, BlendedBatchesFollowOpaqueFarthestFirst) {
    auto glow = std::make_shared<Material>("glow", ShaderKind::Additive);
    auto shadow = std::make_shared<Material>("shadow", ShaderKind::Transparent);
    // Glow stands at depths 5, 35 and 40 with shadow at 20 between them. Back to front this gives
    // glow (40 and 35), shadow, glow (5). Joining all three glows in one draw would save a batch
    // but blend the nearest or the farthest on the wrong side of the shadow.
    add(cube, glow, {0, 0, 5});
    add(cube, shadow, {0, 0, 20});
    add(cube, glow, {0, 0, 40});
    add(cube, glow, {0, 0, 35});
    add(cube, stone, {0, 0, 30});
    const RenderList list = build();
    ASSERT_EQ(list.batches().size(), 4u);
    // The opaque stone comes first even though two glows lie behind it: blended surfaces mix with
    // what is already drawn.
    EXPECT_FALSE(list.batches()[0].blended);
    // 40 and 35 are neighbours in depth order with the same mesh and material: one draw.
    EXPECT_EQ(list.batches()[1].material, glow);
    EXPECT_EQ(list.batches()[1].instances.size(), 2u);
    EXPECT_EQ(list.batches()[2].material, shadow);
    EXPECT_EQ(list.batches()[3].material, glow);
    EXPECT_GT(list.batches()[1].depth, list.batches()[2].depth);
    EXPECT_GT(list.batches()[2].depth, list.batches()[3].depth);
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(list.batches()[i].blended);
}

TEST_F(RenderListTest, MirroredInstancesGetTheirOwnBatch) {
    add(cube, stone, {0, 0, 10});
    // A negative scale on one axis reverses the winding of the triangles, so front and back faces
    // swap. Instances of one draw share the culling state, which is why mesh and material being
    // equal is not enough to share a batch.
    add(cube, stone, {1, 0, 10})->transform().setLocalScale({-1, 1, 1});
    const RenderList list = build();
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_NE(list.batches()[0].mirrored, list.batches()[1].mirrored);
}

TEST(RenderListBend, OffsetGrowsWithTheSquareOfDepthOverDistance) {
    struct Case {
        Vec3f p;
        Vec2f q;
        float dist;
        Vec3f expected;
    };
    // The offset is q times the square of depth over distance. At depth 25 with distance 50 that
    // is a quarter, so (10, -4) adds (2.5, -1); at depth 100 it is four times, so (-3, 6) adds
    // (-12, 24). Depth itself stays as it was. A distance of zero cannot be divided by and means
    // no bend.
    const Case cases[] = {
        {{1, 2, 50}, {10, -4}, 0.0f, {1, 2, 50}},        // no distance: no bend
        {{1, 2, 50}, {10, -4}, 50.0f, {11, -2, 50}},     // depth = dist: the full offset
        {{0, 0, 25}, {10, -4}, 50.0f, {2.5f, -1, 25}},   // half way: a quarter
        {{0, 0, 100}, {-3, 6}, 50.0f, {-12, 24, 100}},   // twice as far: four times
    };
    for (const Case& c : cases) {
        const Vec3f got = RenderList::streetBend(c.p, c.q, c.dist);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
}

TEST_F(RenderListTest, StreetBendKeepsWhatItBringsIntoView) {
    auto street = std::make_shared<Material>("street", ShaderKind::Street);
    // Well off to the left at depth 150: outside a straight view.
    add(cube, street, {-150, 0, 150});
    EXPECT_EQ(build().visibleRenderers(), 0);
    // A bend that pushes it right by 150 at that depth brings it back.
    street->setFloat("_Dist", 150.0f);
    // Depth equals the distance, so the full offset applies and x goes from -150 to 0, the middle
    // of the view. Culling has to test the bent position, or objects the bend brings into the
    // picture would be missing from it.
    street->setVector("_QOffset", Vec4f(150, 0, 0, 0));
    EXPECT_EQ(build().visibleRenderers(), 1);
}

TEST_F(RenderListTest, MainCameraAndEnvironmentAreTheFirstLiveOnes) {
    GameObject* second = engine.createObject("Camera2");
    Camera* other = second->addComponent<Camera>();
    // Both cameras are usable here, and the one created first wins. An inactive object or a
    // disabled component is passed over, and when no camera is left the answer is null, which
    // callers must expect.
    EXPECT_EQ(Camera::main(engine), camera);
    camera->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(engine), other);
    other->setEnabled(false);
    EXPECT_EQ(Camera::main(engine), nullptr);

    EXPECT_EQ(Environment::current(engine), nullptr);
    // The hidden environment is created first, so finding the second shows that creation order
    // counts only among the live ones.
    GameObject* hidden = engine.createObject("Env1");
    hidden->addComponent<Environment>();
    hidden->setActive(false);
    Environment* live = engine.createObject("Env2")->addComponent<Environment>();
    EXPECT_EQ(Environment::current(engine), live);
}

TEST_F(RenderListTest, SharedMaterialChangeReachesEveryRenderer) {
    GameObject* a = add(cube, stone, {0, 0, 10});
    GameObject* b = add(dome, stone, {1, 0, 12});
    // Renderers point at the material instead of holding a copy, so one change reaches both
    // objects.
    stone->setVector("_QOffset", Vec4f(3, -1, 0, 0));
    stone->setMainColor(Vec4f(0.5f, 0.25f, 0.0f, 1.0f));
    for (GameObject* o : {a, b}) {
        const Material& m = *o->getComponent<MeshRenderer>()->material;
        EXPECT_EQ(m.getVector("_QOffset"), Vec4f(3, -1, 0, 0));
        EXPECT_EQ(m.mainColor(), Vec4f(0.5f, 0.25f, 0.0f, 1.0f));
    }
    const RenderList list = build();
    // Two batches in spite of the shared material, because the meshes differ.
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[0].material->mainColor(), list.batches()[1].material->mainColor());
    Vec2f q;
    // Starting from -1 makes the 0 expected below proof that bendOf() wrote the value and did not
    // just leave it alone.
    float dist = -1.0f;
    RenderList::bendOf(*stone, q, dist);
    EXPECT_EQ(q, Vec2f(3, -1));
    EXPECT_EQ(dist, 0.0f); // "_Dist" missing: no bend
}

TEST_F(RenderListTest, OpaqueBatchesRunNearToFar) {
    // Added at depths 60, 8 and 30, expected at 8, 30 and 60, so the order cannot come from the
    // order of adding. Drawing near surfaces first lets the depth test reject hidden pixels behind
    // them.
    add(cube, stone, {0, 0, 60});
    add(dome, stone, {0, 0, 8});
    add(cube, gold, {0, 0, 30});
    const RenderList list = build();
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].mesh, dome);
    EXPECT_EQ(list.batches()[1].material, gold);
    EXPECT_EQ(list.batches()[2].material, stone);
    EXPECT_EQ(list.batches()[2].mesh, cube);
}

namespace {

// A street-like mesh: a row of small crates every metre along z from `fromZ` to `toZ`.
Mesh rowOfCrates(float fromZ, float toZ) {
    Mesh row;
    const Mesh crate = MeshBuilder::box({0.8f, 0.8f, 0.8f}, Vec4f(1.0f));
    // The end is included, and steps of 1.0 are exact in float at these sizes, so 0 to 200 gives
    // 201 crates. Each is 0.8 wide, which leaves a gap of 0.2 to the next.
    for (float z = fromZ; z <= toZ; z += 1.0f) row.append(crate, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)));
    return row;
}

} // namespace

TEST(MeshPartsSplit, EveryTriangleLandsInExactlyOneTightPart) {
    const Mesh row = rowOfCrates(0.0f, 200.0f); // 201 crates, 2412 triangles
    const MeshParts parts = MeshParts::split(row, 384, 6.0f);
    ASSERT_GT(parts.parts.size(), 1u);
    ASSERT_EQ(parts.indices.size(), row.indices.size());
    // Multisets of ordered index triples notice a triangle that is lost, doubled or has its
    // corners in another order.
    std::multiset<std::array<uint32_t, 3>> original, regrouped;
    for (size_t t = 0; t < row.triangleCount(); ++t)
        original.insert({row.indices[3 * t], row.indices[3 * t + 1], row.indices[3 * t + 2]});
    // Parts number their indices as though `parts.indices` were appended to the mesh's own. With
    // 2412 triangles the first part starts at 7236, and each following part must start where the
    // one before ended.
    uint32_t next = uint32_t(row.indices.size()); // parts follow the mesh's own indices
    for (const MeshPart& p : parts.parts) {
        EXPECT_EQ(p.firstIndex, next);
        EXPECT_LE(p.indexCount / 3, 384u);
        next += p.indexCount;
        for (uint32_t i = 0; i < p.indexCount; i += 3) {
            // Taking the mesh's own index count off again turns the part's position into one
            // within `parts.indices`.
            const uint32_t* tri = &parts.indices[p.firstIndex - row.indices.size() + i];
            regrouped.insert({tri[0], tri[1], tri[2]});
            for (int k = 0; k < 3; ++k) EXPECT_LE(glm::length(row.positions[tri[k]] - p.center), p.radius + 1e-4f);
        }
        // Tight: a part of a 200 m row is a small stretch of it, not the whole.
        EXPECT_LT(p.radius, 30.0f);
    }
    EXPECT_EQ(regrouped, original);

    // A small mesh stays whole and draws from the mesh's own indices.
    const Mesh crate = MeshBuilder::box({1, 1, 1}, Vec4f(1.0f));
    const MeshParts whole = MeshParts::split(crate, 384, 6.0f);
    ASSERT_EQ(whole.parts.size(), 1u);
    // With no regrouped indices, the single part covers the mesh's own index range from 0, so
    // nothing is stored twice.
    EXPECT_TRUE(whole.indices.empty());
    EXPECT_EQ(whole.parts[0].firstIndex, 0u);
    EXPECT_EQ(whole.parts[0].indexCount, crate.indices.size());
}

TEST_F(RenderListTest, PartsOfABigMeshBehindTheCameraOrInTheFogAreLeftOut) {
    // A 300 m row through the camera: the half behind it and what lies past the fog go.
    MeshPtr row = std::make_shared<Mesh>(rowOfCrates(-100.0f, 200.0f));
    add(row, stone, {0, 0, 0});
    Environment* env = engine.createObject("Environment")->addComponent<Environment>();
    env->fogStart = 40.0f;
    env->fogEnd = 120.0f;
    RenderList list = build();
    const int drawn = list.triangleCount();
    EXPECT_GT(drawn, 0);
    // Of the 301 crates about 120 lie between the camera and the fog's end. Parts are kept or
    // dropped whole, and the gap up to half the row leaves room for those that straddle a border.
    EXPECT_LT(drawn, int(row->triangleCount()) / 2);
    for (const DrawBatch& b : list.batches()) EXPECT_EQ(b.mesh, row);

    // Without fog the far half comes back; the part behind stays out.
    env->fog = false;
    list = build();
    EXPECT_GT(list.triangleCount(), drawn);
    EXPECT_LT(list.triangleCount(), int(row->triangleCount()));
}

TEST_F(RenderListTest, WhollyFoggedObjectsGoButSeeThroughOnesStay) {
    Environment* env = engine.createObject("Environment")->addComponent<Environment>();
    env->fogStart = 20.0f;
    env->fogEnd = 50.0f;
    MaterialPtr glass = std::make_shared<Material>("glass", ShaderKind::Transparent);
    add(cube, stone, {0, 0, 30});  // in the fog, still seen
    add(cube, stone, {0, 0, 80});  // past its end: fog colour alone
    add(cube, glass, {0, 0, 80});  // fades to its own alpha, not to nothing
    const RenderList list = build();
    // The two kept are the stone at 30 and the glass at 80. The stone at 80 counts as culled, just
    // like an object outside the view.
    EXPECT_EQ(list.visibleRenderers(), 2);
    EXPECT_EQ(list.culledRenderers(), 1);
}

// The picture of a still world is kept while the list's signature stays; every change a
// player could see must change it, and nothing else may.
TEST_F(RenderListTest, TheSignatureChangesWithEverythingThePictureShowsAndOnlyThen) {
    GameObject* envObject = engine.createObject("Environment");
    Environment* env = envObject->addComponent<Environment>();
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 1;
    tex->pixels = {255, 255, 255, 255};
    stone->setMainTexture(tex);
    GameObject* a = add(cube, stone, {0, 0, 10});
    add(cube, stone, {1, 0, 12});
    add(dome, gold, {-1, 1, 14});
    // Builds a new list on each call, so the number describes the scene as it is at that moment.
    auto signature = [&]() { return build().signature(*camera, env); };
    const uint64_t still = signature();
    EXPECT_EQ(signature(), still) << "an unchanged world gives the same number";
    // An object that draws nothing changes nothing.
    engine.createObject("nothing");
    // The object has no renderer, so a signature that counted objects instead of what is drawn
    // would fail here.
    EXPECT_EQ(signature(), still);

    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    const Vec3 aAt = a->transform().position();
    // Each entry changes one thing the picture depends on. For textures and meshes raising
    // `version` is enough to change the signature, even with the pixels and vertices left as they
    // were.
    const std::vector<Change> changes = {
        {"an object moved", [&] { a->transform().setPosition(aAt + Vec3(0, 0.01, 0)); }, [&] { a->transform().setPosition(aAt); }},
        {"an object turned", [&] { a->transform().setEulerAngles(Vec3(0, 5, 0)); }, [&] { a->transform().setEulerAngles(Vec3(0)); }},
        {"an object hidden", [&] { a->setActive(false); }, [&] { a->setActive(true); }},
        {"the camera moved", [&] { camera->transform().setPosition(Vec3(0, 0.5, 0)); }, [&] { camera->transform().setPosition(Vec3(0)); }},
        {"the field of view", [&] { camera->fieldOfView = 61.0; }, [&] { camera->fieldOfView = 60.0; }},
        {"the sky's top", [&] { camera->skyTop.x += 0.1f; }, [&] { camera->skyTop.x -= 0.1f; }},
        {"the sky's horizon", [&] { camera->skyHorizon.y += 0.1f; }, [&] { camera->skyHorizon.y -= 0.1f; }},
        {"the clear colour", [&] { camera->clearColor.z += 0.1f; }, [&] { camera->clearColor.z -= 0.1f; }},
        {"the sky switched off", [&] { camera->drawSky = false; }, [&] { camera->drawSky = true; }},
        {"the fog's colour", [&] { env->fogColor.x += 0.1f; }, [&] { env->fogColor.x -= 0.1f; }},
        {"the fog's end", [&] { env->fogEnd += 1.0f; }, [&] { env->fogEnd -= 1.0f; }},
        {"the sun", [&] { env->sunIntensity += 0.5f; }, [&] { env->sunIntensity -= 0.5f; }},
        {"the ambient light", [&] { env->ambientGround.y += 0.1f; }, [&] { env->ambientGround.y -= 0.1f; }},
        {"a material's colour", [&] { stone->setMainColor(Vec4f(0.5f, 1, 1, 1)); }, [&] { stone->setMainColor(Vec4f(1.0f)); }},
        {"a material's bend", [&] { stone->setFloat("_Dist", 50.0f); }, [&] { stone->setFloat("_Dist", 0.0f); }},
        {"a material's texture offset", [&] { stone->mainTextureOffset.x = 0.25f; }, [&] { stone->mainTextureOffset.x = 0.0f; }},
        {"a texture's pixels", [&] { tex->version += 1; }, [] {}},
        {"a mesh's vertices", [&] { cube->version += 1; }, [] {}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Taken anew for each change and not compared with `still`: the version bumps are not
        // undone, and adding 0.1f and subtracting it again need not give back exactly the same
        // float.
        const uint64_t before = signature();
        c.apply();
        EXPECT_NE(signature(), before);
        c.undo();
    }
}

TEST_F(RenderListTest, AFarStandInIsDrawnFromItsDistanceOnAndTheMeshItselfNearer) {
    // The cube's bounding sphere reaches sqrt(3)/2 from its centre (twice that when scaled 2).
    const float reach = std::sqrt(3.0f) * 0.5f;
    const MaterialPtr glass = std::make_shared<Material>("glass", ShaderKind::Transparent);
    struct Case {
        const char* what;
        double z;
        double scale;
        MaterialPtr material;
        float farFrom;
        bool standIn;
        bool farDrawn;
    };
    const float from = 20.0f;
    const std::vector<Case> cases = {
        {"just nearer than the distance", from + reach - 0.05, 1.0, stone, from, true, false},
        {"just past it", from + reach + 0.05, 1.0, stone, from, true, true},
        {"scaled up, its sphere reaches nearer", from + reach + 0.05, 2.0, stone, from, true, false},
        {"scaled up and past it", from + 2 * reach + 0.05, 2.0, stone, from, true, true},
        {"see-through, past it", from + reach + 0.05, 1.0, glass, from, true, true},
        {"no distance set", 200.0, 1.0, stone, 0.0f, true, false},
        {"no stand-in", 200.0, 1.0, stone, from, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate engine per case keeps the props of earlier cases out of the counts.
        Engine e;
        e.createObject("Camera")->addComponent<Camera>();
        GameObject* o = e.createObject("prop");
        o->transform().setPosition({0, 0, c.z});
        o->transform().setLocalScale(Vec3(c.scale));
        auto* r = o->addComponent<MeshRenderer>(cube, c.material);
        if (c.standIn) r->farMesh = dome;
        r->farFrom = c.farFrom;
        RenderList list;
        list.build(e, *Camera::main(e), 540.0f / 960.0f);
        ASSERT_FALSE(list.batches().empty());
        int domes = 0, cubes = 0;
        // The conditional picks which counter to add to. One object must end up in exactly one of
        // them, never in both and never in neither.
        for (const DrawBatch& b : list.batches()) (b.mesh == dome ? domes : cubes) += int(b.instances.size());
        EXPECT_EQ(domes, c.farDrawn ? 1 : 0);
        EXPECT_EQ(cubes, c.farDrawn ? 0 : 1);
        // The triangle count has to follow the mesh really drawn, not the one the renderer was
        // created with.
        EXPECT_EQ(size_t(list.triangleCount()), c.farDrawn ? dome->triangleCount() : cube->triangleCount());
    }
}
