// Physics with a full street live: 1,500 static trigger spheres (coins) and 300 static solid
// boxes (floors, houses, obstacles), the hero's mover and its volumes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using engine::BoxCollider;
using engine::CharacterMover;
using engine::Engine;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::SphereCollider;
using engine::Vec3;

constexpr double kStreetLength = 600.0;

// A street of coins and boxes with the hero at its start, and four more moving volumes.
struct Street {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameObject* hero = nullptr;
    GameObject* pulled[2] = {nullptr, nullptr};

    Street() {
        engine::Log::setStderr(false);
        Engine& e = *engine;
        e.buildBatch([&] {
            for (int i = 0; i < 1500; ++i) {
                GameObject* coin = e.createObject("Coin");
                coin->setTag("Coin");
                coin->transform().setPosition(Vec3((i % 3 - 1) * 2.0, 1.0, (i / 3) * (kStreetLength / 500.0)));
                auto* s = coin->addComponent<SphereCollider>();
                s->isTrigger = true;
                s->radius = 0.5;
            }
            for (int i = 0; i < 300; ++i) {
                GameObject* box = e.createObject("Box");
                box->setTag("Blocks");
                // Alternating floor tiles, houses on both sides and obstacles in the lanes.
                const double z = (i / 3) * (kStreetLength / 100.0);
                const int kind = i % 3;
                box->transform().setPosition(kind == 0 ? Vec3(0, -0.5, z) : Vec3(kind == 1 ? -8.0 : 8.0, 4, z));
                box->addComponent<BoxCollider>()->size = kind == 0 ? Vec3(10, 1, 6) : Vec3(6, 8, 5);
            }
            hero = e.createObject("Hero");
            hero->setTag("Player");
            auto* m = hero->addComponent<CharacterMover>();
            m->setHeight(4);
            m->setCenter(Vec3(0, 2, 0));
            GameObject* magnet = e.createObject("Magnet", hero);
            auto* ms = magnet->addComponent<SphereCollider>();
            ms->isTrigger = true;
            ms->radius = 6;
            GameObject* clearer = e.createObject("Clearer", hero);
            clearer->transform().setLocalPosition(Vec3(0, 1, 2));
            auto* cb = clearer->addComponent<BoxCollider>();
            cb->isTrigger = true;
            cb->size = Vec3(2, 2, 2);
            for (auto*& p : pulled) {
                p = e.createObject("Pulled");
                p->setTag("Coin");
                auto* s = p->addComponent<SphereCollider>();
                s->isTrigger = true;
                s->moving = true;
            }
        });
        // Let the volumes enter the world and settle as they do after a few frames of play.
        for (int i = 0; i < 4; ++i) e.runFrame(e.time().fixedDeltaTime);
    }
    ~Street() { engine::Log::setStderr(true); }

    // Puts the hero and the pulled coins at a distance along the street.
    void place(double z) {
        hero->transform().setPosition(Vec3(0, 0.02, z));
        pulled[0]->transform().setPosition(Vec3(1, 1.5, z + 3));
        pulled[1]->transform().setPosition(Vec3(-1, 1.5, z + 5));
    }
};

// One physics step (trigger detection) with the 5 moving volumes moved, plus the hero's
// three short rays (right, left, front).
void BM_PhysicsStepWithRays(benchmark::State& state) {
    Street street;
    PhysicsWorld& world = PhysicsWorld::of(*street.engine);
    double z = 10;
    int hits = 0;
    for (auto _ : state) {
        z += 0.37;
        if (z > kStreetLength - 20) z = 10;
        street.place(z);
        const Vec3 from(0, 1, z);
        hits += engine::Physics::raycast(*street.engine, from, Vec3(1, 0, 0), 0.5);
        hits += engine::Physics::raycast(*street.engine, from, Vec3(-1, 0, 0), 0.5);
        hits += engine::Physics::raycast(*street.engine, from, Vec3(0, 0, 1), 0.5);
        world.physicsStep(0.02);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["overlaps"] = static_cast<double>(world.overlapCount());
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_PhysicsStepWithRays)->Unit(benchmark::kMicrosecond);

// One ray cast; the argument is its length (0.5: the hero's rays; 100: a long one).
void BM_Raycast(benchmark::State& state) {
    Street street;
    const double length = static_cast<double>(state.range(0));
    const double len = length < 1 ? 0.5 : length;
    double z = 10;
    int hits = 0;
    for (auto _ : state) {
        z += 0.37;
        if (z > kStreetLength - 120) z = 10;
        hits += engine::Physics::raycast(*street.engine, Vec3(0, 1, z), Vec3(0, 0, 1), len);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// Creating a street segment of 150 colliders (120 coins, 30 boxes) and removing it, with the
// whole street live: the objects, their entry into the physics world and their removal. The
// removal happens at the end of a frame, so each iteration also runs one frame of this
// street with no time passing: BM_StreetFrameAlone times that frame by itself, and the
// segment's own cost is the difference.
void BM_SegmentCreateRemove(benchmark::State& state) {
    Street street;
    Engine& e = *street.engine;
    const engine::Template segment = [](Engine& en) {
        GameObject* root = en.createObject("Segment");
        for (int i = 0; i < 150; ++i) {
            GameObject* o = en.createObject(i < 120 ? "Coin" : "Crate", root);
            o->transform().setLocalPosition(Vec3((i % 3 - 1) * 2.0, 1.0, i * 0.3));
            if (i < 120) {
                auto* s = o->addComponent<SphereCollider>();
                s->isTrigger = true;
            } else {
                o->addComponent<BoxCollider>()->size = Vec3(2, 2, 1);
            }
        }
        return root;
    };
    for (auto _ : state) {
        GameObject* root = e.instantiate(segment, Vec3(0, 0, 300), engine::identityQuat());
        // A query brings the new volumes into Bullet.
        benchmark::DoNotOptimize(engine::Physics::raycast(e, Vec3(0, 1, 290), Vec3(0, 0, 1), 0.5));
        e.destroy(root);
        e.runFrame(0.0);
    }
}
BENCHMARK(BM_SegmentCreateRemove)->Unit(benchmark::kMicrosecond);

// The frame of BM_SegmentCreateRemove without the segment: a frame with no time passing on
// the live street, and the same query.
void BM_StreetFrameAlone(benchmark::State& state) {
    Street street;
    Engine& e = *street.engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics::raycast(e, Vec3(0, 1, 290), Vec3(0, 0, 1), 0.5));
        e.runFrame(0.0);
    }
}
BENCHMARK(BM_StreetFrameAlone)->Unit(benchmark::kMicrosecond);

} // namespace
