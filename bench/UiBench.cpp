// The UI's per-frame work without a GPU: laying out a full run HUD into a draw list, laying
// out its texts, and hit-testing the pointer.
#include "engine/core/Engine.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Returns the object and not its RectTransform, so that a caller can add an Image or a text to it
// in the same expression.
GameObject* rect(Engine& e, const char* name, GameObject* parent, const Vec2& anchor, const Vec2& pos, const Vec2& size) {
    GameObject* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->setAnchored(anchor, pos, size);
    return o;
}

// Adds a text to an object.
void label(GameObject* o, std::string s) { o->addComponent<Text>()->text = std::move(s); }

// A HUD like the run's: top bar with coins, score, lamps and pause; four power-up gauges;
// a revive panel with a radial gauge; a hidden game-over panel with buttons.
void buildHud(Engine& e) {
    // The same 540 by 960 that the draw-list benchmark passes to build; the hit test's pointer is
    // the middle of it.
    e.input().setScreenSize(540, 960);
    GameObject* c = e.createObject("Canvas");
    c->addComponent<Canvas>();
    // One texture serves all eight gauge images, two for each of the four entries.
    auto tex = std::make_shared<Texture>("gauge", 128, 128);
    GameObject* bar = rect(e, "Top", c, Vec2(0.5, 1), Vec2(0, 0), Vec2(720, 110));
    bar->addComponent<Image>()->color = Vec4f(0, 0, 0, 0.4f);
    label(rect(e, "coine", bar, Vec2(0, 0.5), Vec2(100, 0), Vec2(240, 70)), "1234");
    label(rect(e, "distance", bar, Vec2(1, 0.5), Vec2(-130, 0), Vec2(330, 70)), "000001230");
    label(rect(e, "lamlCount", bar, Vec2(0, 0), Vec2(20, -60), Vec2(200, 60)), "3");
    GameObject* pause = rect(e, "Pause", bar, Vec2(1, 0.5), Vec2(-20, 0), Vec2(90, 90));
    pause->addComponent<Image>();
    pause->addComponent<Button>();
    GameObject* list = rect(e, "pwList", c, Vec2(0, 0), Vec2(20, 20), Vec2(680, 120));
    list->addComponent<LayoutGroup>()->spacing = 16;
    // The entries all get the same anchor and a zero offset, so their spacing is left to the
    // LayoutGroup: four widths of 120 and three gaps of 16 take 528 of the 680 available.
    for (int i = 0; i < 4; ++i) {
        GameObject* p = rect(e, "pwEntry", list, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(120, 120));
        Image* g = rect(e, "Icon", p, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(110, 110))->addComponent<Image>();
        g->sprite = Sprite::whole(tex);
        g->filled = true;
        // Fills of 0.2, 0.4, 0.6 and 0.8: each gauge is partly filled, none empty or full.
        g->setFillAmount(0.2 * (i + 1));
        rect(e, "Icon2", p, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(70, 70))->addComponent<Image>()->sprite = Sprite::whole(tex);
    }
    GameObject* save = rect(e, "SaveLifePanel", c, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(560, 520));
    save->addComponent<Image>();
    // Centred in a panel that is itself centred, which puts this button under the pointer of the
    // hit-test benchmark.
    GameObject* sb = rect(e, "saveButton", save, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(220, 220));
    Image* sl = sb->addComponent<Image>();
    sl->filled = true;
    sl->setFillAmount(0.6);
    sb->addComponent<Button>();
    label(rect(e, "Title", save, Vec2(0.5, 1), Vec2(0, -60), Vec2(520, 80)), "Save me?");
    GameObject* over = rect(e, "GameOverPanel", c, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(600, 800));
    for (const char* n : {"Restart", "Menu", "Video"}) {
        GameObject* b = rect(e, n, over, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(300, 90));
        b->addComponent<Image>();
        b->addComponent<Button>();
        label(rect(e, "Label", b, Vec2(0.5, 0.5), Vec2(0, 0), Vec2(300, 90)), n);
    }
    // The three buttons above share the panel's centre with saveButton. Left active, they would
    // compete with it in the hit test and add their images and labels to the draw list.
    over->setActive(false);
}

// The HUD is built once, outside the timing. The same list is rebuilt in each iteration, and the
// item count is read from the last build.
void BM_UiDrawListFullHud(benchmark::State& state) {
    Engine e;
    buildHud(e);
    UiDrawList list;
    for (auto _ : state) {
        list.build(e, 540, 960);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_UiDrawListFullHud)->Unit(benchmark::kMicrosecond);

// The pointer rests on the centre of the screen, where the revive panel's button lies over its
// panel, so the search has a button to find.
void BM_UiButtonAtFullHud(benchmark::State& state) {
    Engine e;
    buildHud(e);
    for (auto _ : state) benchmark::DoNotOptimize(Ui::buttonAt(e, Vec2(270, 480)));
}
BENCHMARK(BM_UiButtonAtFullHud)->Unit(benchmark::kMicrosecond);

// Decoding happens before the loop, so only the layout is timed. The fixed advances, 8 for a space
// and 14 for anything else, stand in for a font. On one line the sentence would be 54 * 14 + 13 *
// 8 = 860 wide, over twice the 400 given.
void BM_UiTextLayoutSentence(benchmark::State& state) {
    const auto text = TextLayout::decodeUtf8("DAY 5: Your bonus + 5000 Coin, come back tomorrow for the next gift");
    auto advance = [](uint32_t c) { return c == ' ' ? 8.0 : 14.0; };
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::layout(text, advance, 36.0, 28.0, Vec4(0, 0, 400, 200), TextAlign::Center, true));
}
BENCHMARK(BM_UiTextLayoutSentence)->Unit(benchmark::kMicrosecond);

} // namespace
