// The magnet's pull: the share of the way per frame at the run's speed, the shrink and its
// floor, the 4-unit stop, the one shared coin, and what is never pulled; then the magnet in
// the real run pulling coins from the other lanes into the hero's reach.
#include "PickupSceneFixture.h"
#include "game/run/Magnet.h"

namespace {

using game::Controller;
using game::GameControll;
using game::Magnet;

class MagnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        runtest::resetSharedRunState();
        Controller::iMagnet = true;
        Controller::speed = 10.0f;
        engine::GameObject* m = eng.createObject("Magnet");
        target = eng.createObject("AbsorbPos");
        target->transform().setPosition(engine::Vec3(0.0, 2.0, 0.0));
        magnet = m->addComponent<Magnet>();
        magnet->magnetAbsorbPos = target;
        // Steady frames, so that the smoothed frame time is 1/60.
        for (int i = 0; i < 30; ++i) frame();
    }
    void TearDown() override {
        runtest::resetSharedRunState();
        engine::Log::setStderr(true);
    }
    void frame() {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
    }
    engine::Collider* pickable(const std::string& tag, const engine::Vec3& at) {
        engine::GameObject* o = game::buildPickup(eng, tag);
        o->transform().setPosition(at);
        return o->getComponent<engine::Collider>();
    }
    engine::Vec3 at(engine::Collider* c) { return c->transform().position(); }

    engine::Engine eng;
    Magnet* magnet = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(MagnetTest, EachStepCoversTheSpeedsShareOfTheWayAndShrinksTheCoin) {
    struct Case {
        float speed;
        double way;    // share of the remaining way per step
        double shrink; // share of the way to a quarter scale
    };
    for (const Case& c : {Case{10.0f, 1.0 / 6.0, 1.0 / 36.0}, Case{38.0f, 38.0 / 60.0, 38.0 / 360.0}, Case{120.0f, 1.0, 1.0 / 3.0}}) {
        SCOPED_TRACE(c.speed);
        Controller::speed = c.speed;
        engine::Collider* coin = pickable("Coin", engine::Vec3(3.0, 2.0, 30.0));
        const engine::Vec3 from = at(coin), to = target->transform().position();
        magnet->onTriggerStay(*coin);
        // The first step runs at once.
        const engine::Vec3 expected = from + (to - from) * c.way;
        EXPECT_NEAR(glm::distance(at(coin), expected), 0.0, 1e-9);
        EXPECT_NEAR(coin->transform().localScale().x, 1.0 + (0.25 - 1.0) * c.shrink, 1e-9);
        EXPECT_TRUE(coin->moving);
        // The next frame, the next step from there.
        const engine::Vec3 p1 = at(coin);
        frame();
        if (glm::distance(p1, to) >= 4.0) {
            EXPECT_NEAR(glm::distance(at(coin), p1 + (to - p1) * c.way), 0.0, 1e-9);
        }
        magnet->isLoop = false;
        frame();
        eng.destroy(&coin->gameObject());
        frame();
    }
}

TEST_F(MagnetTest, ThePullStopsWithinFourUnitsAndGoesOnJustOutside) {
    // One step at speed 10 covers a sixth: from 4.8 it ends at 4.0 (not below 4), from 4.7 below.
    struct Case {
        double from;
        bool goesOn;
    };
    for (const Case& c : {Case{4.81, true}, Case{4.79, false}}) {
        SCOPED_TRACE(c.from);
        engine::Collider* coin = pickable("Coin", target->transform().position() + engine::Vec3(0.0, 0.0, c.from));
        magnet->onTriggerStay(*coin);
        EXPECT_EQ(magnet->isLoop, c.goesOn);
        const engine::Vec3 p = at(coin);
        frame();
        if (c.goesOn) {
            EXPECT_LT(at(coin).z, p.z);
        } else {
            // Stopped where it arrived; the routine has ended.
            EXPECT_EQ(at(coin), p);
            EXPECT_EQ(magnet->running(), 0);
        }
        magnet->isLoop = false;
        frame();
        eng.destroy(&coin->gameObject());
        frame();
    }
}

