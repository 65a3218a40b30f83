// Death by a frontal hit, the revive shield and the start effect.
#include "RunSceneFixture.h"

namespace {

using game::Controller;
using game::GameControll;
using runtest::RunScene;

class ControllerDeathTest : public RunScene {
protected:
    // A wall across the hero's lane, `ahead` units in front of it.
    void wallAhead(double ahead) {
        const engine::Vec3 p = heroPos();
        addBlock(p.x, p.z + ahead, engine::Vec3(2.2, 10.0, 1.0));
    }
};

TEST_F(ControllerDeathTest, RunningIntoAWallKillsAndStopsTheHero) {
    load(true);
    frames(30);
    wallAhead(8.0);
    ASSERT_EQ(played("Hit"), 0);
    ASSERT_TRUE(until([] { return Controller::iDie; }, 2.0));
    // The crash is heard once, though the frontal ray keeps touching the wall.
    EXPECT_EQ(played("Hit"), 1);
    frame();
    EXPECT_TRUE(state() == "Die" || state() == "Die2") << state();
    EXPECT_EQ(state() == "Die2", Controller::kd == 2);
    EXPECT_EQ(hero()->dieEffect->activeSelf(), Controller::kd == 2);
    // No more motion, distance or input.
    const engine::Vec3 p = heroPos();
    const float d = Controller::Distance;
    swipeLeft();
    seconds(0.5);
    EXPECT_EQ(heroPos(), p);
    EXPECT_EQ(Controller::Distance, d);
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
    EXPECT_FALSE(hero()->ShadowPlane->activeSelf());
    EXPECT_EQ(played("Hit"), 1);
    EXPECT_EQ(played("Lane"), 0);
}

TEST_F(ControllerDeathTest, TheDrawPicksTheDeathAndOnlyTheSecondOneShowsTheEffect) {
    struct Case {
        int draw;
        const char* state;
        bool effect;
    };
    for (const Case c : {Case{0, "Die", false}, Case{1, "Die", false}, Case{2, "Die2", true}}) {
        load(true);
        frames(30);
        ASSERT_FALSE(hero()->dieEffect->activeSelf());
        forceDraws({c.draw});
        hero()->startRoutine(hero()->Dead());
        EXPECT_EQ(eng.random().forcedLeft(), 0u) << c.draw;
        EXPECT_TRUE(Controller::iDie);
        EXPECT_EQ(Controller::kd, c.draw);
        frame();
        EXPECT_EQ(state(), c.state) << c.draw;
        EXPECT_EQ(hero()->dieEffect->activeSelf(), c.effect) << c.draw;
        // A second hit does nothing more: no new draw.
        forceDraws({(c.draw + 1) % 3});
        hero()->startRoutine(hero()->Dead());
        EXPECT_EQ(Controller::kd, c.draw);
        EXPECT_EQ(eng.random().forcedLeft(), 1u);
        eng.random().clearForced();
    }
}

TEST_F(ControllerDeathTest, AHeroThatDiesInTheAirStaysThere) {
    load(true);
    frames(30);
    swipeUp();
    frames(10);
    const double y = heroPos().y;
    ASSERT_GT(y, 3.0);
    Controller::iDie = true;
    seconds(1.0);
    EXPECT_DOUBLE_EQ(heroPos().y, y);
}

TEST_F(ControllerDeathTest, TheReviveShieldLetsTheHeroRunThroughForFourSeconds) {
    load(true);
    frames(30);
    // A revive comes after a death: the hero lies in its death pose.
    anim()->animationState = &game::AnimationManager::Die;
    frame();
    ASSERT_EQ(state(), "Die");
    // What a revive does.
    GameControll::SaveMe = true;
    frame();
    EXPECT_TRUE(hero()->shieldEffect->activeSelf());
    EXPECT_EQ(state(), "Run");
    EXPECT_TRUE(hero()->animPlaySaving);
    // Only once per shield: a turn during the shield is not forced back to running.
    anim()->animationState = &game::AnimationManager::TurnLeft;
    frame();
    EXPECT_EQ(state(), "TurnLeft");
    const double wallZ = heroPos().z + 6.0;
    wallAhead(6.0);
    seconds(1.0);
    EXPECT_FALSE(Controller::iDie);
    // Pressed against the wall or through it, but alive.
    EXPECT_GT(heroPos().z, wallZ - 1.0);
    ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
    EXPECT_NEAR(hero()->savingTime, 0.0f, 1e-6);
    EXPECT_FALSE(hero()->shieldEffect->activeSelf());
    EXPECT_FALSE(hero()->animPlaySaving);
    // Unshielded, a wall kills (the one met under the shield was cleared out of the way).
    wallAhead(6.0);
    EXPECT_TRUE(until([] { return Controller::iDie; }, 2.0));
}

TEST_F(ControllerDeathTest, UnderTheShieldAFrontalHitDoesNotKillEvenWhenNothingClearsTheWay) {
    load(true);
    frames(30);
    // Without the obstacle clearer, the wall stays: only the shield's own rule keeps the hero alive.
    engine::GameObject* clearer = hero()->gameObject().findChild("ignoreColl");
    ASSERT_NE(clearer, nullptr);
    clearer->setActive(false);
    GameControll::SaveMe = true;
    frame();
    engine::GameObject* wall = addBlock(heroPos().x, heroPos().z + 6.0, engine::Vec3(2.2, 10.0, 1.0));
    seconds(1.0);
    ASSERT_TRUE(wall->activeSelf());
    EXPECT_FALSE(Controller::iDie);
    // Held against the wall.
    EXPECT_LT(heroPos().z, wall->transform().position().z);
    ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
    EXPECT_TRUE(until([] { return Controller::iDie; }, 0.5));
}

TEST_F(ControllerDeathTest, TheShieldTimeAlsoRunsWhilePaused) {
    load(true);
    frames(30);
    GameControll::SaveMe = true;
    GameControll::pause = true;
    const double start = eng.time().time;
    ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 6.0));
    EXPECT_NEAR(eng.time().time - start, 4.0, 2 * kFrame);
}

