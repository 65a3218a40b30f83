// Ray casts: the nearest solid hit with its collider, object, point, normal and distance;
// triggers, hidden and removed objects and the volume the ray starts in are not hit.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Each test builds a small scene in its own engine through box and sphere, or by hand where a
// hierarchy or capsule is needed, then casts through firstHit, which reduces Physics::raycast to
// the name of the object hit. Volumes sit at round positions, so the expected distances follow
// from centre minus half size. Most casts come straight after the scene is built, with no frame
// run; a frame is run only where a moved parent must be picked up or a removal must finish.
class PhysicsRaycastTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    // Log::setStderr is not tied to the fixture's engine, so it is turned back on here; gtest runs
    // TearDown even after a failed ASSERT.
    void TearDown() override { Log::setStderr(true); }

    GameObject* box(const char* name, const Vec3& center, const Vec3& size, bool trigger = false) {
        GameObject* o = engine.createObject(name);
        // The tag is derived from the name ("A" gets "ATag"), so a test can check that the hit
        // leads back to the right object.
        o->setTag(std::string(name) + "Tag");
        o->transform().setPosition(center);
        auto* c = o->addComponent<BoxCollider>();
        // Sizes are full extents: size 1 centred at z = 5 has its near face at 4.5. The fields are
        // set after addComponent without refreshShape, and the first cast is expected to see them.
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    GameObject* sphere(const char* name, const Vec3& center, double radius) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(center);
        o->addComponent<SphereCollider>()->radius = radius;
        return o;
    }
    // The name of the object a ray hits first, or "" when it hits nothing.
    std::string firstHit(const Vec3& from, const Vec3& dir, double length, RaycastHit* out = nullptr) {
        RaycastHit hit;
        // On a miss `out` is left untouched, so callers must check the name before they read the
        // hit.
        if (!Physics::raycast(engine, from, dir, length, &hit)) return "";
        if (out) *out = hit;
        return hit.object->name();
    }

    // gtest makes a new fixture for each test, so no collider carries over from one test to the
    // next.
    Engine engine;
};

TEST_F(PhysicsRaycastTest, ReportsTheNearestSolidWithPointNormalAndDistance) {
    // Faces towards the origin at z = 4.5 (A), z = 9 (B) and x = -3 (C).
    GameObject* a = box("A", Vec3(0, 0, 5), Vec3(1, 1, 1));
    box("B", Vec3(0, 0, 10), Vec3(2, 2, 2));
    box("C", Vec3(-4, 0, 0), Vec3(2, 2, 2));
    RaycastHit hit;
    // ASSERT rather than EXPECT, since the lines below dereference hit.object, which is only
    // filled in on a hit.
    ASSERT_EQ(firstHit(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, &hit), "A");
    EXPECT_EQ(hit.object, a);
    EXPECT_EQ(hit.collider, a->getComponent<BoxCollider>());
    EXPECT_EQ(hit.object->tag(), "ATag");
    EXPECT_NEAR(hit.distance, 4.5, 1e-4);
    EXPECT_NEAR(hit.point.z, 4.5, 1e-4);
    EXPECT_NEAR(hit.normal.z, -1.0, 1e-4);

    struct Case {
        Vec3 from, dir;
        double length;
        const char* expected;
        double distance;
    };
    // The second ray runs at y = 0.8, above A's top at 0.5 but below B's at 1. The last starts at
    // z = 20 and meets B's far face at z = 11, so it travels 9.
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(0, 0, 3), 100, "A", 4.5},    // direction is normalised
        {Vec3(0, 0.8, 0), Vec3(0, 0, 1), 100, "B", 9.0},  // passes over A
        {Vec3(0, 0, 0), Vec3(-1, 0, 0), 100, "C", 3.0},
        {Vec3(0, 0, 0), Vec3(0, 0, 1), 4.4, "", 0.0},     // too short
        {Vec3(0, 0, 0), Vec3(0, 0, -1), 100, "", 0.0},    // nothing behind
        {Vec3(0, 0, 20), Vec3(0, 0, -1), 100, "B", 9.0},  // from the far side
    };
    for (const Case& c : cases) {
        RaycastHit h;
        EXPECT_EQ(firstHit(c.from, c.dir, c.length, &h), c.expected) << c.expected;
        // For a miss h is never filled in, and the 0.0 in the table is only a filler.
        if (*c.expected) {
            EXPECT_NEAR(h.distance, c.distance, 1e-4) << c.expected;
        }
    }
}