TEST_F(MagnetTest, CoinsShrinkTowardsAQuarterButNeverBelow) {
    Controller::speed = 38.0f;
    engine::Collider* coin = pickable("Coin", engine::Vec3(0.0, 2.0, 1000.0));
    double last = 1.0;
    for (int i = 0; i < 200; ++i) {
        magnet->onTriggerStay(*coin);
        const double s = coin->transform().localScale().x;
        EXPECT_LE(s, last);
        EXPECT_GE(s, 0.25);
        last = s;
        coin->transform().setPosition(engine::Vec3(0.0, 2.0, 1000.0));
        magnet->isLoop = false;
        frame();
    }
    EXPECT_NEAR(last, 0.25, 1e-6);
}

TEST_F(MagnetTest, EveryRunningPullActsOnTheCoinLastReported) {
    engine::Collider* a = pickable("Coin", engine::Vec3(-3.0, 2.0, 40.0));
    engine::Collider* b = pickable("Coin", engine::Vec3(3.0, 2.0, 40.0));
    magnet->onTriggerStay(*a);
    magnet->onTriggerStay(*b);
    const engine::Vec3 pa = at(a), pb = at(b);
    EXPECT_EQ(magnet->running(), 2);
    frame();
    // Both pulls stepped b; a stayed where its own first step left it.
    EXPECT_EQ(at(a), pa);
    const engine::Vec3 to = target->transform().position();
    const engine::Vec3 once = pb + (to - pb) / 6.0;
    EXPECT_NEAR(glm::distance(at(b), once + (to - once) / 6.0), 0.0, 1e-9);
    // A pulled coin that is picked ends every pull at its next step.
    eng.destroy(&b->gameObject());
    frame();
    frame();
    EXPECT_EQ(magnet->running(), 0);
}

TEST_F(MagnetTest, NothingIsPulledWithTheMagnetOffWhilePausedOrWithAnotherTag) {
    struct Case {
        const char* tag;
        bool magnetOn;
        bool paused;
    };
    for (const Case& c : {Case{"Coin", false, false}, Case{"Coin", true, true}, Case{"Gold", true, false}, Case{"Magnet", true, false},
                          Case{"Lamp", true, false}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.magnetOn ? " on" : " off") + (c.paused ? " paused" : ""));
        Controller::iMagnet = c.magnetOn;
        GameControll::pause = c.paused;
        engine::Collider* o = pickable(c.tag, engine::Vec3(2.0, 2.0, 20.0));
        const engine::Vec3 p = at(o);
        magnet->onTriggerStay(*o);
        frame();
        EXPECT_EQ(at(o), p);
        EXPECT_FALSE(magnet->isLoop);
        EXPECT_EQ(magnet->started(), 0);
        eng.destroy(&o->gameObject());
        frame();
    }
}

TEST_F(MagnetTest, APullUnderWayFinishesItsCoinWhilePaused) {
    engine::Collider* coin = pickable("Coin", engine::Vec3(0.0, 2.0, 40.0));
    magnet->onTriggerStay(*coin);
    GameControll::pause = true;
    const engine::Vec3 p = at(coin);
    frame();
    EXPECT_LT(at(coin).z, p.z);
}

// The magnet on the hero in the run.
class MagnetRunTest : public pickuptest::PickupScene {};

TEST_F(MagnetRunTest, CoinsOfTheOtherLanesComeToTheHeroOnlyWhileTheMagnetIsOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        runtest::resetSharedRunState();
        start();
        Controller::iMagnet = on;
        const double z = heroPos().z;
        std::vector<uint64_t> coins;
        for (int i = 0; i < 6; ++i) {
            coins.push_back(place("Coin", -2.5, z + 30.0 + 6.0 * i)->id());
            coins.push_back(place("Coin", 2.5, z + 33.0 + 6.0 * i)->id());
        }
        seconds(4.0);
        EXPECT_EQ(GameControll::coin, on ? 12 : 0);
        int left = 0;
        for (uint64_t id : coins) left += eng.findById(id) ? 1 : 0;
        EXPECT_EQ(left, on ? 0 : 12);
    }
}

} // namespace
