// The same run far from the world's origin (the street starts at z = -99000, and a long run
// reaches z = 1e6) behaves as it does near it: the physics world rebases as the hero goes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSpeed = 150.0;
constexpr double kWallZ = 960.0; // near face of the wall at the end of the street
constexpr double kJumpAt = 500.0;

// Runs the hero forward with gravity, jumps once, changes lane into an obstacle for a while
// (setting x directly, as the lane approach does), and collects coins it touches.
class Runner : public Component {
public:
    double baseZ = 0.0;
    Vec3 velocity{0.0, 0.0, kSpeed};
    bool jumped = false;
    int coins = 0;
    void onUpdate() override {
        auto* m = gameObject().getComponent<CharacterMover>();
        const double dt = time().deltaTime;
        const double z = transform().position().z - baseZ;
        if (!jumped && z > kJumpAt && m->isGrounded()) {
            velocity.y = 43;
            jumped = true;
        }
        velocity.y -= 130 * dt;
        m->move(velocity * dt);
        if (m->isGrounded() && velocity.y < 0) velocity.y = 0;
        // Heads for the right lane between z = 300 and 360, where an obstacle stands.
        Vec3 p = transform().position();
        const double lane = (z > 300 && z < 360) ? 2.0 : 0.0;
        p.x += (lane - p.x) * std::clamp(6 * dt, 0.0, 1.0);
        transform().setPosition(p);
    }
    void onTriggerEnter(Collider& other) override {
        if (!other.gameObject().compareTag("Coin")) return;
        ++coins;
        engine().destroy(&other.gameObject());
    }
};

struct Outcome {
    Vec3 relative{0.0}; // final position minus the street's start
    double maxX = 0.0;  // farthest the hero got towards the obstacle
    int coins = 0;
    int coinsPlaced = 0;
    bool grounded = false;
    double wallDistance = -1.0; // frontal ray from the hero to the wall
    std::string wallTag;
    int rebases = 0;
};

Outcome runStreet(double baseZ) {
    Engine engine;
    auto box = [&](const Vec3& c, const Vec3& size, const char* tag) {
        GameObject* o = engine.createObject("Box");
        o->setTag(tag);
        o->transform().setPosition(Vec3(c.x, c.y, c.z + baseZ));
        o->addComponent<BoxCollider>()->size = size;
    };
    for (int i = 0; i < 10; ++i) box(Vec3(0, -0.5, -20 + 100 * i + 50), Vec3(12, 1, 100), "Floor");
    box(Vec3(2.5, 1, 330), Vec3(2, 2, 60), "Blocks");    // right lane obstacle, near face x = 1.5
    box(Vec3(0, 2, kWallZ + 0.5), Vec3(12, 4, 1), "Blocks"); // the end of the street
    Outcome out;
    for (double z = 10; z < 940; z += 10) {
        if (z > kJumpAt - 10 && z < kJumpAt + 140) continue; // the jump flies over these
        GameObject* coin = engine.createObject("Coin");
        coin->setTag("Coin");
        coin->transform().setPosition(Vec3(0, 1, z + baseZ));
        auto* s = coin->addComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.6;
        ++out.coinsPlaced;
    }
    GameObject* hero = engine.createObject("Hero");
    hero->setTag("Player");
    hero->transform().setPosition(Vec3(0, 0.01, baseZ));
    auto* m = hero->addComponent<CharacterMover>();
    m->setHeight(4);
    m->setRadius(0.5);
    m->setCenter(Vec3(0, 2, 0));
    auto* runner = hero->addComponent<Runner>();
    runner->baseZ = baseZ;
    for (int i = 0; i < 480; ++i) {
        engine.runFrame(kFrame);
        out.maxX = std::max(out.maxX, hero->transform().position().x);
    }
    const Vec3 p = hero->transform().position();
    out.relative = Vec3(p.x, p.y, p.z - baseZ);
    out.coins = runner->coins;
    out.grounded = m->isGrounded();
    RaycastHit hit;
    if (Physics::raycast(engine, p + Vec3(0, 1, 0), Vec3(0, 0, 1), 5.0, &hit)) {
        out.wallDistance = hit.distance;
        out.wallTag = hit.object->tag();
    }
    out.rebases = PhysicsWorld::of(engine).rebaseCount();
    return out;
}

class PhysicsFarFromOriginTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }
};

TEST_P(PhysicsFarFromOriginTest, TheStreetRunsAsItDoesNearTheOrigin) {
    const Outcome near = runStreet(0.0);
    const Outcome far = runStreet(GetParam());
    // What the run does, wherever it is.
    for (const Outcome* o : {&near, &far}) {
        EXPECT_EQ(o->coins, o->coinsPlaced);
        EXPECT_TRUE(o->grounded);
        EXPECT_NEAR(o->relative.y, 0.0, 0.05);
        EXPECT_LE(o->relative.z, kWallZ - 0.5);
        EXPECT_GT(o->relative.z, kWallZ - 0.6);
        EXPECT_EQ(o->wallTag, "Blocks");
        EXPECT_LE(o->maxX, 1.5 - 0.5 + 0.2); // pushed back out of the obstacle each frame
        EXPECT_GE(o->rebases, 1);
    }
    // And the same to well within a millimetre.
    EXPECT_NEAR(far.relative.x, near.relative.x, 1e-4);
    EXPECT_NEAR(far.relative.y, near.relative.y, 1e-4);
    EXPECT_NEAR(far.relative.z, near.relative.z, 1e-4);
    EXPECT_NEAR(far.maxX, near.maxX, 1e-4);
    EXPECT_NEAR(far.wallDistance, near.wallDistance, 1e-4);
    EXPECT_EQ(far.rebases, near.rebases);
}

INSTANTIATE_TEST_SUITE_P(Bases, PhysicsFarFromOriginTest, ::testing::Values(-99000.0, 1e6));

} // namespace
