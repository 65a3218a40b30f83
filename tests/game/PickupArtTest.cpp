// The pickables' art: what each builder makes (tag, trigger, model, clip), that the street's
// thousands of coins are one draw (with a simpler stand-in far away), that every kind has its own model, the painted icons and
// gauges, and the shared material of the treasure effect.
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/EffectsPulse.h"
#include "game/art/IconCanvas.h"
#include "game/art/PickupModels.h"
#include "game/art/PickupPictures.h"
#include "game/art/Pickups.h"
#include "game/art/StreetArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace engine;
using namespace game;

namespace {

std::vector<std::string> allTags() {
    std::vector<std::string> tags = {"Coin"};
    tags.insert(tags.end(), powerUpTags().begin(), powerUpTags().end());
    tags.insert(tags.end(), treasureTags().begin(), treasureTags().end());
    return tags;
}

MeshRenderer* rendererOf(GameObject* o) {
    GameObject* visual = o->findChild("Visual");
    return visual ? visual->getComponent<MeshRenderer>() : nullptr;
}

// A fingerprint of a picture's pixels.
uint64_t fingerprint(const TexturePtr& t) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : t->painted()) h = (h ^ b) * 1099511628211ull;
    return h;
}

uint8_t alpha(const TexturePtr& t, int x, int y) { return t->painted()[(size_t(y) * t->width + x) * 4 + 3]; }

class PickupArtTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }
    Engine engine;
};

TEST_F(PickupArtTest, EachPickableIsATaggedTriggerWithItsOwnBentModel) {
    const std::vector<MaterialPtr> bent = makeStreetArt().bentMaterials;
    std::set<Mesh*> meshes;
    std::set<uint64_t> shapes;
    for (const std::string& tag : allTags()) {
        GameObject* o = buildPickup(engine, tag);
        EXPECT_EQ(o->tag(), tag);
        EXPECT_EQ(o->name(), tag);
        auto* trigger = o->getComponent<SphereCollider>();
        ASSERT_NE(trigger, nullptr) << tag;
        EXPECT_TRUE(trigger->isTrigger) << tag;
        EXPECT_EQ(trigger->radius, tag == "Coin" ? kCoinTriggerRadius : kPickupTriggerRadius) << tag;
        EXPECT_EQ(trigger->center, Vec3(0.0, kPickupTriggerHeight, 0.0)) << tag;
        MeshRenderer* r = rendererOf(o);
        ASSERT_NE(r, nullptr) << tag;
        ASSERT_NE(r->mesh, nullptr) << tag;
        EXPECT_NE(std::find(bent.begin(), bent.end(), r->material), bent.end()) << tag << " does not bend with the street";
        meshes.insert(r->mesh.get());
        // A fingerprint of the model's shape and colours.
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](float v) { h = (h ^ uint64_t(int64_t(std::lround(v * 1000.0f)))) * 1099511628211ull; };
        for (const Vec3f& p : r->mesh->positions) mix(p.x), mix(p.y), mix(p.z);
        for (const Vec4f& c : r->mesh->colors) mix(c.x), mix(c.y), mix(c.z);
        shapes.insert(h);
        // Big enough to read from afar, small enough to stay in its lane; drawn above the street.
        Vec3f lo, hi;
        r->mesh->bounds(lo, hi);
        const Vec3f size = (hi - lo) * float(r->gameObject().transform().localScale().x);
        const float longest = std::max({size.x, size.y, size.z});
        EXPECT_GE(longest, tag == "Coin" ? 0.9f : 1.3f) << tag;
        EXPECT_LE(longest, 2.4f) << tag;
        const double bottom = r->gameObject().transform().localPosition().y + lo.y * r->gameObject().transform().localScale().y;
        EXPECT_GT(bottom, 0.0) << tag;
        EXPECT_GE(r->mesh->triangleCount(), 12u) << tag;
        EXPECT_LE(r->mesh->triangleCount(), 600u) << tag;
    }
    // Fourteen kinds, fourteen models.
    EXPECT_EQ(meshes.size(), allTags().size());
    EXPECT_EQ(shapes.size(), allTags().size());
}

