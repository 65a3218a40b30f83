// The shop window in the real "menu" scene: hidden at first, opened by showing it, driven by
// its buttons and keys, closed by its close button and by Escape; and the run's hero dressed
// as chosen.
#include "OutfitTestSupport.h"

#include "RunSceneFixture.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"
#include "tests/engine/PrefTestDir.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/Game.h"
#include "game/scenes/ShopWindowDriver.h"

#include <fmt/format.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

using namespace game;
using outfittest::shownPieces;
using Set = std::set<std::string>;

namespace {

// Depth-first search that tests the object itself before its children and returns the first match,
// or null. It does not look at the active flag, which is why it can find the shop window while
// that is hidden.
engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
    if (o->name() == name) return o;
    for (engine::Transform* c : o->transform().children())
        if (engine::GameObject* f = findBelow(&c->gameObject(), name)) return f;
    return nullptr;
}

class ShopWindowTest : public outfittest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerGame(eng, GameSettings{});
        eng.loadSceneNow("menu");
        for (engine::GameObject* root : eng.roots())
            if (!window) window = findBelow(root, "ShopWindow");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use window
        // without a null check.
        ASSERT_NE(window, nullptr);
        // Read before the first frame, so it tells how the scene was built and not what an update
        // did afterwards.
        hiddenWhenBuilt = !window->activeSelf();
        frame();
        shops = eng.componentsOfType<Shops>().at(0);
        standOutfit = findHeroOutfit(&shops->gameObject());
    }
    void open() {
        window->setActive(true);
        frame();
    }
    void press(const std::string& button) {
        // A failed ASSERT returns from this helper alone: the frame below is skipped, but the
        // calling test goes on.
        ASSERT_TRUE(engine::Ui::pressButton(eng, button)) << button;
        frame();
    }
    void key(engine::Key k) {
        // Down and up get a frame each, so that the same key pressed twice in a row counts as two
        // presses, as with Up in the tab steps.
        frame([k](engine::Input& in) { in.keyDown(k); });
        frame([k](engine::Input& in) { in.keyUp(k); });
    }
    std::string text(const std::string& name) { return engine::Ui::textOf(eng, name); }
    engine::Vec3 cameraAt() { return engine::Camera::main(eng)->transform().position(); }

    engine::GameObject* window = nullptr;
    bool hiddenWhenBuilt = false;
    Shops* shops = nullptr;
    HeroOutfit standOutfit;
};

TEST_F(ShopWindowTest, StartsHiddenAndClosedAndOpensWhenShown) {
    EXPECT_TRUE(hiddenWhenBuilt);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(Shops::store);
    EXPECT_EQ(shops->gameObject().getComponent<AnimationManager>() != nullptr, true);
    const engine::Vec3 menuCamera = cameraAt();
    open();
    EXPECT_TRUE(Shops::store);
    EXPECT_NE(cameraAt(), menuCamera);
    // Never on an empty panel: the first time on the heroes.
    EXPECT_EQ(shops->category(), Shops::Category::Characters);
    EXPECT_EQ(text("ShopNameText"), "Kelso");
    // Closing by the window's own button hides it and gives the menu its camera back.
    press("ShopClose");
    EXPECT_FALSE(Shops::store);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(cameraAt(), menuCamera);
}

TEST_F(ShopWindowTest, TheShopCameraFramesTheStandWhereverItStands) {
    const engine::Vec3 stand(4.0, 0.5, 2.0);
    // The stand is moved off its place so that a camera position fixed in the scene would fail.
    // The checks below use the offset from the stand.
    shops->transform().setPosition(stand);
    open();
    const engine::Vec3 at = cameraAt() - stand;
    // Level with the hero's middle, in front of it, looking down a little towards it.
    EXPECT_NEAR(at.x, 0.0, 1e-9);
    EXPECT_GT(at.y, 1.0);
    EXPECT_LT(at.y, 4.0);
    EXPECT_LT(at.z, -5.0);
    const engine::Vec3 look = engine::Camera::main(eng)->transform().forward();
    EXPECT_GT(look.z, 0.9);
    EXPECT_LT(look.y, 0.0);
}

