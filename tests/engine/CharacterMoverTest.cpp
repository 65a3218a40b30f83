// The character mover: landing, sliding along walls, leaving edges, recovering from overlaps
// made by setting the position directly, capsule resizing and fast motion against thin boxes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRadius = 0.5;

// Moves its object's mover every frame by a velocity, with gravity that stops on the ground
// (the way the hero's controller drives it).
class Driver : public Component {
public:
    Vec3 velocity{0.0};
    double gravity = 0.0;
    std::vector<bool> groundedLog;
    void onUpdate() override {
        auto* m = gameObject().getComponent<CharacterMover>();
        velocity.y -= gravity * time().deltaTime;
        m->move(velocity * time().deltaTime);
        if (m->isGrounded() && velocity.y < 0) velocity.y = 0;
        groundedLog.push_back(m->isGrounded());
    }
};

class CharacterMoverTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }

    GameObject* box(const Vec3& center, const Vec3& size, const char* name = "Box") {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(center);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    // A floor whose top is at y = 0, from z = zFrom to z = zTo.
    GameObject* floor(double zFrom = -50, double zTo = 250) {
        return box(Vec3(0, -0.5, (zFrom + zTo) / 2), Vec3(40, 1, zTo - zFrom), "Floor");
    }
    // The hero's standing capsule: height 4, centre (0, 2, 0).
    CharacterMover* hero(const Vec3& at) {
        GameObject* o = engine.createObject("Hero");
        o->transform().setPosition(at);
        auto* m = o->addComponent<CharacterMover>();
        m->setHeight(4);
        m->setRadius(kRadius);
        m->setCenter(Vec3(0, 2, 0));
        driver = o->addComponent<Driver>();
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    Vec3 pos(CharacterMover* m) const { return m->transform().position(); }

    Engine engine;
    Driver* driver = nullptr;
};

TEST_F(CharacterMoverTest, FallsAndLandsASkinAboveTheFloor) {
    floor();
    CharacterMover* m = hero(Vec3(0, 3, 0));
    driver->gravity = 130;
    frames(2);
    EXPECT_FALSE(m->isGrounded());
    EXPECT_LT(pos(m).y, 3.0);
    frames(60);
    ASSERT_TRUE(m->isGrounded());
    EXPECT_GE(pos(m).y, 0.0);
    EXPECT_LE(pos(m).y, m->skinWidth * 2);
    // It stays put and grounded while gravity keeps pressing it down.
    const double rest = pos(m).y;
    frames(30);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(pos(m).y, rest, 1e-3);
}

TEST_F(CharacterMoverTest, SlidesAlongAWallKeepingItsForwardMotion) {
    // A wall whose left face is at x = 2.
    box(Vec3(2.5, 2, 0), Vec3(1, 6, 100), "Wall");
    CharacterMover* m = hero(Vec3(0, 0.5, 0));
    driver->velocity = Vec3(6, 0, 10);
    frames(60);
    const Vec3 p = pos(m);
    EXPECT_LE(p.x, 2.0 - kRadius);
    EXPECT_GE(p.x, 2.0 - kRadius - 0.1);
    // Nearly all of the 10 units forward survive the slide.
    EXPECT_GT(p.z, 9.5);
    EXPECT_LE(p.z, 10.0 + 1e-4);
    EXPECT_NEAR(p.y, 0.5, 1e-3);
    EXPECT_FALSE(m->isGrounded());
}

TEST_F(CharacterMoverTest, WalkingOffAnEdgeClearsGroundContact) {
    // A platform from z = -5 to z = 5.
    box(Vec3(0, -0.5, 0), Vec3(10, 1, 10), "Platform");
    CharacterMover* m = hero(Vec3(0, 0.01, 0));
    driver->gravity = 130;
    driver->velocity.z = 6;
    frames(20); // 2 units forward: still on the platform
    EXPECT_TRUE(m->isGrounded());
    frames(60); // 8 units forward: past the edge
    EXPECT_FALSE(m->isGrounded());
    EXPECT_LT(pos(m).y, -1.0);
    // Ground contact was there until the capsule left the edge and gone afterwards.
    const auto& g = driver->groundedLog;
    size_t firstAir = 0;
    while (firstAir < g.size() && g[firstAir]) ++firstAir;
    ASSERT_LT(firstAir, g.size());
    EXPECT_GT(firstAir, 40u);
    for (size_t i = firstAir; i < g.size(); ++i) EXPECT_FALSE(g[i]) << "frame " << i;
}

struct OverlapCase {
    double side;  // +1: obstacle on the right, -1: on the left
    double depth; // how far the capsule is put into the obstacle
    double height; // obstacle height (its top)
};

class CharacterMoverOverlapTest : public CharacterMoverTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(CharacterMoverOverlapTest, PushedOutSidewaysNotUpNorThrough) {
    const OverlapCase c = GetParam();
    floor();
    // An obstacle whose near face is at x = side * 1.5, standing on the floor.
    const double face = c.side * 1.5;
    box(Vec3(face + c.side * 1.0, c.height / 2, 10), Vec3(2, c.height, 20), "Obstacle");
    CharacterMover* m = hero(Vec3(0, 0.01, 0));
    driver->gravity = 130;
    driver->velocity.z = 10;
    frames(10);
    ASSERT_TRUE(m->isGrounded());
    // The lane approach sets x directly, ignoring collisions.
    const double inside = face + c.side * (c.depth - kRadius);
    Vec3 p = pos(m);
    m->transform().setPosition(Vec3(inside, p.y, p.z));
    const double zBefore = p.z;
    frames(1);
    p = pos(m);
    // Out of the obstacle, on the near side, by no more than needed.
    EXPECT_LE(c.side * p.x, 1.5 - kRadius + 1e-3);
    EXPECT_GE(c.side * p.x, 1.5 - kRadius - 0.1);
    // Still on the floor, not lifted onto the obstacle, and still running forward.
    EXPECT_LT(p.y, 0.1);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_GT(p.z, zBefore + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterMoverOverlapTest,
                         ::testing::Values(OverlapCase{+1, 0.1, 2.0}, OverlapCase{+1, 0.4, 2.0}, OverlapCase{-1, 0.25, 2.0},
                                           OverlapCase{-1, 0.45, 1.0}, OverlapCase{+1, 0.3, 0.8}));

TEST_F(CharacterMoverTest, RecoversFromAnOverlapStartedInsideAFloor) {
    floor();
    CharacterMover* m = hero(Vec3(0, -0.3, 0));
    driver->gravity = 130;
    driver->velocity.z = 10;
    frames(1);
    const Vec3 p = pos(m);
    EXPECT_GE(p.y, 0.0);
    EXPECT_LT(p.y, 0.1);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_GT(p.z, 0.1);
}

TEST_F(CharacterMoverTest, RollingCapsulePassesUnderABarThatStopsAStandingOne) {
    struct Case {
        double height;
        Vec3 center;
        bool passes;
    };
    for (const Case& c : {Case{4.0, Vec3(0, 2, 0), false}, Case{1.0, Vec3(0, 0.5, 0), true}}) {
        Engine local;
        auto addBox = [&](const Vec3& at, const Vec3& size) {
            GameObject* o = local.createObject("Box");
            o->transform().setPosition(at);
            o->addComponent<BoxCollider>()->size = size;
        };
        addBox(Vec3(0, -0.5, 0), Vec3(20, 1, 200));
        // A bar across the street from y = 1.5 up to 3, its near face at z = 9.75.
        addBox(Vec3(0, 2.25, 10), Vec3(20, 1.5, 0.5));
        GameObject* o = local.createObject("Hero");
        auto* m = o->addComponent<CharacterMover>();
        m->setRadius(kRadius);
        m->setHeight(c.height);
        m->setCenter(c.center);
        auto* d = o->addComponent<Driver>();
        d->gravity = 130;
        d->velocity.z = 20;
        for (int i = 0; i < 60; ++i) local.runFrame(kFrame);
        const double z = o->transform().position().z;
        if (c.passes) {
            EXPECT_GT(z, 15.0) << "height " << c.height;
        } else {
            EXPECT_LE(z, 9.75 - kRadius + 1e-6) << "height " << c.height;
            EXPECT_GT(z, 9.75 - kRadius - 0.1) << "height " << c.height;
        }
        EXPECT_TRUE(m->isGrounded()) << "height " << c.height;
    }
}

TEST_F(CharacterMoverTest, ResizingAtRunTimeChangesWhatFits) {
    floor();
    // A low ceiling from y = 1.5 upwards over z = 5..15.
    box(Vec3(0, 3, 10), Vec3(20, 3, 10), "Ceiling");
    CharacterMover* m = hero(Vec3(0, 0.01, 0));
    m->setHeight(1);
    m->setCenter(Vec3(0, 0.5, 0));
    driver->gravity = 130;
    driver->velocity.z = 6;
    frames(90); // under the ceiling, rolling
    EXPECT_GT(pos(m).z, 7.0);
    EXPECT_LT(pos(m).z, 13.0);
    // Standing up under the ceiling puts the capsule into it. The shortest way out is down,
    // through the floor: the mover does not take it, and it is not stuck either.
    m->setHeight(4);
    m->setCenter(Vec3(0, 2, 0));
    double z = pos(m).z;
    frames(5);
    EXPECT_GE(pos(m).y, -0.05);
    EXPECT_LT(pos(m).y, 0.1);
    EXPECT_GT(pos(m).z, z + 0.3);
    // Rolling again, it carries on.
    m->setHeight(1);
    m->setCenter(Vec3(0, 0.5, 0));
    z = pos(m).z;
    frames(30);
    EXPECT_GT(pos(m).z, z + 2.0);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(CharacterMoverTest, FastMovesDoNotTunnelThroughThinBoxes) {
    struct Case {
        double speed;
        double frameSeconds;
    };
    for (const Case& c : {Case{20, 1.0 / 60}, Case{150, 1.0 / 60}, Case{150, 1.0 / 30}}) {
        Engine local;
        GameObject* wall = local.createObject("Thin");
        wall->transform().setPosition(Vec3(0, 2, 30));
        wall->addComponent<BoxCollider>()->size = Vec3(6, 4, 0.05);
        GameObject* o = local.createObject("Hero");
        auto* m = o->addComponent<CharacterMover>();
        m->setRadius(kRadius);
        m->setHeight(4);
        m->setCenter(Vec3(0, 2, 0));
        auto* d = o->addComponent<Driver>();
        d->velocity.z = c.speed;
        for (int i = 0; i < 120; ++i) local.runFrame(c.frameSeconds);
        const double z = o->transform().position().z;
        EXPECT_LE(z, 30 - 0.025 - kRadius + 1e-6) << "speed " << c.speed;
        EXPECT_GT(z, 30 - 0.025 - kRadius - 0.1) << "speed " << c.speed;
    }
}

TEST_F(CharacterMoverTest, LastDisplacementIsTheMotionActuallyMade) {
    box(Vec3(0, 2, 5.5), Vec3(6, 4, 1), "Wall"); // near face at z = 5
    CharacterMover* m = hero(Vec3(0, 0.5, 0));
    const Vec3 before = pos(m);
    m->move(Vec3(0, 0, 3));
    EXPECT_NEAR(m->lastDisplacement().z, 3.0, 1e-6);
    m->move(Vec3(0, 0, 3)); // blocked after 1.5 - radius - skin
    const Vec3 after = pos(m);
    EXPECT_NEAR(m->lastDisplacement().z, after.z - before.z - 3.0, 1e-9);
    EXPECT_LT(m->lastDisplacement().z, 1.5);
    EXPECT_GT(m->lastDisplacement().z, 1.3);
}

TEST_F(CharacterMoverTest, TriggersAndItsOwnChildrenDoNotBlockIt) {
    GameObject* t = box(Vec3(0, 2, 5), Vec3(6, 4, 1), "Trigger");
    t->getComponent<BoxCollider>()->isTrigger = true;
    t->getComponent<BoxCollider>()->refreshShape();
    CharacterMover* m = hero(Vec3(0, 0.5, 0));
    // A solid volume carried by the hero itself, in front of the capsule.
    GameObject* shield = engine.createObject("Shield", &m->gameObject());
    shield->transform().setLocalPosition(Vec3(0, 2, 1));
    shield->addComponent<BoxCollider>()->size = Vec3(1, 1, 0.2);
    m->move(Vec3(0, 0, 10));
    EXPECT_NEAR(pos(m).z, 10.0, 1e-6);
}

} // namespace
