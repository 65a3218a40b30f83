// The bending shader driver: the drift of the two offsets, their limits and flips, the values
// written into the street's materials, and the freeze while paused or dead.
#include "RunSceneFixture.h"

#include <cmath>
#include <memory>

namespace {

using game::Controller;
using game::ShaderSeting;

// A driver alone, with one material, started at a chosen run speed.
class ShaderDriftTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        runtest::resetSharedRunState();
    }
    void TearDown() override { engine::Log::setStderr(true); }
    // The run speed goes in before the driver exists, because the driver copies it into speedMove
    // when it starts in the first frame. A speed set after that frame does not reach it.
    void build(float speed, float moveX, float moveY) {
        Controller::speed = speed;
        material = std::make_shared<engine::Material>("street", engine::ShaderKind::Street);
        driver = eng.createObject("Shader")->addComponent<ShaderSeting>();
        driver->blocksMaterialList = {material};
        driver->moveX = moveX;
        driver->moveY = moveY;
        driver->distance = 40.0f;
        driver->fogColor = engine::Vec4f(0.9f, 0.7f, 0.5f, 1.0f);
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) eng.runFrame(dt);
    }
    engine::Engine eng;
    engine::MaterialPtr material;
    ShaderSeting* driver = nullptr;
};

TEST_F(ShaderDriftTest, EachFrameClosesAShareOfTheGapAndWritesTheMaterials) {
    build(10.0f, 5.0f, 3.0f);
    frames(1);
    EXPECT_FLOAT_EQ(driver->speedMove, 10.0f);
    // The share is dt x speed / divisor. At speed 10 and 60 frames per second x closes 0.16667 /
    // 100 = 0.0016667 of its gap of -5 and lands near -0.00833; y closes 0.0037037 of its gap of
    // -1.
    const float f1 = (1.0f / 60.0f) * 10.0f / 100.0f;
    const float f2 = (1.0f / 60.0f) * 10.0f / 45.0f;
    EXPECT_NEAR(driver->xPos, -5.0f * f1, 1e-6);
    EXPECT_NEAR(driver->yPos, -1.0f * f2, 1e-6);
    EXPECT_FLOAT_EQ(material->getFloat("_Dist"), 40.0f);
    const engine::Vec4f q = material->getVector("_QOffset");
    EXPECT_FLOAT_EQ(q.x, driver->xPos);
    EXPECT_FLOAT_EQ(q.y, driver->yPos);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(material->getColor("_Color").y, 0.7f);
}

TEST_F(ShaderDriftTest, EachDirectionClosesItsOwnShareOfTheGap) {
    build(10.0f, 5.0f, 3.0f);
    frames(1);
    const float dt = 1.0f / 60.0f;
    // ok steers x and ok2 steers y: true heads for the upper end, false for the lower one. With
    // moveX 5 and moveY 3 the ends are 5 and -5 for x, 3 and -1 for y. The divisors are smaller on
    // the way up, so that way closes a larger share per frame.
    struct Case {
        bool ok, ok2;
        float x, y;           // offsets before the frame
        float xTarget, xDivisor;
        float yTarget, yDivisor;
    };
    const Case cases[] = {
        {true, true, 1.0f, 0.5f, 5.0f, 85.0f, 3.0f, 35.0f},
        {false, false, 1.5f, 0.25f, -5.0f, 100.0f, -1.0f, 45.0f},
        {true, false, -2.0f, 2.0f, 5.0f, 85.0f, -1.0f, 45.0f},
        {false, true, 2.5f, -0.5f, -5.0f, 100.0f, 3.0f, 35.0f},
    };
    // One driver serves all the cases, so both flags and both offsets are overwritten before the
    // frame and nothing carries over. In the first case x goes from 1 by 4 x 0.16667 / 85 to about
    // 1.00784.
    for (const Case& c : cases) {
        driver->ok = c.ok;
        driver->ok2 = c.ok2;
        driver->xPos = c.x;
        driver->yPos = c.y;
        frames(1);
        EXPECT_NEAR(driver->xPos, c.x + (c.xTarget - c.x) * (dt * 10.0f / c.xDivisor), 1e-6) << c.ok;
        EXPECT_NEAR(driver->yPos, c.y + (c.yTarget - c.y) * (dt * 10.0f / c.yDivisor), 1e-6) << c.ok2;
        // Far from the limits: no flip.
        EXPECT_EQ(driver->ok, c.ok);
        EXPECT_EQ(driver->ok2, c.ok2);
    }
}