TEST_F(PhysicsRaycastTest, SpheresCapsulesAndTurnedBoxesAreMeasuredExactly) {
    sphere("Ball", Vec3(0, 0, 10), 2.0);
    GameObject* pole = engine.createObject("Pole");
    pole->transform().setPosition(Vec3(10, 0, 10));
    auto* cap = pole->addComponent<CapsuleCollider>();
    cap->radius = 0.5;
    // The height includes both caps: half of 3 less the radius 0.5 puts the cap centres 1 from the
    // middle and the top at y = 1.5.
    cap->height = 3.0; // caps centred at y = -1 and 1
    GameObject* turned = box("Turned", Vec3(-10, 0, 10), Vec3(2, 2, 2));
    turned->transform().setLocalEulerAngles(Vec3(0, 45, 0));
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* name;
        Vec3 from, dir;
        double distance;
        Vec3 normal;
    };
    // Off-centre hits come from right triangles. One unit off the ball's axis, the surface lies
    // sqrt(4 - 1) before the centre. At y = 1.3 the ray is 0.3 above the cap's centre, so it hits
    // sqrt(0.25 - 0.09) = 0.4 early, at 9.6, with normal (0, 0.3, -0.4) / 0.5. The turned box has
    // its nearest edge at 10 - sqrt(2); half a unit to the side, its 45 degree face lies 0.5
    // deeper.
    const Case cases[] = {
        {"Ball", Vec3(0, 0, 0), Vec3(0, 0, 1), 8.0, Vec3(0, 0, -1)},
        {"Ball", Vec3(1, 0, 0), Vec3(0, 0, 1), 10.0 - std::sqrt(3.0), Vec3(0.5, 0, -std::sqrt(3.0) / 2)},
        {"Pole", Vec3(10, 0.5, 0), Vec3(0, 0, 1), 9.5, Vec3(0, 0, -1)},        // the side
        {"Pole", Vec3(10, 1.3, 0), Vec3(0, 0, 1), 9.6, Vec3(0, 0.6, -0.8)},    // the upper cap
        {"Pole", Vec3(10, 5, 10), Vec3(0, -1, 0), 3.5, Vec3(0, 1, 0)},         // straight down on top
        {"Turned", Vec3(-10.5, 0, 0), Vec3(0, 0, 1), 10.0 - std::sqrt(2.0) + 0.5, Vec3(-r2, 0, -r2)},
        {"Turned", Vec3(-9.5, 0, 0), Vec3(0, 0, 1), 10.0 - std::sqrt(2.0) + 0.5, Vec3(r2, 0, -r2)},
    };
    for (const Case& c : cases) {
        RaycastHit h;
        ASSERT_EQ(firstHit(c.from, c.dir, 100, &h), c.name) << c.name << " from " << c.from.y;
        EXPECT_NEAR(h.distance, c.distance, 1e-6) << c.name;
        EXPECT_NEAR(glm::length(h.normal - c.normal), 0.0, 1e-6) << c.name;
        // Holds because each direction in the table has length 1.
        EXPECT_NEAR(glm::length(h.point - (c.from + c.dir * c.distance)), 0.0, 1e-6) << c.name;
    }
    // A ray that grazes past the ball, and one that stops short of the pole.
    EXPECT_EQ(firstHit(Vec3(2.01, 0, 0), Vec3(0, 0, 1), 100), "");
    EXPECT_EQ(firstHit(Vec3(10, 0, 0), Vec3(0, 0, 1), 9.49), "");
}

