// Trigger overlaps: enter on the first physics step, stay on every step, to every live
// component of both objects; only pairs with a moving side; hiding and removal end overlaps,
// also from inside the callbacks.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Records trigger calls as "<label> enter|stay <other object>".
class TriggerLog : public Component {
public:
    explicit TriggerLog(std::string label) : label_(std::move(label)) {}
    std::function<void(TriggerLog&, Collider&)> onEnter;
    void onTriggerEnter(Collider& other) override {
        g_events.push_back(label_ + " enter " + other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerStay(Collider& other) override { g_events.push_back(label_ + " stay " + other.gameObject().name()); }
    std::string label_;
};

int count(const std::string& event) {
    int n = 0;
    for (const auto& e : g_events) n += (e == event);
    return n;
}

class PhysicsTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        Log::setStderr(false);
    }
    void TearDown() override { Log::setStderr(true); }

    GameObject* sphere(const char* name, const Vec3& at, double radius, bool trigger, bool moving) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(at);
        auto* c = o->addComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        c->moving = moving;
        o->addComponent<TriggerLog>(name);
        return o;
    }
    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.runFrame(engine.time().fixedDeltaTime);
    }

    Engine engine;
};

TEST_F(PhysicsTriggerTest, EnterOnceThenStayEveryStepToBothSides) {
    sphere("Coin", Vec3(0, 0, 5), 0.5, true, false);
    GameObject* probe = sphere("Probe", Vec3(0, 0, 0), 0.5, false, true);
    step(2);
    EXPECT_TRUE(g_events.empty());
    probe->transform().setPosition(Vec3(0, 0, 4.2));
    step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Coin enter Probe", "Probe enter Coin", "Coin stay Probe", "Probe stay Coin"}));
    step(3);
    EXPECT_EQ(count("Coin enter Probe"), 1);
    EXPECT_EQ(count("Probe enter Coin"), 1);
    EXPECT_EQ(count("Coin stay Probe"), 4);
    EXPECT_EQ(count("Probe stay Coin"), 4);
    // Two physics steps in one frame: two stays.
    engine.runFrame(engine.time().fixedDeltaTime * 2);
    EXPECT_EQ(count("Probe stay Coin"), 6);
    // Leaving ends the overlap; coming back enters again.
    probe->transform().setPosition(Vec3(0, 0, 0));
    step();
    const size_t before = g_events.size();
    step();
    EXPECT_EQ(g_events.size(), before);
    probe->transform().setPosition(Vec3(0, 0.5, 5));
    step();
    EXPECT_EQ(count("Probe enter Coin"), 2);
}

TEST_F(PhysicsTriggerTest, EveryLiveComponentOfTheObjectIsCalled) {
    GameObject* coin = sphere("Coin", Vec3(0, 0, 0), 0.5, true, false);
    auto* second = coin->addComponent<TriggerLog>("Second");
    auto* off = coin->addComponent<TriggerLog>("Off");
    off->setEnabled(false);
    sphere("Probe", Vec3(0, 0, 0.5), 0.5, false, true);
    step();
    EXPECT_EQ(count("Coin enter Probe"), 1);
    EXPECT_EQ(count("Second enter Probe"), 1);
    EXPECT_EQ(count("Off enter Probe"), 0);
    second->setEnabled(false);
    step();
    EXPECT_EQ(count("Coin stay Probe"), 2);
    EXPECT_EQ(count("Second stay Probe"), 1);
}

TEST_F(PhysicsTriggerTest, OnlyPairsWithATriggerAndAMovingSideAreReported) {
    struct Case {
        bool triggerA, movingA, triggerB, movingB;
        bool reported;
    };
    const Case cases[] = {
        {true, false, false, false, false}, // static trigger, static solid
        {true, false, true, false, false},  // two static triggers
        {false, true, false, true, false},  // two moving solids
        {true, false, false, true, true},   // static trigger, moving solid
        {false, false, true, true, true},   // static solid, moving trigger
        {true, true, true, true, true},     // two moving triggers
    };
    for (const Case& c : cases) {
        g_events.clear();
        Engine local;
        auto add = [&](const char* name, bool trigger, bool moving, double z) {
            GameObject* o = local.createObject(name);
            o->transform().setPosition(Vec3(0, 0, z));
            auto* s = o->addComponent<SphereCollider>();
            s->isTrigger = trigger;
            s->moving = moving;
            o->addComponent<TriggerLog>(name);
        };
        add("A", c.triggerA, c.movingA, 0.0);
        add("B", c.triggerB, c.movingB, 0.6);
        local.runFrame(local.time().fixedDeltaTime);
        EXPECT_EQ(count("A enter B") == 1 && count("B enter A") == 1, c.reported)
            << c.triggerA << c.movingA << c.triggerB << c.movingB;
        EXPECT_EQ(PhysicsWorld::of(local).overlapCount(), c.reported ? 1u : 0u);
    }
}