TEST_F(PickupArtTest, CoinsShareOneDrawAndSpinOnlyWhenStarted) {
    GameObject* a = buildPickup(engine, "Coin");
    GameObject* b = buildPickup(engine, "Coin");
    EXPECT_EQ(rendererOf(a)->mesh, rendererOf(b)->mesh);
    EXPECT_EQ(rendererOf(a)->material, rendererOf(b)->material);
    // Far down the street a coin is a few pixels across: a shared stand-in of the same size
    // with fewer sides takes its place there.
    const MeshPtr far = rendererOf(a)->farMesh;
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(rendererOf(b)->farMesh, far);
    EXPECT_EQ(rendererOf(a)->farFrom, kPickupFarFrom);
    const Mesh& near = *rendererOf(a)->mesh;
    EXPECT_LT(far->triangleCount(), near.triangleCount() * 3 / 4);
    Vec3f lo, hi, flo, fhi;
    near.bounds(lo, hi);
    far->bounds(flo, fhi);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(flo[k], lo[k], 0.05f);
        EXPECT_NEAR(fhi[k], hi[k], 0.05f);
    }
    for (GameObject* coin : {a, b}) {
        auto* player = coin->getComponent<AnimationPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->defaultClip, kCoinSpinClip);
        EXPECT_FALSE(player->playOnStart);
    }
    // The others turn from the start, with a clip of their own.
    GameObject* magnet = buildPickup(engine, "Magnet");
    EXPECT_EQ(rendererOf(magnet)->farMesh, nullptr);
    auto* hover = magnet->getComponent<AnimationPlayer>();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->defaultClip, kPickupHoverClip);
    EXPECT_TRUE(hover->playOnStart);
    // A started coin turns its model about the vertical.
    engine.runFrame(1.0 / 60.0);
    const Quat before = a->findChild("Visual")->transform().localRotation();
    a->getComponent<AnimationPlayer>()->play(kCoinSpinClip);
    for (int i = 0; i < 12; ++i) engine.runFrame(1.0 / 60.0);
    const Vec3 turned = a->findChild("Visual")->transform().localRotation() * Vec3(0, 0, 1);
    EXPECT_EQ(b->findChild("Visual")->transform().localRotation(), before);
    EXPECT_LT(turned.z, 0.9);
    EXPECT_NEAR(turned.y, 0.0, 1e-6);
}

TEST_F(PickupArtTest, TreasureIconsArePaintedBadgesOfTheirOwn) {
    std::set<uint64_t> seen;
    for (const std::string& tag : treasureTags()) {
        const TexturePtr icon = treasureIcon(tag);
        ASSERT_EQ(icon->width, kPickupPictureSize) << tag;
        ASSERT_EQ(icon->height, kPickupPictureSize) << tag;
        EXPECT_EQ(icon, treasureIcon(tag)) << "painted once";
        const int n = icon->width;
        // A round badge: clear corners, solid middle and rim.
        EXPECT_EQ(alpha(icon, 0, 0), 0) << tag;
        EXPECT_EQ(alpha(icon, n - 1, n - 1), 0) << tag;
        EXPECT_EQ(alpha(icon, n / 2, n / 2), 255) << tag;
        EXPECT_EQ(alpha(icon, n / 2, 3), 255) << tag;
        seen.insert(fingerprint(icon));
    }
    EXPECT_EQ(seen.size(), treasureTags().size());
}