TEST_F(PhysicsRaycastTest, TriggersAreIgnored) {
    // The trigger's near face is at z = 2, well before the wall's at 7, so a cast that counted
    // triggers would name the coin.
    box("Coin", Vec3(0, 0, 3), Vec3(2, 2, 2), true);
    box("Wall", Vec3(0, 0, 8), Vec3(2, 2, 2));
    RaycastHit hit;
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100, &hit), "Wall");
    EXPECT_NEAR(hit.distance, 7.0, 1e-4);
}

TEST_F(PhysicsRaycastTest, TheVolumeTheRayStartsInIsNotHit) {
    // The box spans z = -2 to 2, so the ray leaves it after 1.5, and that exit must not count. The
    // ball's near side at z = 5 is 4.5 from the start.
    box("Around", Vec3(0, 0, 0), Vec3(4, 4, 4));
    sphere("Ball", Vec3(0, 0, 6), 1.0);
    RaycastHit hit;
    EXPECT_EQ(firstHit(Vec3(0, 0, 0.5), Vec3(0, 0, 1), 100, &hit), "Ball");
    EXPECT_NEAR(hit.distance, 4.5, 1e-3);
    // From inside with nothing else ahead.
    EXPECT_EQ(firstHit(Vec3(0, 0, 0.5), Vec3(0, 0, -1), 100), "");
    // From outside the same box is hit.
    EXPECT_EQ(firstHit(Vec3(0, 0, -5), Vec3(0, 0, 1), 100), "Around");
}

TEST_F(PhysicsRaycastTest, HiddenAndRemovedObjectsAreNotHit) {
    GameObject* a = box("A", Vec3(0, 0, 3), Vec3(1, 1, 1));
    GameObject* b = box("B", Vec3(0, 0, 6), Vec3(1, 1, 1));
    box("C", Vec3(0, 0, 9), Vec3(1, 1, 1));
    a->setActive(false);
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "B");
    // Removal takes effect at once, though the object lives until the frame ends.
    engine.destroy(b);
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "C");
    a->setActive(true);
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "A");
    // The frame completes the removal, so b must not be used from here on.
    engine.runFrame(0.02);
    EXPECT_EQ(engine.find("B"), nullptr);
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "A");
}

TEST_F(PhysicsRaycastTest, StaticCollidersFollowTheirObjectAndItsParents) {
    GameObject* street = engine.createObject("Street");
    GameObject* crate = engine.createObject("Crate", street);
    crate->transform().setLocalPosition(Vec3(0, 0, 5));
    crate->addComponent<BoxCollider>()->size = Vec3(1.0);
    RaycastHit hit;
    ASSERT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100, &hit), "Crate");
    EXPECT_NEAR(hit.distance, 4.5, 1e-4);
    // Moving the parent moves the crate's volume (seen from the next frame on).
    street->transform().setPosition(Vec3(0, 0, 10));
    // The crate's centre is now at 10 + 5 = 15, which puts its near face at 14.5.
    engine.runFrame(1.0 / 60);
    ASSERT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100, &hit), "Crate");
    EXPECT_NEAR(hit.distance, 14.5, 1e-4);
}