TEST_F(PhysicsTriggerTest, TouchingIsNotOverlapping) {
    sphere("Coin", Vec3(0, 0, 0), 0.5, true, false);
    sphere("Probe", Vec3(0, 0, 1.01), 0.5, false, true);
    step();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(PhysicsTriggerTest, TheMoverCapsuleReportsToBothObjects) {
    GameObject* hero = engine.createObject("Hero");
    hero->setTag("Player");
    auto* mover = hero->addComponent<CharacterMover>();
    mover->setHeight(4);
    mover->setCenter(Vec3(0, 2, 0));
    Collider* seenByCoin = nullptr;
    Collider* seenByHero = nullptr;
    auto* heroLog = hero->addComponent<TriggerLog>("Hero");
    heroLog->onEnter = [&](TriggerLog&, Collider& other) { seenByHero = &other; };
    GameObject* coin = sphere("Coin", Vec3(0, 1, 3), 0.5, true, false);
    coin->setTag("Coin");
    coin->getComponent<TriggerLog>()->onEnter = [&](TriggerLog&, Collider& other) { seenByCoin = &other; };
    step();
    EXPECT_TRUE(g_events.empty());
    mover->move(Vec3(0, 0, 2.5));
    step();
    EXPECT_EQ(count("Hero enter Coin"), 1);
    EXPECT_EQ(count("Coin enter Hero"), 1);
    ASSERT_NE(seenByHero, nullptr);
    EXPECT_EQ(seenByHero->gameObject().tag(), "Coin");
    EXPECT_EQ(seenByCoin, mover);
    EXPECT_EQ(seenByCoin->gameObject().tag(), "Player");
}

TEST_F(PhysicsTriggerTest, AFastMoverTouchesTheTriggersItPassedThrough) {
    GameObject* hero = engine.createObject("Hero");
    auto* mover = hero->addComponent<CharacterMover>();
    hero->addComponent<TriggerLog>("Hero");
    sphere("Passed", Vec3(0, 1, 3), 0.3, true, false);
    sphere("Skipped", Vec3(0, 1, 13), 0.3, true, false);
    sphere("Ahead", Vec3(0, 1, 30), 0.3, true, false);
    step();
    // One move of 6 units between two steps goes through "Passed".
    mover->move(Vec3(0, 0, 6));
    step();
    EXPECT_EQ(count("Hero enter Passed"), 1);
    EXPECT_EQ(count("Passed enter Hero"), 1);
    step();
    EXPECT_EQ(count("Hero stay Passed"), 1); // it is behind the hero now
    // Setting the position directly jumps over "Skipped" without touching it.
    hero->transform().setPosition(Vec3(0, 0, 20));
    step();
    EXPECT_EQ(count("Hero enter Skipped"), 0);
    EXPECT_EQ(count("Hero enter Ahead"), 0);
}

TEST_F(PhysicsTriggerTest, VolumesBelowTheMoverMoveWithIt) {
    GameObject* hero = engine.createObject("Hero");
    hero->addComponent<CharacterMover>();
    // A trigger on a child of the hero, not marked moving, reports a static solid obstacle.
    GameObject* clearer = engine.createObject("Clearer", hero);
    clearer->transform().setLocalPosition(Vec3(0, 1, 2));
    auto* box = clearer->addComponent<BoxCollider>();
    box->isTrigger = true;
    clearer->addComponent<TriggerLog>("Clearer");
    GameObject* crate = engine.createObject("Crate");
    crate->transform().setPosition(Vec3(0, 1, 10));
    crate->addComponent<BoxCollider>();
    crate->addComponent<TriggerLog>("Crate");
    step();
    EXPECT_EQ(PhysicsWorld::of(engine).movingCount(), 2u);
    EXPECT_TRUE(g_events.empty());
    hero->transform().setPosition(Vec3(0, 0, 7.5));
    step();
    EXPECT_EQ(count("Clearer enter Crate"), 1);
    EXPECT_EQ(count("Crate enter Clearer"), 1);
    // The hero's own volumes never report each other.
    EXPECT_EQ(count("Clearer enter Hero"), 0);
}

TEST_F(PhysicsTriggerTest, RemovingObjectsInsideCallbacksIsSafe) {
    GameObject* probe = sphere("Probe", Vec3(0, 0, 0), 1.0, false, true);
    int collected = 0;
    probe->getComponent<TriggerLog>()->onEnter = [&](TriggerLog& self, Collider& other) {
        ++collected;
        self.engine().destroy(&other.gameObject());
    };
    sphere("Coin1", Vec3(0, 0, 0.5), 0.3, true, false);
    sphere("Coin2", Vec3(0, 0, -0.5), 0.3, true, false);
    // Two physics steps in this frame: each coin is collected once, and neither coin hears
    // of the probe after its removal (no stay, nothing on the second step).
    engine.runFrame(engine.time().fixedDeltaTime * 2);
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(count("Probe stay Coin1"), 0);
    EXPECT_EQ(count("Coin1 stay Probe"), 0);
    // The probe (the older collider) hears first; once the coin is removed it hears nothing.
    EXPECT_EQ(count("Coin1 enter Probe"), 0);
    EXPECT_EQ(engine.find("Coin1"), nullptr);
    EXPECT_EQ(engine.find("Coin2"), nullptr);
    EXPECT_EQ(PhysicsWorld::of(engine).colliderCount(), 1u);
    // The probe removing itself stops every call to and about it.
    g_events.clear();
    probe->getComponent<TriggerLog>()->onEnter = [&](TriggerLog& self, Collider&) { self.engine().destroy(&self.gameObject()); };
    sphere("Coin3", Vec3(0, 0, 0.5), 0.3, true, false);
    sphere("Coin4", Vec3(0, 0, -0.5), 0.3, true, false);
    step(2);
    EXPECT_EQ(count("Probe enter Coin3") + count("Probe enter Coin4"), 1);
    EXPECT_EQ(count("Probe stay Coin3") + count("Probe stay Coin4"), 0);
    EXPECT_EQ(count("Coin3 enter Probe") + count("Coin4 enter Probe"), 0);
    EXPECT_EQ(engine.find("Probe"), nullptr);
}

TEST_F(PhysicsTriggerTest, HidingEndsTheOverlapAndShowingEntersAgain) {
    GameObject* coin = sphere("Coin", Vec3(0, 0, 0), 0.5, true, false);
    sphere("Probe", Vec3(0, 0, 0.5), 0.5, false, true);
    step(2);
    EXPECT_EQ(count("Probe stay Coin"), 2);
    coin->setActive(false);
    step(2);
    EXPECT_EQ(count("Probe stay Coin"), 2);
    EXPECT_EQ(PhysicsWorld::of(engine).overlapCount(), 0u);
    coin->setActive(true);
    step();
    EXPECT_EQ(count("Probe enter Coin"), 2);
    // Hiding from inside the callback: the stay of the same step is not sent.
    coin->getComponent<TriggerLog>()->onEnter = [](TriggerLog& self, Collider&) { self.gameObject().setActive(false); };
    coin->setActive(false);
    step();
    coin->setActive(true);
    g_events.clear();
    step(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Probe enter Coin", "Coin enter Probe"}));
}

TEST_F(PhysicsTriggerTest, StaticVolumesMovedByCodeAreFollowed) {
    // A coin pulled by code (as the magnet does) is not marked moving but follows.
    GameObject* coin = sphere("Coin", Vec3(0, 0, 20), 0.5, true, false);
    sphere("Probe", Vec3(0, 0, 0), 1.0, false, true);
    step();
    EXPECT_TRUE(g_events.empty());
    coin->transform().setPosition(Vec3(0, 0, 1.2));
    step();
    EXPECT_EQ(count("Probe enter Coin"), 1);
    // Shrinking it by scale (radius 0.5 * 0.25) takes it out of reach.
    coin->transform().setLocalScale(Vec3(0.25));
    step();
    const size_t before = g_events.size();
    step();
    EXPECT_EQ(g_events.size(), before);
}

} // namespace
