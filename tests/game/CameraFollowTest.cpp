// The follow camera: rigid along the street, lagging across it and in height, settling to its
// pitch, holding still while paused, and the near clip plane rule on death.
#include "RunSceneFixture.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace {

using game::Controller;
using runtest::RunScene;

class CameraFollowTest : public RunScene {
protected:
    engine::Vec3 camPos() { return camera()->transform().position(); }
    double nearClip() { return camera()->gameObject().getComponent<engine::Camera>()->nearClipPlane; }
};

TEST_F(CameraFollowTest, StartsWithANearClipOfThreeAndAsksForSixtyFrames) {
    eng.time().vSyncCount = 1;
    load(true);
    frame();
    EXPECT_EQ(camera()->target, &hero()->gameObject());
    EXPECT_DOUBLE_EQ(nearClip(), 3.0);
    EXPECT_EQ(eng.time().vSyncCount, 0);
    EXPECT_EQ(eng.time().targetFrameRate, 60);
    EXPECT_EQ(camera()->gameObject().tag(), "MainCamera");
}

TEST_F(CameraFollowTest, FollowsRigidlyAlongTheStreetFromItsFollowPlace) {
    load(true);
    frame();
    const engine::Vec3f off = camera()->startPos;
    // Height and distance are right from the first frame: no sweep up from under the street.
    EXPECT_DOUBLE_EQ(camPos().z, heroPos().z + off.z);
    EXPECT_NEAR(camPos().y, heroPos().y + off.y, 0.05);
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_DOUBLE_EQ(camPos().z, heroPos().z + static_cast<double>(off.z));
        ASSERT_GT(camPos().y, heroPos().y + off.y - 0.5) << "frame " << i;
    }
    EXPECT_NEAR(camPos().y, heroPos().y + off.y, 0.01);
}

// What a platform draws: nothing while a freshly built scene waits for its start steps, then
// the run's first frame with the camera at its follow place and the street laid.
TEST_F(CameraFollowTest, TheFirstDrawnFrameOfARunHasTheCameraBehindTheHero) {
    const auto drawnFrame = [this](const char* what) {
        int skipped = 0;
        while (eng.sceneAwaitingStart()) {
            frame();
            ++skipped;
        }
        EXPECT_LE(skipped, 1) << what;
        const engine::Vec3f off = camera()->startPos;
        const engine::Vec3 hero = heroPos();
        EXPECT_NEAR(camPos().x, hero.x, 1e-9) << what;
        EXPECT_NEAR(camPos().y, hero.y + off.y, 0.02) << what;
        EXPECT_NEAR(camPos().z, hero.z + off.z, 1e-9) << what;
        EXPECT_NEAR(camera()->transform().eulerAngles().x, camera()->angle, 1e-3) << what;
        EXPECT_FALSE(generation()->obstracles.empty()) << what;
        EXPECT_FALSE(generation()->buildings.empty()) << what;
    };
    eng.loadSceneNow("main");
    EXPECT_TRUE(eng.sceneAwaitingStart());
    frame();
    drawnFrame("first run");
    seconds(3.0);
    // A restart from the run: the scene is built at the end of the frame that asked for it.
    eng.componentsOfType<game::GameControll>().at(0)->isRestart();
    frame();
    EXPECT_TRUE(eng.sceneAwaitingStart());
    drawnFrame("after a restart");
}

TEST_F(CameraFollowTest, LagsSidewaysBehindALaneChange) {
    load(true);
    seconds(2.0);
    swipeRight();
    const double x0 = camPos().x;
    frame();
    const double hx = heroPos().x;
    // One frame closes 5 x dt of the gap to the hero.
    EXPECT_NEAR(camPos().x - x0, (hx - x0) * 5.0 * kFrame, 1e-9);
    EXPECT_LT(camPos().x, hx);
    seconds(2.0);
    EXPECT_NEAR(camPos().x, 2.5, 0.01);
}

TEST_F(CameraFollowTest, SettlesToItsPitchAndTurnsTheLongWayFromNear360) {
    load(true);
    frame();
    camera()->transform().setEulerAngles(engine::Vec3(0.0, 350.0, 0.0));
    frame();
    const engine::Vec3 e = camera()->transform().eulerAngles();
    // 350 is blended towards 0 as a number: down through 300, not up through 360.
    EXPECT_NEAR(e.y, 350.0 - 350.0 * kFrame, 0.01);
    seconds(8.0);
    const engine::Vec3 settled = camera()->transform().eulerAngles();
    EXPECT_NEAR(settled.x, camera()->angle, 0.1);
    EXPECT_TRUE(settled.y < 2.0 || settled.y > 358.0) << settled.y;
}

TEST_F(CameraFollowTest, HoldsStillWhilePausedButStillPullsTheNearClipIn) {
    load(true);
    seconds(1.0);
    game::GameControll::pause = true;
    const engine::Vec3 p = camPos();
    Controller::kd = 0;
    Controller::iDie = true;
    frames(30);
    EXPECT_EQ(camPos(), p);
    EXPECT_DOUBLE_EQ(nearClip(), 1.0);
}

TEST_F(CameraFollowTest, TheNearClipRuleDependsOnTheDeathAnimation) {
    struct Case {
        int kd;
        double nearClip;
    };
    for (const Case c : {Case{0, 1.0}, Case{1, 1.0}, Case{2, 3.0}}) {
        load(true);
        frames(5);
        Controller::kd = c.kd;
        Controller::iDie = true;
        frame();
        EXPECT_DOUBLE_EQ(nearClip(), c.nearClip) << "kd " << c.kd;
        // A revive does not put it back.
        Controller::iDie = false;
        frame();
        EXPECT_DOUBLE_EQ(nearClip(), c.nearClip) << "kd " << c.kd;
    }
}

} // namespace
