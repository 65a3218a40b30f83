// The shop's frame logic in the real "menu" scene: the Shops step alone for each category, and
// a whole menu frame with the shop open.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/menu/Shops.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
    if (o->name() == name) return o;
    for (engine::Transform* c : o->transform().children())
        if (engine::GameObject* f = findBelow(&c->gameObject(), name)) return f;
    return nullptr;
}

void frame(engine::Engine& eng) {
    eng.input().beginFrame();
    eng.runFrame(1.0 / 60.0);
}

// The menu with its shop window open on the category of `category` (0..4, 0: none).
std::unique_ptr<engine::Engine> openShop(int category, game::Shops*& shops) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    auto eng = std::make_unique<engine::Engine>();
    game::registerGame(*eng, game::GameSettings{});
    eng->loadSceneNow("menu");
    frame(*eng);
    for (engine::GameObject* root : eng->roots())
        if (engine::GameObject* w = findBelow(root, "ShopWindow")) w->setActive(true);
    shops = eng->componentsOfType<game::Shops>().at(0);
    switch (category) {
    case 1: shops->charButton(); break;
    case 2: shops->capButton(); break;
    case 3: shops->knifButton(); break;
    case 4: shops->otherButton(); break;
    default: break;
    }
    frame(*eng);
    return eng;
}

const char* const kCategoryNames[] = {"no category", "characters", "caps", "knives", "other items"};

// The Shops per-frame step alone (the preview with its saved-data reads).
void BM_ShopsStep(benchmark::State& state) {
    game::Shops* shops = nullptr;
    auto eng = openShop(static_cast<int>(state.range(0)), shops);
    for (auto _ : state) shops->onUpdate();
    state.SetLabel(kCategoryNames[state.range(0)]);
}
BENCHMARK(BM_ShopsStep)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A whole frame of the menu scene with the shop open (shop, window, turntable, animation).
void BM_ShopMenuFrame(benchmark::State& state) {
    game::Shops* shops = nullptr;
    auto eng = openShop(static_cast<int>(state.range(0)), shops);
    for (auto _ : state) frame(*eng);
    state.SetLabel(kCategoryNames[state.range(0)]);
}
BENCHMARK(BM_ShopMenuFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
