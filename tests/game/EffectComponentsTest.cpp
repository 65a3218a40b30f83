// The two effect components: the timed removal and the spin, alone and on the run's effects.
#include "RunSceneFixture.h"
#include "game/run/DestroyEffect.h"
#include "game/run/FX_Die.h"

#include <cmath>

namespace {

using game::Controller;

class EffectComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override { engine::Log::setStderr(true); }
    // Frames of an eighth of a second: exact in binary, so times add up without rounding.
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.runFrame(0.125);
    }
    engine::Engine eng;
};

TEST_F(EffectComponentsTest, AnEffectIsRemovedItsTimeAfterItStarts) {
    struct Case {
        float time;
        int framesAlive; // frames after which it is still there
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 4}, Case{1.5f, 12}}) {
        engine::GameObject* fx = eng.createObject("Effect");
        engine::GameObject* spark = eng.createObject("Spark", fx);
        fx->addComponent<game::DestroyEffect>()->time = c.time;
        const uint64_t id = fx->id(), child = spark->id();
        // The removal is counted from the start step of the first frame.
        for (int i = 0; i < c.framesAlive; ++i) {
            frames(1);
            ASSERT_NE(eng.findById(id), nullptr) << c.time << " s, frame " << i;
        }
        frames(1);
        EXPECT_EQ(eng.findById(id), nullptr) << c.time;
        EXPECT_EQ(eng.findById(child), nullptr) << c.time;
    }
}

TEST_F(EffectComponentsTest, TheSpinTurnsAboutEachOwnAxisAtItsRate) {
    struct Case {
        engine::Vec3f rate;
    };
    for (const Case c : {Case{{30.0f, 0.0f, 0.0f}}, Case{{0.0f, 240.0f, 0.0f}}, Case{{0.0f, 0.0f, -45.0f}}}) {
        engine::GameObject* fx = eng.createObject("Stars");
        // Tilted first: the turn is about the object's own axes, not the world's.
        const engine::Quat tilt = engine::quatFromEuler(engine::Vec3(0.0, 0.0, 90.0));
        fx->transform().setLocalRotation(tilt);
        fx->addComponent<game::FX_Die>()->rotation = c.rate;
        frames(4);
        // Four frames of 0.125 s: half a second of turning (the first frame's step included).
        const engine::Quat expected = tilt * engine::quatFromEuler(engine::Vec3(c.rate) * 0.5);
        EXPECT_NEAR(std::fabs(glm::dot(fx->transform().localRotation(), expected)), 1.0, 1e-9)
            << c.rate.x << " " << c.rate.y << " " << c.rate.z;
        eng.destroy(fx);
        frames(1);
    }
}

// On the real hero: the death stars spin while shown, the start effect goes after its time.
class RunEffectsScene : public runtest::RunScene {};

TEST_F(RunEffectsScene, TheDeathStarsSpinAndTheStartEffectGoesAway) {
    load(true);
    frames(30);
    engine::GameObject* stars = hero()->dieEffect;
    auto* spin = stars->getComponent<game::FX_Die>();
    ASSERT_NE(spin, nullptr);
    ASSERT_GT(glm::length(engine::Vec3(spin->rotation)), 0.0);
    forceDraws({2});
    hero()->startRoutine(hero()->Dead());
    frame();
    ASSERT_TRUE(stars->activeSelf());
    const engine::Quat before = stars->transform().localRotation();
    seconds(0.25);
    EXPECT_LT(std::fabs(glm::dot(stars->transform().localRotation(), before)), 1.0 - 1e-4);

    // The start effect came at 1 s and lives for its DestroyEffect time.
    load(true);
    const size_t children = hero()->transform().children().size();
    seconds(1.1);
    ASSERT_EQ(hero()->transform().children().size(), children + 1);
    engine::GameObject* fx = &hero()->transform().children().back()->gameObject();
    auto* removal = fx->getComponent<game::DestroyEffect>();
    ASSERT_NE(removal, nullptr);
    ASSERT_GT(removal->time, 0.2f);
    const uint64_t id = fx->id();
    seconds(removal->time - 0.2);
    EXPECT_NE(eng.findById(id), nullptr);
    seconds(0.3);
    EXPECT_EQ(eng.findById(id), nullptr);
    EXPECT_EQ(hero()->transform().children().size(), children);
}

} // namespace