TEST_F(ShopWindowTest, ButtonsAndKeysStepBuyAndSelect) {
    setInt(keys::Coins, 50000);
    setInt(keys::mLamp, 1);
    open();
    EXPECT_EQ(text("ShopCoinsText"), "50000");
    EXPECT_EQ(text("ShopLampsText"), "1");
    press("ShopKnives");
    EXPECT_EQ(text("ShopNameText"), "Whinger 1");
    EXPECT_EQ(text("ShopPriceText"), "15 000");
    press("ShopRight");
    EXPECT_EQ(text("ShopNameText"), "Whinger 2");
    key(engine::Key::Right);
    EXPECT_EQ(text("ShopNameText"), "Whinger 3");
    // Left and right go through Whinger 2 and back to Whinger 3, whose piece is knife2 because the
    // piece names count from 0.
    key(engine::Key::Left);
    key(engine::Key::Right);
    EXPECT_EQ(shownPieces(standOutfit).count("knife2"), 1u);
    EXPECT_TRUE(findBelow(window, "ShopBuy")->activeSelf());
    EXPECT_FALSE(findBelow(window, "ShopSelect")->activeSelf());
    // Enter buys what is shown; the balance and the lamps follow in the window.
    key(engine::Key::Enter);
    EXPECT_EQ(getInt(keys::Knife3), 1);
    // 50000 - 45000 leaves 5000, and the third knife brings 5 lamps on top of the 1 saved.
    EXPECT_EQ(text("ShopCoinsText"), "5000");
    EXPECT_EQ(text("ShopLampsText"), "6");
    EXPECT_FALSE(findBelow(window, "ShopBuy")->activeSelf());
    EXPECT_TRUE(findBelow(window, "ShopSelect")->activeSelf());
    // Enter now selects it; the select button is the same as a press.
    key(engine::Key::Enter);
    EXPECT_EQ(getInt(keys::Whinger), 3);
    press("ShopLeft");
    // Not owned: the select button is hidden and cannot be pressed.
    EXPECT_FALSE(engine::Ui::pressButton(eng, "ShopSelect"));
    frame();
    EXPECT_EQ(getInt(keys::Whinger), 3);
    // Down and up step through the tabs.
    key(engine::Key::Down);
    EXPECT_EQ(text("ShopNameText"), "Gold clock");
    // From the items one step up leads to the knives and a second one to the caps. A tab entered
    // by key starts at its first item too.
    key(engine::Key::Up);
    key(engine::Key::Up);
    EXPECT_EQ(text("ShopNameText"), "Helmet 1");
    press("ShopHeroes");
    EXPECT_EQ(text("ShopNameText"), "Kelso");
}

// Every saved whole number, by name.
std::map<std::string, int32_t> savedInts() {
    std::map<std::string, int32_t> out;
    for (const SavedKey* k : keys::all)
        if (k->type == SavedType::Int) out[k->name] = keys::getInt(*k);
    return out;
}

