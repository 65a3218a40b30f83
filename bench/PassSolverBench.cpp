// The fairness solver over one stretch followed by every stretch, at the top speed of three
// hours, from the entries the pair test uses (on foot, mid-jump, with the boots, out of a
// flight): the test's cost is about this times the stretches and the speeds.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/run/Controller.h"
#include "game/run/Generation.h"
#include "game/run/PassSolver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The solid "Blocks" boxes of a stretch copy, in its own coordinates shifted by z.
void collectBlocks(engine::GameObject* root, engine::GameObject* o, double z, std::vector<game::SolidBox>& out) {
    // Only a tagged object adds boxes, but the recursion below runs either way, so a tagged box
    // under an untagged parent is still found.
    if (o->compareTag("Blocks"))
        for (const auto& c : o->components())
            if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get())) {
                // The centre goes from the object's space to the world and back into the root's,
                // which cancels out the far-off place where the copy stands.
                const engine::Vec3 mid = root->transform().inverseTransformPoint(o->transform().transformPoint(box->center));
                const engine::Vec3 shift(0.0, 0.0, z);
                out.push_back({o->name(), mid - box->size * 0.5 + shift, mid + box->size * 0.5 + shift});
            }
    for (engine::Transform* child : o->transform().children()) collectBlocks(root, &child->gameObject(), z, out);
}

void BM_PassSolverOneStretchThenEvery(benchmark::State& state) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    auto eng = std::make_unique<engine::Engine>();
    game::GameSettings settings;
    game::registerGame(*eng, settings);
    eng->loadSceneNow("main");
    game::Controller* hero = eng->componentsOfType<game::Controller>().at(0);
    game::Generation* g = eng->componentsOfType<game::Generation>().at(0);
    auto* mover = hero->gameObject().getComponent<engine::CharacterMover>();
    // The solver takes its timing from the hero and mover of the loaded scene, so a change to
    // their values also changes the work measured here.
    const game::PassSolver solver(
        game::HeroTiming::of(*hero, mover->radius(), mover->height(), game::Controller::kRollCapsuleHeight));
    const double len = g->obstracleLength;
    std::vector<std::vector<game::SolidBox>> first, second;
    // Each stretch is created once, 300 apart from z 20000, and read twice before it is destroyed:
    // at 0 as the stretch entered first and at len as the one after it. Index i therefore means
    // the same stretch in both lists.
    for (size_t i = 0; i < g->obstraclePrefs.size(); ++i) {
        engine::GameObject* s = eng->instantiate(g->obstraclePrefs[i], engine::Vec3(0.0, 0.0, 20000.0 + 300.0 * double(i)),
                                                 engine::identityQuat());
        first.emplace_back();
        second.emplace_back();
        collectBlocks(s, s, 0.0, first.back());
        collectBlocks(s, s, len, second.back());
        eng->destroy(s);
    }
    const double speed = game::Controller::speedAfter(3.0 * 3600.0, hero->speedAddDistance);
    std::vector<game::PassEntry> entries;
    // The distance covered in two frames, the unit in which bootsFrames is counted below.
    const double step = 2.0 * speed * solver.timing().frame;
    for (int lane = 0; lane < 3; ++lane) {
        // Two runners that differ only in graceSpent, so both states of it are solved.
        entries.push_back(game::PassEntry::running(lane, -5.0));
        entries.push_back(game::PassEntry::running(lane, -5.0));
        entries.back().graceSpent = true;
        // Boots running out at 5, 35, 65 and so on, through both stretches. The count is the
        // distance from the start at -5 divided by step, rounded to nearest: with a step of 2, z =
        // 35 gives 40 / 2 = 20.
        for (double z = 5.0; z < 2.0 * len; z += 30.0) {
            entries.push_back(game::PassEntry::running(lane, -5.0, true));
            entries.back().bootsFrames = static_cast<int>((z + 5.0) / step + 0.5);
        }
        for (int before = 6; before <= 36; before += 6)
            entries.push_back(game::PassEntry::midJump(lane, -5.0, before, speed, solver.timing().frame));
        for (int used = 0; used < 2; ++used) entries.push_back(game::PassEntry::running(lane, -5.0, true, used));
        // Flights end every 5 units along the first stretch only, once for each end velocity, so
        // this pair of loops grows with len.
        for (double z = 0.0; z < len; z += 5.0)
            for (double vy : solver.flightEndVelocities())
                entries.push_back(game::PassEntry::afterFlight(lane, z, game::Controller::kFlightCeiling, vy));
    }
    // The modulo keeps the argument in range: with three stretches, argument 4 picks index 1. It
    // needs at least one stretch, since a remainder by zero is undefined.
    const size_t a = static_cast<size_t>(state.range(0)) % first.size();
    for (auto _ : state) {
        // One iteration solves a single first stretch against all the following ones; the last
        // argument lies 2 units beyond twice the stretch length.
        const auto results = solver.solveAfter(first[a], second, entries, speed, 2.0 * len + 2.0);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["pairs"] = static_cast<double>(second.size());
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_PassSolverOneStretchThenEvery)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