TEST_F(ShaderDriftTest, TheSwingsTakeTheirTimeAndFlipAtTheLimits) {
    build(10.0f, 5.0f, 3.0f);
    // First swing from 0 towards -5: about 62 s at 60 frames per second.
    int n = 0;
    // The gap shrinks by 1/600 of itself per frame and the flip comes when 0.01 is left: ln(5 /
    // 0.01) x 600 is roughly 3730 frames, or 62 s. The bound of 6000 frames ends the loop if no
    // flip comes.
    while (!driver->ok && n < 60 * 100) {
        frames(1);
        ++n;
    }
    EXPECT_NEAR(n / 60.0, 62.0, 1.0);
    EXPECT_LE(driver->xPos, 0.01f - 5.0f);
    // Then towards +5: about 58.7 s.
    n = 0;
    // This gap starts at about 9.99 instead of 5, yet the swing is shorter because the divisor is
    // 85: ln(9.99 / 0.01) x 510 gives roughly 3520 frames.
    while (driver->ok && n < 60 * 100) {
        frames(1);
        ++n;
    }
    EXPECT_NEAR(n / 60.0, 58.7, 1.0);
    EXPECT_GE(driver->xPos, 5.0f - 0.01f);
}

TEST_F(ShaderDriftTest, AVeryLongFrameLandsExactlyOnTheTargetAndFlips) {
    // dt x speedMove = 1/3 x 300 = 100: the full share in one frame for every divisor.
    build(300.0f, 8.0f, 6.0f);
    frames(1, 1.0 / 3.0);
    EXPECT_FLOAT_EQ(driver->xPos, -8.0f);
    // The share is capped at 1. Uncapped, 100 / 45 would carry y 2.2 times the way to its target,
    // to about -4.4. The lower end of y is a third of moveY with the sign turned: 6 gives -2 here,
    // as 3 gives -1 in the tests above.
    EXPECT_FLOAT_EQ(driver->yPos, -2.0f);
    EXPECT_TRUE(driver->ok);
    EXPECT_TRUE(driver->ok2);
    frames(1, 1.0 / 3.0);
    EXPECT_FLOAT_EQ(driver->xPos, 8.0f);
    EXPECT_FLOAT_EQ(driver->yPos, 6.0f);
    EXPECT_FALSE(driver->ok);
    EXPECT_FALSE(driver->ok2);
}

TEST_F(ShaderDriftTest, TheSpeedIsTakenOnceAtStart) {
    build(10.0f, 5.0f, 3.0f);
    frames(1);
    Controller::speed = 38.0f;
    frames(10);
    EXPECT_FLOAT_EQ(driver->speedMove, 10.0f);
}

TEST_F(ShaderDriftTest, TheDriftFreezesWhilePausedOrDeadAndResumesFromThere) {
    build(10.0f, 5.0f, 3.0f);
    frames(30);
    struct Freeze {
        bool pause, die;
    };
    for (const Freeze f : {Freeze{true, false}, Freeze{false, true}}) {
        const float x = driver->xPos, y = driver->yPos;
        // The zero is a marker. After 30 frames the offsets are no longer zero, so a single write
        // by the frozen driver would replace it and fail the check below.
        material->setVector("_QOffset", engine::Vec4f(0.0f));
        game::GameControll::pause = f.pause;
        Controller::iDie = f.die;
        frames(60);
        EXPECT_EQ(driver->xPos, x);
        EXPECT_EQ(driver->yPos, y);
        EXPECT_EQ(material->getVector("_QOffset").x, 0.0f);
        game::GameControll::pause = false;
        Controller::iDie = false;
        frames(1);
        // x is still on its first swing towards -5, far from the flip, so drifting on means
        // getting smaller.
        EXPECT_LT(driver->xPos, x);
    }
}

// In the real scene the driver starts after the hero and bends every street material.
class ShaderDriftScene : public runtest::RunScene {};

TEST_F(ShaderDriftScene, TheSceneDriverStartsAtRunSpeedAndReachesTheStreetMaterials) {
    // Zeroed so that the 10 found below must come from loading and starting the scene, not from an
    // earlier value.
    Controller::speed = 0.0f;
    load(true);
    frames(2);
    ShaderSeting* s = shader();
    EXPECT_FLOAT_EQ(s->speedMove, 10.0f);
    // With an empty list the loop at the end would pass without checking a material, so the test
    // stops here instead.
    ASSERT_FALSE(s->blocksMaterialList.empty());
    EXPECT_GE(s->moveX, 5.0f);
    EXPECT_LE(s->moveX, 35.0f);
    EXPECT_GE(s->moveY, 1.0f);
    EXPECT_LE(s->moveY, 30.0f);
    EXPECT_GE(s->distance, 1.0f);
    EXPECT_LE(s->distance, 100.0f);
    for (const engine::MaterialPtr& m : s->blocksMaterialList) {
        EXPECT_FLOAT_EQ(m->getVector("_QOffset").x, s->xPos);
        EXPECT_FLOAT_EQ(m->getFloat("_Dist"), s->distance);
    }
}

} // namespace