TEST_F(PickupArtTest, GaugesRingThePowerUpPictures) {
    std::set<uint64_t> pictures, gauges;
    for (const std::string& tag : powerUpTags()) {
        const TexturePtr picture = powerUpPicture(tag), gauge = powerUpGauge(tag);
        const int n = picture->width;
        ASSERT_EQ(gauge->width, n);
        const int ring = int(std::round(n * (0.5f + (kGaugeInnerRadius + kGaugeOuterRadius) * 0.5f)));
        const int inside = int(std::round(n * (0.5f + kGaugeInnerRadius - 0.02f)));
        // The gauge is its ring alone: full on the ring, clear inside and at the corners...
        EXPECT_EQ(alpha(gauge, ring, n / 2), 255) << tag;
        EXPECT_EQ(alpha(gauge, n / 2, n / 2), 0) << tag;
        EXPECT_EQ(alpha(gauge, inside, n / 2), 0) << tag;
        EXPECT_EQ(alpha(gauge, 0, 0), 0) << tag;
        // ...over a picture whose ring is a dim track and whose badge is solid.
        EXPECT_GT(alpha(picture, ring, n / 2), 0) << tag;
        EXPECT_LT(alpha(picture, ring, n / 2), 200) << tag;
        EXPECT_EQ(alpha(picture, n / 2, n / 2), 255) << tag;
        EXPECT_EQ(alpha(picture, inside, n / 2), 255) << tag;
        pictures.insert(fingerprint(picture));
        gauges.insert(fingerprint(gauge));
    }
    EXPECT_EQ(pictures.size(), powerUpTags().size());
    EXPECT_EQ(gauges.size(), powerUpTags().size());
}

TEST_F(PickupArtTest, TreasureEffectsShareTheMaterialWhoseTextureTheRunSwaps) {
    GameObject* first = buildTreasureEffect(engine);
    GameObject* second = buildTreasureEffect(engine);
    auto card = [](GameObject* fx) { return fx->findChild("Card")->getComponent<MeshRenderer>(); };
    EXPECT_EQ(card(first)->material, treasureEffectMaterial());
    EXPECT_EQ(card(second)->material, treasureEffectMaterial());
    // Seen through the icon's clear corners.
    EXPECT_EQ(treasureEffectMaterial()->shader(), ShaderKind::Transparent);
    treasureEffectMaterial()->setMainTexture(treasureIcon("Rubin"));
    EXPECT_EQ(card(first)->material->mainTexture(), treasureIcon("Rubin"));
    EXPECT_EQ(card(second)->material->mainTexture(), treasureIcon("Rubin"));
    // The card faces the runner and the camera behind it, the picture's top row (v = 0) up.
    const Transform& t = card(first)->gameObject().transform();
    const Vec3 normal = t.rotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(normal.z, -1.0, 1e-6);
    const Mesh& m = *card(first)->mesh;
    size_t top = 0, bottom = 0;
    for (size_t k = 0; k < m.positions.size(); ++k) {
        if (t.transformPoint(Vec3(m.positions[k])).y > t.transformPoint(Vec3(m.positions[top])).y) top = k;
        if (t.transformPoint(Vec3(m.positions[k])).y < t.transformPoint(Vec3(m.positions[bottom])).y) bottom = k;
    }
    EXPECT_LT(m.uvs[top].y, m.uvs[bottom].y);
}

TEST_F(PickupArtTest, TheFourPickupEffectsAreDistinctLivelyBursts) {
    std::set<Mesh*> meshes;
    for (GameObject* fx : {buildCoinPickupEffect(engine), buildBootsPickupEffect(engine), buildDoubleCoinsPickupEffect(engine),
                           buildMagnetPickupEffect(engine)}) {
        GameObject* burst = fx->findChild("Burst");
        ASSERT_NE(burst, nullptr) << fx->name();
        auto* r = burst->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        meshes.insert(r->mesh.get());
        auto* pulse = burst->getComponent<EffectsPulse>();
        ASSERT_NE(pulse, nullptr) << fx->name();
        EXPECT_LE(pulse->duration, kPickupEffectSeconds);
        if (fx->name() == "CoinPickupEffect") {
            // The coin's flash shrinks away before the camera, 10 behind the hero, passes it
            // (half a second at the starting speed).
            EXPECT_LT(pulse->toScale, 0.1 * pulse->fromScale);
            EXPECT_LT(pulse->duration, 0.5);
        } else {
            EXPECT_LT(pulse->fromScale, pulse->toScale) << fx->name();
        }
    }
    EXPECT_EQ(meshes.size(), 4u);
}