TEST_F(ShopWindowTest, TwoKeysInOneFrameActOnlyOnTheItemShown) {
    using engine::Key;
    struct Case {
        const char* what;
        std::vector<std::pair<const SavedKey*, int32_t>> saved;
        std::vector<const char*> buttons; // pressed one per frame to reach the state
        const char* shownBefore;
        std::vector<Key> chord;           // all down in one frame
        std::map<std::string, int32_t> changes;
    } cases[] = {
        {"Right+Enter on an owned clock (the rifle next is not owned)",
         {{&keys::Clock1, 1}, {&keys::Coins, 0}}, {"ShopItems"}, "Gold clock", {Key::Right, Key::Enter},
         {{"ClockStart", 1}}},
        {"Right+Enter on the fourth hero's rifle (the sunglasses are not for him)",
         {{&keys::Player, 4}, {&keys::Character4, 1}, {&keys::Ak471, 1}, {&keys::Coins, 0}}, {"ShopItems", "ShopRight"},
         "Premium gold AK-74", {Key::Right, Key::Enter}, {{"AkStart", 1}}},
        {"Down+Enter from the items to the heroes, the fourth hero previewed before",
         {{&keys::Clock1, 1}, {&keys::Coins, 0}}, {"ShopHeroes", "ShopRight", "ShopRight", "ShopRight", "ShopItems"},
         "Gold clock", {Key::Down, Key::Enter}, {{"ClockStart", 1}}},
        {"Up+Enter from the items to the knives, an owned knife previewed before",
         {{&keys::Knife2, 1}, {&keys::Coins, 250000}, {&keys::mLamp, 2}}, {"ShopKnives", "ShopRight", "ShopItems"},
         "Gold clock", {Key::Up, Key::Enter}, {{"Clock1", 1}, {"ClockStart", 1}, {"Coins", 50000}}},
        {"Down+Enter from the knives to the items, an owned hero previewed before",
         {{&keys::Character2, 1}, {&keys::Coins, 200000}}, {"ShopHeroes", "ShopRight", "ShopKnives"},
         "Whinger 1", {Key::Down, Key::Enter}, {{"Knife1", 1}, {"Coins", 185000}, {"mLamp", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (window->activeSelf()) press("ShopClose");
        engine::PreferenceStore::instance().deleteAll();
        setInt(keys::Characters, 0);
        setInt(keys::Cap, 0);
        setInt(keys::Character1, 1);
        setInt(keys::Cap1, 1);
        for (const auto& [key, value] : c.saved) setInt(*key, value);
        // As the player opens it: from the menu's button, which hides the main panel.
        press("ShopButton");
        for (const char* b : c.buttons) press(b);
        frames(2);
        ASSERT_EQ(text("ShopNameText"), c.shownBefore);
        const std::map<std::string, int32_t> before = savedInts();
        frame([&](engine::Input& in) { for (Key k : c.chord) in.keyDown(k); });
        frame([&](engine::Input& in) { for (Key k : c.chord) in.keyUp(k); });
        frame();
        EXPECT_EQ(text("ShopNameText"), c.shownBefore) << "one thing per frame: the press, not the step";
        std::map<std::string, int32_t> changed;
        for (const auto& [name, value] : savedInts())
            if (before.at(name) != value) changed[name] = value;
        EXPECT_EQ(changed, c.changes);
    }
}

TEST_F(ShopWindowTest, AWornBadgeMarksThePreviewedHeroCapOrKnifeThePlayerWears) {
    // Saved choices count from 1, so hero 3 is index 2 and knife 2 is index 1. No cap is saved,
    // which counts as wearing the first one.
    setInt(keys::Player, 3);
    setInt(keys::Whinger, 2);
    open();
    const engine::GameObject* badge = findBelow(window, "ShopWorn");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->activeSelf()); // no category
    const struct {
        const char* tab;
        int rights;
        bool worn;
    } cases[] = {{"ShopHeroes", 0, false}, {"ShopHeroes", 2, true}, {"ShopHeroes", 3, false},
                 {"ShopCaps", 0, true},    {"ShopCaps", 1, false},  {"ShopKnives", 0, false},
                 {"ShopKnives", 1, true},  {"ShopItems", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " +" + std::to_string(c.rights));
        // The tab button goes back to the first item, so rights counts from index 0 even when the
        // same tab comes up again.
        press(c.tab);
        for (int i = 0; i < c.rights; ++i) press("ShopRight");
        EXPECT_EQ(badge->activeSelf(), c.worn);
    }
}

TEST_F(ShopWindowTest, EscapeClosesTheWindowAndTheStandWearsTheChoiceAgain) {
    setInt(keys::Player, 2);
    setInt(keys::Whinger, 4);
    open();
    press("ShopHeroes");
    // Two steps from Kelso lead to Tovo, piece hero2. The saved hero is hero1, so the dressing
    // after the close can be told apart from this preview.
    press("ShopRight");
    press("ShopRight");
    EXPECT_EQ(shownPieces(standOutfit).count("hero2"), 1u);
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    EXPECT_FALSE(Shops::store);
    EXPECT_FALSE(window->activeSelf());
    // Saved hero 2 is hero1 with its own bear, jacket and belt, saved knife 4 is knife3, and with
    // no saved cap cap0 is worn. In ShopsTest, where there is no window, the stand keeps the last
    // preview after a close.
    EXPECT_EQ(shownPieces(standOutfit), Set({"hero1", "cap0", "bear", "jacket1", "belt0", "knife3"}));
    // Shown again, it opens where it was.
    open();
    EXPECT_TRUE(Shops::store);
    // Both the category and the index outlast the close: Tovo is the hero previewed before Escape,
    // not the saved one.
    EXPECT_EQ(text("ShopNameText"), "Tovo");
}

TEST_F(ShopWindowTest, TheWindowOpensOnTheTabUsedLastEvenAfterTheMenuIsLoadedAgain) {
    const struct {
        const char* tab;
        Shops::Category category;
        const char* first;
    } cases[] = {{"ShopKnives", Shops::Category::Knives, "Whinger 1"},
                 {"ShopItems", Shops::Category::Other, "Gold clock"},
                 {"ShopCaps", Shops::Category::Caps, "Helmet 1"},
                 {"ShopHeroes", Shops::Category::Characters, "Kelso"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        open();
        press(c.tab);
        press("ShopRight");
        press("ShopClose");
        // A fresh menu (after a run) starts with no category; the window opens on the tab.
        eng.loadSceneNow("menu");
        window = nullptr;
        for (engine::GameObject* root : eng.roots())
            if (!window) window = findBelow(root, "ShopWindow");
        ASSERT_NE(window, nullptr);
        frame();
        shops = eng.componentsOfType<Shops>().at(0);
        EXPECT_EQ(shops->category(), Shops::Category::None);
        open();
        frame();
        EXPECT_EQ(shops->category(), c.category);
        EXPECT_EQ(text("ShopNameText"), c.first);
    }
}

// Shows the shop window of a freshly built menu in `e` for a few frames, presses the tab
// `press` when one is given, and closes the window; gives the tab it opened on and the name of
// the item it showed then.
std::pair<Shops::Category, std::string> openFreshMenuShop(engine::Engine& e, const char* press = nullptr) {
    const double dt = 1.0 / 60.0;
    e.loadSceneNow("menu");
    engine::GameObject* w = nullptr;
    for (engine::GameObject* root : e.roots())
        if (!w) w = findBelow(root, "ShopWindow");
    if (!w) return {Shops::Category::None, "no shop window"};
    e.runFrame(dt);
    w->setActive(true);
    e.runFrame(dt);
    e.runFrame(dt);
    const std::pair<Shops::Category, std::string> opened{e.componentsOfType<Shops>().at(0)->category(),
                                                         engine::Ui::textOf(e, "ShopNameText")};
    if (press) {
        EXPECT_TRUE(engine::Ui::pressButton(e, press)) << press;
        e.runFrame(dt);
    }
    EXPECT_TRUE(engine::Ui::pressButton(e, "ShopClose"));
    e.runFrame(dt);
    return opened;
}

TEST_F(ShopWindowTest, TheTabUsedLastSurvivesARestart) {
    preftest::TempDir dir;
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    store.close();
    store.open(dir.path());
    const struct {
        const char* tab;
        Shops::Category category;
        int32_t saved;
        const char* first;
    } cases[] = {{"ShopItems", Shops::Category::Other, 3, "Gold clock"},
                 {"ShopCaps", Shops::Category::Caps, 1, "Helmet 1"},
                 {"ShopKnives", Shops::Category::Knives, 2, "Whinger 1"},
                 {"ShopHeroes", Shops::Category::Characters, 0, "Kelso"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        {
            // One launch: the player opens the shop and picks a tab.
            engine::Engine first;
            registerGame(first, GameSettings{});
            openFreshMenuShop(first, c.tab);
        }
        // The game quits (the store is written out) and starts again on the same folder.
        store.close();
        EXPECT_FALSE(keys::has(keys::ShopTab)) << "the closed store holds nothing";
        store.open(dir.path());
        EXPECT_EQ(keys::getInt(keys::ShopTab), c.saved);
        engine::Engine again;
        registerGame(again, GameSettings{});
        const auto [open, name] = openFreshMenuShop(again);
        EXPECT_EQ(open, c.category);
        EXPECT_EQ(name, c.first);
    }
    store.close();
}

TEST_F(ShopWindowTest, ASavedTabThatIsNoTabOpensTheHeroesAndIsWrittenOver) {
    const std::string name = [] {
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::ShopTab, 0);
        return engine::PreferenceStore::instance().keys().at(0);
    }();
    const struct {
        const char* what;
        std::function<void()> save;
    } cases[] = {
        {"one below the first tab", [] { keys::setInt(keys::ShopTab, -1); }},
        {"one past the last tab", [] { keys::setInt(keys::ShopTab, 4); }},
        {"far out", [] { keys::setInt(keys::ShopTab, INT32_MIN); }},
        {"a fraction", [] { ProtectedPrefs::SetString(keys::ShopTab.name, "2.5"); }},
        {"a word", [] { ProtectedPrefs::SetString(keys::ShopTab.name, "knives"); }},
        {"an entry that does not decrypt", [&name] { engine::PreferenceStore::instance().write(name, "bm90IERFUw=="); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        c.save();
        ASSERT_TRUE(keys::has(keys::ShopTab));
        const auto [open, shown] = openFreshMenuShop(eng);
        EXPECT_EQ(open, Shops::Category::Characters);
        EXPECT_EQ(shown, "Kelso");
        EXPECT_EQ(ProtectedPrefs::GetInt(keys::ShopTab.name, -7), 0) << "the damaged value is replaced by the tab shown";
    }
    // Absent, the heroes too, and nothing is written until the player picks a tab.
    engine::PreferenceStore::instance().deleteAll();
    EXPECT_EQ(openFreshMenuShop(eng).first, Shops::Category::Characters);
    EXPECT_FALSE(keys::has(keys::ShopTab));
    // The last tab is a tab.
    keys::setInt(keys::ShopTab, 3);
    EXPECT_EQ(openFreshMenuShop(eng).first, Shops::Category::Other);
}

TEST_F(ShopWindowTest, AKnifesPriceSaysItsLampsAndBuyDimsWhenTheBalanceIsShort) {
    open();
    press("ShopKnives");
    engine::GameObject* note = findBelow(window, "ShopLampNoteText");
    engine::Image* buyFace = findBelow(window, "ShopBuy")->getComponent<engine::Image>();
    engine::Text* buyText = findBelow(window, "ShopBuyText")->getComponent<engine::Text>();
    ASSERT_NE(note, nullptr);
    // Bright while the balance pays.
    setInt(keys::Coins, 1000000);
    frame();
    const engine::Vec4f bright = buyFace->color;
    // Knife k (from 0) costs 15 000 (k + 1) and brings k + 3 lamps; 45 000 pays the third.
    setInt(keys::Coins, 45000);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) press("ShopRight");
        frame();
        EXPECT_TRUE(note->activeInHierarchy());
        EXPECT_EQ(text("ShopLampNoteText"), fmt::format("+{} lamps", k + 3));
        const bool affordable = k <= 2;
        EXPECT_EQ(buyFace->color == bright, affordable);
        if (!affordable) {
            EXPECT_LT(buyFace->color.x + buyFace->color.y + buyFace->color.z, bright.x + bright.y + bright.z);
            EXPECT_LT(buyText->color.w, 1.0f);
        } else {
            EXPECT_EQ(buyText->color.w, 1.0f);
        }
    }
    // A dimmed press still goes to the shop, which keeps the coins (too few for the fifth).
    press("ShopBuy");
    EXPECT_EQ(getInt(keys::Coins), 45000);
    EXPECT_EQ(getInt(keys::Knife5), 0);
    // Exactly the price: bright, and the press buys (the note goes with the buy button).
    setInt(keys::Coins, 75000);
    frame();
    EXPECT_TRUE(buyFace->color == bright);
    press("ShopBuy");
    frame();
    EXPECT_EQ(getInt(keys::Knife5), 1);
    EXPECT_EQ(getInt(keys::mLamp), 7);
    EXPECT_FALSE(note->activeInHierarchy());
    // One coin short of a hero dims the button too; other tabs show no lamp note.
    press("ShopHeroes");
    press("ShopRight");
    setInt(keys::Coins, 169999);
    frame();
    EXPECT_FALSE(note->activeInHierarchy());
    EXPECT_FALSE(buyFace->color == bright);
    setInt(keys::Coins, 170000);
    frame();
    EXPECT_TRUE(buyFace->color == bright);
}

class RunOutfitTest : public runtest::RunScene {};

TEST_F(RunOutfitTest, TheRunsHeroWearsTheSavedChoice) {
    keys::setInt(keys::Player, 4);
    keys::setInt(keys::Helmet, 2);
    keys::setInt(keys::Whinger, 5);
    keys::setInt(keys::ClockStart, 1);
    keys::setInt(keys::SpectatesStart, 1);
    load();
    frame();
    engine::GameObject* player = eng.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // SpectatesStart is set, yet no ocular piece is expected: this hero wears the mask, and the
    // shop does not offer him the sunglasses either.
    EXPECT_EQ(shownPieces(findHeroOutfit(player)),
              Set({"hero3", "cap1", "jacket0", "belt2", "mask", "knife4", "clock"}));
}

} // namespace