TEST_F(PhysicsRaycastTest, SizesFollowScaleAndRotation) {
    // A 1 x 1 x 4 box under a parent scaled by 2, turned 90 degrees about y: 8 long along x.
    GameObject* parent = engine.createObject("Parent");
    parent->transform().setLocalScale(Vec3(2.0));
    GameObject* bar = engine.createObject("Bar", parent);
    bar->transform().setLocalEulerAngles(Vec3(0, 90, 0));
    bar->addComponent<BoxCollider>()->size = Vec3(1, 1, 4);
    // The parent is moved after the collider is added but before the first cast. The bar then
    // spans x = -4 to 4, 16 from a start at x = -20, and is 2 thick, with its near face at z = 9.
    parent->transform().setPosition(Vec3(0, 0, 10));
    RaycastHit hit;
    ASSERT_EQ(firstHit(Vec3(-20, 0, 10), Vec3(1, 0, 0), 100, &hit), "Bar");
    EXPECT_NEAR(hit.distance, 16.0, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1.0, 1e-4);
    ASSERT_EQ(firstHit(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, &hit), "Bar");
    EXPECT_NEAR(hit.distance, 9.0, 1e-3);
    // A capsule scaled by 3 along y: total height 6.
    GameObject* pole = engine.createObject("Pole");
    pole->transform().setPosition(Vec3(5, 0, 0));
    pole->transform().setLocalScale(Vec3(1, 3, 1));
    auto* cap = pole->addComponent<CapsuleCollider>();
    cap->radius = 0.5;
    cap->height = 2.0;
    // The scaled top is at y = 3, so a ray from y = 10 travels 7. At x = 5 it is clear of the bar.
    ASSERT_EQ(firstHit(Vec3(5, 10, 0), Vec3(0, -1, 0), 100, &hit), "Pole");
    EXPECT_NEAR(hit.distance, 7.0, 1e-3);
    EXPECT_NEAR(hit.normal.y, 1.0, 1e-3);
}

TEST_F(PhysicsRaycastTest, ChangedSizesNeedRefreshShape) {
    GameObject* a = box("A", Vec3(0, 0, 5), Vec3(1, 1, 1));
    RaycastHit hit;
    ASSERT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100, &hit), "A");
    EXPECT_NEAR(hit.distance, 4.5, 1e-4);
    a->getComponent<BoxCollider>()->size = Vec3(3.0);
    // The shape has already been used by a cast, so the new size is handed over explicitly. Half
    // of 3 is 1.5, which brings the near face to 5 - 1.5 = 3.5.
    a->getComponent<BoxCollider>()->refreshShape();
    ASSERT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100, &hit), "A");
    EXPECT_NEAR(hit.distance, 3.5, 1e-4);
    // Turning it into a trigger and back.
    a->getComponent<BoxCollider>()->isTrigger = true;
    a->getComponent<BoxCollider>()->refreshShape();
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "");
    a->getComponent<BoxCollider>()->isTrigger = false;
    a->getComponent<BoxCollider>()->refreshShape();
    EXPECT_EQ(firstHit(Vec3(0), Vec3(0, 0, 1), 100), "A");
}

TEST_F(PhysicsRaycastTest, CharacterMoversAreNotHitByRays) {
    GameObject* hero = engine.createObject("Hero");
    hero->transform().setPosition(Vec3(0, 0, 5));
    // The mover is itself a Collider, yet rays pass it by. The hero stands between the start and
    // the wall, so the name returned shows which one was hit.
    hero->addComponent<CharacterMover>();
    box("Wall", Vec3(0, 1, 10), Vec3(4, 4, 1));
    EXPECT_EQ(firstHit(Vec3(0, 1, 0), Vec3(0, 0, 1), 100), "Wall");
}

TEST_F(PhysicsRaycastTest, BadRaysHitNothing) {
    // The box lies 4.5 ahead along +z, so the misses for zero or negative length and for the NaN
    // start come from those values and not from an empty scene.
    box("A", Vec3(0, 0, 5), Vec3(1, 1, 1));
    EXPECT_FALSE(Physics::raycast(engine, Vec3(0), Vec3(0), 100));
    EXPECT_FALSE(Physics::raycast(engine, Vec3(0), Vec3(0, 0, 1), 0));
    EXPECT_FALSE(Physics::raycast(engine, Vec3(0), Vec3(0, 0, 1), -5));
    EXPECT_FALSE(Physics::raycast(engine, Vec3(std::nan("")), Vec3(0, 0, 1), 100));
    // This overload takes no engine and must find the fixture's own. It also shows that a valid
    // ray does hit the box.
    EXPECT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 100)); // the current engine
}

} // namespace