TEST_F(PickupArtTest, EffectsShowWhereTheCameraSeesThem) {
    // Where the effects show before the run moves them with the hero and the view (no hero and
    // no camera here; the run's own checks are in EffectsClearanceTest).
    auto placed = [](GameObject* fx, const Vec3& at) {
        fx->transform().setPosition(at);
        return fx;
    };
    // The coin's sparkle, copied 13 up, 5 ahead and 1.5 right of the hero, shows beside the
    // hero's right shoulder, clear of its body.
    GameObject* coin = placed(buildCoinPickupEffect(engine), Vec3(1.5, 13.0, 5.0));
    const Vec3 sparkle = coin->findChild("Burst")->transform().position();
    EXPECT_GT(sparkle.x, 1.0);
    EXPECT_LT(sparkle.x, 2.0);
    EXPECT_NEAR(sparkle.y, 2.3, 0.5);
    EXPECT_NEAR(sparkle.z, 0.0, 1.0);
    // The power-ups' bursts, copied 2 up and 15 ahead, ring the hero: two columns beside it,
    // nothing in the middle where the hero stands, and under the camera's path.
    for (GameObject* fx : {buildBootsPickupEffect(engine), buildDoubleCoinsPickupEffect(engine), buildMagnetPickupEffect(engine)}) {
        placed(fx, Vec3(0.0, 2.0, 15.0));
        GameObject* burst = fx->findChild("Burst");
        EXPECT_NEAR(burst->transform().position().z, 0.0, 1e-9) << fx->name();
        const Mesh& m = *burst->getComponent<MeshRenderer>()->mesh;
        const double from = burst->getComponent<EffectsPulse>()->fromScale;
        double highest = -1e9;
        for (const Vec3f& p : m.positions) {
            EXPECT_GT(std::abs(p.x) * from, 0.65) << fx->name();
            highest = std::max(highest, burst->transform().position().y + p.y);
        }
        EXPECT_LT(highest, 4.36) << fx->name();
    }
}

TEST(IconCanvasTest, ShapesCoverTheirPixelsWithSoftEdges) {
    IconCanvas c(32);
    c.circle(0.5f, 0.5f, 0.26f, IconCanvas::hex(0xff0000));
    c.ring(0.5f, 0.5f, 0.4f, 0.48f, IconCanvas::hex(0x00ff00, 0.5f));
    c.polygon({{0.0f, 0.0f}, {0.2f, 0.0f}, {0.0f, 0.2f}}, IconCanvas::hex(0x0000ff));
    struct Case {
        int x, y;
        float lo, hi;
    };
    const Case cases[] = {
        {16, 16, 1.0f, 1.0f},  // inside the circle
        {16, 7, 0.01f, 0.99f}, // on the circle's edge: partly covered
        {16, 1, 0.45f, 0.55f}, // on the half-clear ring
        {16, 4, 0.0f, 0.0f},   // between ring and circle
        {0, 0, 1.0f, 1.0f},    // inside the triangle
        {9, 1, 0.0f, 0.0f},    // beyond its long side
    };
    for (const Case& k : cases) {
        EXPECT_GE(c.alphaAt(k.x, k.y), k.lo) << k.x << "," << k.y;
        EXPECT_LE(c.alphaAt(k.x, k.y), k.hi) << k.x << "," << k.y;
    }
    const TexturePtr t = c.toTexture("T");
    EXPECT_EQ(t->pixels[(16 * 32 + 16) * 4 + 0], 255);
    EXPECT_EQ(t->pixels[(16 * 32 + 16) * 4 + 1], 0);
    EXPECT_FALSE(t->repeat);
}

} // namespace