TEST_F(ControllerDeathTest, AReviveClearsDeathAndTheHeroRunsOnFromWhereItStood) {
    load(true);
    frames(30);
    const engine::Vec3 p = heroPos();
    engine::GameObject* wall = addBlock(p.x, p.z + 6.0, engine::Vec3(2.2, 10.0, 1.0));
    ASSERT_TRUE(until([] { return Controller::iDie; }, 2.0));
    const double z = heroPos().z;
    // The shield's obstacle clearing takes the wall away.
    eng.destroy(wall);
    GameControll::SaveMe = true;
    frame();
    EXPECT_FALSE(Controller::iDie);
    EXPECT_FALSE(hero()->dieEffect->activeSelf());
    seconds(1.0);
    EXPECT_GT(heroPos().z, z + 10.0);
}

TEST_F(ControllerDeathTest, TheStartEffectAppearsAboveAndAheadAfterOneSecond) {
    load(true);
    frame();
    const size_t before = hero()->transform().children().size();
    seconds(0.9);
    EXPECT_EQ(hero()->transform().children().size(), before);
    seconds(0.2);
    ASSERT_EQ(hero()->transform().children().size(), before + 1);
    const engine::Transform* fx = hero()->transform().children().back();
    const engine::Vec3 offset = fx->position() - heroPos();
    EXPECT_NEAR(offset.y, 10.0, 0.5);
    // It travels with the hero: its offset ahead stays.
    seconds(0.3);
    EXPECT_NEAR((fx->position() - heroPos()).z, offset.z, 1e-6);
    EXPECT_NEAR(offset.z, 20.0, 1e-6);
}

} // namespace
