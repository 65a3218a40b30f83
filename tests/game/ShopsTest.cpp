// The shop on a stand hero: first start, the preview of each category with its clamping, the
// catalogue's labels and buttons, purchases with their prices, lamps and worn flags,
// selections, and Escape's close with its flush.
#include "OutfitTestSupport.h"

#include "../engine/PrefTestDir.h"
#include "engine/ui/Text.h"
#include "game/art/HeroClips.h"
#include "game/run/AnimationManager.h"

using namespace game;
using outfittest::shownPieces;
using Set = std::set<std::string>;

namespace {

// Each test gets its own rig and shop, but the saved values live in the one PreferenceStore
// instance, so loops that replay a scenario call freshSave between cases. Button methods act at
// once on saved data and on the item index. Labels, previewed pieces, button visibility and index
// clamping follow only when a frame runs, which is why the helpers end in frame().
class ShopsTest : public outfittest::EngineTest {
protected:
    // No frame runs in here, so the shop is given its outfit, labels and buttons before its first
    // start. A test can therefore still write saved data beforehand and watch what that start does
    // with it.
    void SetUp() override {
        EngineTest::SetUp();
        rig = buildHeroRig(eng, heroLooks(), "Stand");
        addHeroAnimation(rig, "");
        anim = rig->addComponent<AnimationManager>();
        anim->isMenu = true;
        anim->idleAnimation = AnimationSet{findHeroClip(heroClip::idle), 1.0f};
        anim->idleAnimation2 = AnimationSet{findHeroClip(heroClip::idle2), 1.0f};
        anim->selectAnimation = AnimationSet{findHeroClip(heroClip::select), 1.0f};
        outfit = findHeroOutfit(rig);
        shop = rig->addComponent<Shops>();
        shop->setRig(outfit);
        shop->clothName = text("Name", "name?");
        shop->Price = text("Price", "price?");
        shop->SelectButtonText = text("SelectText", "select?");
        shop->buyBtn = eng.createObject("Buy");
        shop->selectBtn = eng.createObject("Select");
    }
    // The initial text is a marker no catalogue item uses, so a test can tell a label the shop
    // never wrote from one it did.
    engine::Text* text(const char* name, const char* initial) {
        auto* t = eng.createObject(name)->addComponent<engine::Text>();
        t->text = initial;
        return t;
    }
    // Starts the shop (first frame), opens it and a category, and runs the preview frame.
    void openCategory(void (Shops::*button)()) {
        // The shop's start belongs to its first frame, so on later calls this is just an ordinary
        // frame. Only the last frame below brings the opened category into the labels and the
        // preview.
        frame();
        shop->OpenStore();
        (shop->*button)();
        frame();
    }
    // Presses one of the shop's buttons.
    void press(void (Shops::*button)()) { (shop->*button)(); }
    // All n steps are taken before the single frame, and the arrow itself has no bound, so a large
    // n overshoots and is clamped once. With n = 0 this is simply one more frame, which lets case
    // tables use index 0 without a special case.
    void right(int n) {
        for (int i = 0; i < n; ++i) shop->rArrow();
        frame();
    }
    // Saved data as right after the shop's first start.
    static void freshSave() {
        // A shop that has already started does not write its first-owned keys again, so after the
        // wipe they have to be put back by hand. Everything else, coins, lamps and the worn hero
        // included, is gone and reads as 0, so callers set those after this call.
        engine::PreferenceStore::instance().deleteAll();
        setInt(keys::Characters, 0);
        setInt(keys::Cap, 0);
        setInt(keys::Character1, 1);
        setInt(keys::Cap1, 1);
    }
    std::string name() const { return shop->clothName->text; }
    std::string price() const { return shop->Price->text; }
    bool buyShown() const { return shop->buyBtn->activeSelf(); }
    bool selectShown() const { return shop->selectBtn->activeSelf(); }
    // The current state is held as a pointer to a member function, so this compares which state is
    // set and not how far the clip has played. Tests put the state back to Idle before a press so
    // that a true result can only come from that press.
    bool selecting() const { return anim->animationState == &AnimationManager::Select; }

    engine::GameObject* rig = nullptr;
    AnimationManager* anim = nullptr;
    Shops* shop = nullptr;
    HeroOutfit outfit;
};

TEST_F(ShopsTest, FirstStartOwnsTheFirstHeroAndCapAndLaterStartsWriteNothing) {
    frame();
    EXPECT_TRUE(keys::has(keys::Characters));
    EXPECT_EQ(getInt(keys::Characters), 0);
    EXPECT_TRUE(keys::has(keys::Cap));
    EXPECT_EQ(getInt(keys::Cap), 0);
    EXPECT_EQ(getInt(keys::Character1), 1);
    EXPECT_EQ(getInt(keys::Cap1), 1);
    // Absence is checked with has() because getInt gives 0 both for a missing key and for a stored
    // 0. Player is in the list too: the first start grants the first hero without recording it as
    // the chosen one.
    for (const SavedKey* k : {&keys::Character2, &keys::Character3, &keys::Character4, &keys::Cap2, &keys::Cap3,
                              &keys::Cap4, &keys::Knife1, &keys::Clock1, &keys::Player})
        EXPECT_FALSE(keys::has(*k)) << k->name;
    EXPECT_FALSE(Shops::store);

    // A second shop start with the marker present leaves the saved data alone.
    engine::PreferenceStore::instance().deleteAll();
    // Only Characters is restored, and both Character1 and Cap1 must stay absent below, so this
    // one key is enough to make a start count as a later one.
    setInt(keys::Characters, 0);
    // The existing component has already had its start, so a second one is added to the same rig
    // to get another start in the next frame.
    rig->addComponent<Shops>()->setRig(outfit);
    frame();
    EXPECT_FALSE(keys::has(keys::Character1));
    EXPECT_FALSE(keys::has(keys::Cap1));
}

// The four categories: every item's name and price label, and the clamping at both ends.
struct CategoryCase {
    const char* label;
    void (Shops::*button)();
    std::vector<std::pair<std::string, std::string>> items; // name label, price label
    std::vector<std::string> shownAt;                       // the piece previewed at each index
};

TEST_F(ShopsTest, CategoriesStartAtTheFirstItemAndArrowsClampAtBothEnds) {
    // Price labels are compared as text, with a space between groups of three digits. The first
    // hero has an empty label because it has no price, while the first cap does show one although
    // it is owned from the start.
    const std::vector<CategoryCase> cases = {
        {"characters", &Shops::charButton,
         {{"Kelso", ""}, {"Benu", "170 000"}, {"Tovo", "1 250 000"}, {"Darvik'", "600 000"}},
         {"hero0", "hero1", "hero2", "hero3"}},
        {"caps", &Shops::capButton,
         {{"Helmet 1", "35 000"}, {"Helmet 2", "70 000"}, {"Helmet 3", "105 000"}, {"Helmet 4", "140 000"}},
         {"cap0", "cap1", "cap2", "cap3"}},
        {"knives", &Shops::knifButton,
         {{"Whinger 1", "15 000"}, {"Whinger 2", "30 000"}, {"Whinger 3", "45 000"}, {"Whinger 4", "60 000"},
          {"Whinger 5", "75 000"}},
         {"knife0", "knife1", "knife2", "knife3", "knife4"}},
        {"other items", &Shops::otherButton,
         {{"Gold clock", "200 000"}, {"Premium gold AK-74", "1 500 000"}, {"Gold sunglasses", "350 000"}},
         {"clock", "ak47", "ocular"}},
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.label);
        openCategory(c.button);
        // The cast to int keeps comparisons with currentItem signed, which matters because the
        // index is expected to go below zero further down.
        const int last = static_cast<int>(c.items.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(name(), c.items[i].first);
            EXPECT_EQ(price(), c.items[i].second);
            EXPECT_EQ(shop->currentItem(), i);
            // Only this category's pieces are counted, not the whole set, because the stand also
            // shows a hero and a cap while knives or other items are browsed.
            EXPECT_EQ(shownPieces(outfit).count(c.shownAt[i]), 1u);
            for (int j = 0; j <= last; ++j)
                if (j != i) {
                    EXPECT_EQ(shownPieces(outfit).count(c.shownAt[j]), 0u) << c.shownAt[j];
                }
            // The loop stops exactly on the last item, so the overshoot below starts from a known
            // index.
            if (i < last) right(1);
        }
        // Past the last item: no bound check in the arrow, the next frame brings it back.
        shop->rArrow();
        shop->rArrow();
        // For the five knives last is 4, so two presses give 6 and the next frame brings the index
        // back to 4.
        EXPECT_EQ(shop->currentItem(), last + 2);
        frame();
        EXPECT_EQ(shop->currentItem(), last);
        EXPECT_EQ(name(), c.items[last].first);
        // The category button goes back to the first item; left of it stays there.
        press(c.button);
        shop->lArrow();
        shop->lArrow();
        // The raw index really is negative until a frame runs, so code that uses it between frames
        // must not take it for a valid position.
        EXPECT_EQ(shop->currentItem(), -2);
        frame();
        EXPECT_EQ(shop->currentItem(), 0);
        EXPECT_EQ(name(), c.items[0].first);
        EXPECT_EQ(price(), c.items[0].second);
    }
}

// Buy or select button by ownership, for the first-owned items and a bought one.
TEST_F(ShopsTest, OwnedItemsShowTheSelectButtonOthersTheBuyButton) {
    struct Case {
        const char* label;
        void (Shops::*button)();
        int index;
        const SavedKey* ownedBefore; // made owned before the frame (null: first-start keys only)
        bool select;
    };
    const Case cases[] = {
        {"first hero", &Shops::charButton, 0, nullptr, true},
        {"second hero", &Shops::charButton, 1, nullptr, false},
        {"second hero owned", &Shops::charButton, 1, &keys::Character2, true},
        {"first cap", &Shops::capButton, 0, nullptr, true},
        {"fourth cap", &Shops::capButton, 3, nullptr, false},
        {"first knife", &Shops::knifButton, 0, nullptr, false},
        {"fifth knife owned", &Shops::knifButton, 4, &keys::Knife5, true},
        {"rifle owned", &Shops::otherButton, 1, &keys::Ak471, true},
        {"sunglasses", &Shops::otherButton, 2, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        freshSave();
        // Ownership is set before the category is opened, so the frames that choose between the
        // two buttons already read it.
        if (c.ownedBefore) setInt(*c.ownedBefore, 1);
        openCategory(c.button);
        right(c.index);
        // Both buttons are checked, since exactly one of them may be visible: an owned item hides
        // the buy button and any other hides the select button.
        EXPECT_EQ(selectShown(), c.select);
        EXPECT_EQ(buyShown(), !c.select);
    }
}

TEST_F(ShopsTest, TheFourthHeroStopsTheOtherItemsAtTheRifle) {
    setInt(keys::Coins, 5000000);
    for (int player : {3, 4}) {
        SCOPED_TRACE(player);
        // Player holds the hero's index plus one, so 4 is the fourth hero and 3 serves as the
        // ordinary case.
        setInt(keys::Player, player);
        openCategory(&Shops::otherButton);
        // Five steps overshoot the three items. The frame clamps the index to 2 for the third
        // hero, but to 1 for the fourth, whose list ends at the rifle.
        right(5);
        const bool fourth = player == 4;
        EXPECT_EQ(name(), fourth ? "Premium gold AK-74" : "Gold sunglasses");
        EXPECT_EQ(shop->currentItem(), fourth ? 1 : 2);
        shop->BuyBtn();
        EXPECT_EQ(getInt(keys::Oculus1), fourth ? 0 : 1);
        EXPECT_EQ(getInt(keys::Ak471), fourth ? 1 : 0);
        // Whether the purchase already put the sunglasses on is left open here: the value is read
        // back, and the select press must flip it, so 0 becomes 1 and 1 becomes 0. For the fourth
        // hero both presses act on the rifle, so the flag stays 0.
        const int afterBuy = getInt(keys::SpectatesStart);
        shop->SelectBtn();
        EXPECT_EQ(getInt(keys::SpectatesStart), fourth ? 0 : 1 - afterBuy);
        // The reset comes at the end of the pass because the first pass relies on the shop's own
        // first start. Coins are set again since the wipe removes them.
        freshSave();
        setInt(keys::Coins, 5000000);
    }
}

// Whinger 3 at exactly its price, and one coin short.
TEST_F(ShopsTest, AKnifeCostsItsPriceBringsLampsAndIsNotWornUntilSelected) {
    struct Case {
        int coins;
        bool bought;
    };
    // The third amount leaves 45001 coins, enough for the same knife again, so it also shows that
    // one press charges once.
    for (const Case c : {Case{45000, true}, Case{44999, false}, Case{90001, true}}) {
        SCOPED_TRACE(c.coins);
        freshSave();
        setInt(keys::Coins, c.coins);
        setInt(keys::mLamp, 2);
        openCategory(&Shops::knifButton);
        right(2);
        ASSERT_EQ(name(), "Whinger 3");
        ASSERT_TRUE(buyShown());
        // With the state forced to Idle, a refused purchase must leave it there and a successful
        // one must switch it to Select.
        anim->animationState = &AnimationManager::Idle;
        shop->BuyBtn();
        EXPECT_EQ(getInt(keys::Coins), c.bought ? c.coins - 45000 : c.coins);
        EXPECT_EQ(getInt(keys::Knife3), c.bought ? 1 : 0);
        EXPECT_EQ(getInt(keys::mLamp), c.bought ? 7 : 2);
        EXPECT_EQ(selecting(), c.bought);
        // Buying writes only the owned flag. The worn knife is a separate key, which stays absent
        // until SelectBtn writes it below.
        EXPECT_FALSE(keys::has(keys::Whinger));
        // Index 2 is left out because it is the knife being bought; the other four must not even
        // have been created.
        for (const SavedKey* k : {keys::knifeOwned[0], keys::knifeOwned[1], keys::knifeOwned[3], keys::knifeOwned[4]})
            EXPECT_FALSE(keys::has(*k)) << k->name;
        // The buttons are swapped by the frame and not by the purchase itself.
        frame();
        EXPECT_EQ(selectShown(), c.bought);
        EXPECT_EQ(buyShown(), !c.bought);
        if (!c.bought) continue;
        shop->SelectBtn();
        EXPECT_EQ(getInt(keys::Whinger), 3);
    }
}

// Every case compares all saved integers before and after one press, so an unexpected side effect
// on an unrelated key fails as well. An empty changes map means that the press must do nothing.
TEST_F(ShopsTest, BuyAndSelectActOnlyOnTheItemShownAndOnlyWhenOwnedOrNot) {
    struct Case {
        const char* what;
        void (Shops::*category)();
        int rights;          // steps shown by a frame
        int unshownRights;   // steps taken after the last frame
        bool buy;            // BuyBtn, else SelectBtn
        std::vector<std::pair<const SavedKey*, int32_t>> saved;
        // Holds new values, not differences. Buying Whinger 2 from 1000000 coins and 2 lamps gives
        // Coins 970000 (minus 30000) and mLamp 6 (plus 4).
        std::map<std::string, int32_t> changes;
    } cases[] = {
        {"buying an owned knife charges nothing", &Shops::knifButton, 1, 0, true, {{&keys::Knife2, 1}}, {}},
        {"buying an owned hero charges nothing", &Shops::charButton, 1, 0, true, {{&keys::Character2, 1}}, {}},
        {"buying an owned cap charges nothing", &Shops::capButton, 2, 0, true, {{&keys::Cap3, 1}}, {}},
        {"buying an owned item charges nothing", &Shops::otherButton, 0, 0, true, {{&keys::Clock1, 1}}, {}},
        {"selecting a hero not owned", &Shops::charButton, 3, 0, false, {}, {}},
        {"selecting a cap not owned", &Shops::capButton, 1, 0, false, {}, {}},
        {"selecting a knife not owned", &Shops::knifButton, 0, 0, false, {}, {}},
        {"wearing an item not owned", &Shops::otherButton, 1, 0, false, {}, {}},
        {"a step not shown yet buys nothing", &Shops::knifButton, 0, 1, true, {}, {}},
        {"a step not shown yet selects nothing", &Shops::otherButton, 0, 1, false, {{&keys::Ak471, 1}}, {}},
        {"sunglasses are not for the fourth hero", &Shops::otherButton, 2, 0, true, {{&keys::Player, 4}}, {}},
        // The same presses on what is shown.
        {"buying the knife shown", &Shops::knifButton, 1, 0, true, {}, {{"Knife2", 1}, {"Coins", 970000}, {"mLamp", 6}}},
        {"selecting the owned hero shown", &Shops::charButton, 1, 0, false, {{&keys::Character2, 1}}, {{"Player", 2}}},
        {"wearing the owned item shown", &Shops::otherButton, 1, 0, false, {{&keys::Ak471, 1}}, {{"AkStart", 1}}},
    };
    // Takes a snapshot of every integer key by name. A missing key reads as 0, so a key newly
    // created with the value 0 does not count as a change.
    auto ints = [] {
        std::map<std::string, int32_t> out;
        for (const SavedKey* k : keys::all)
            if (k->type == SavedType::Int) out[k->name] = getInt(*k);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSave();
        // This amount has to stay below the rifle's 1500000. In the fourth hero's case the frame
        // clamps the step to the sunglasses back to the rifle, so the press lands there, and it
        // changes nothing only because the rifle costs more than these coins.
        setInt(keys::Coins, 1000000);
        setInt(keys::mLamp, 2);
        for (const auto& [key, value] : c.saved) setInt(*key, value);
        openCategory(c.category);
        right(c.rights);
        // These steps move the index without a frame, so the item on display and the current index
        // differ when the button is pressed. The press must then be refused for both items.
        for (int i = 0; i < c.unshownRights; ++i) shop->rArrow();
        // The snapshot is taken after all the navigation, so only what the press itself writes can
        // show up as a change.
        const std::map<std::string, int32_t> before = ints();
        if (c.buy) shop->BuyBtn();
        else shop->SelectBtn();
        std::map<std::string, int32_t> changed;
        // Both snapshots walk the same key list, so before.at finds each name.
        for (const auto& [name, value] : ints())
            if (before.at(name) != value) changed[name] = value;
        EXPECT_EQ(changed, c.changes);
    }
}

// The lamp count is a signed 32-bit value, so adding a bonus near the top must stop at 2147483647
// instead of overflowing.
TEST_F(ShopsTest, LampsFromAKnifeStopAtTheTopOfTheRange) {
    struct Case {
        int32_t lamps;
        int32_t after;
    };
    // Whinger 3 brings 5 lamps.
    for (const Case c : {Case{2147483646, 2147483647}, Case{2147483642, 2147483647}, Case{2147483641, 2147483646}}) {
        SCOPED_TRACE(c.lamps);
        freshSave();
        setInt(keys::Coins, 45000);
        setInt(keys::mLamp, c.lamps);
        openCategory(&Shops::knifButton);
        right(2);
        ASSERT_EQ(name(), "Whinger 3");
        shop->BuyBtn();
        // The capped bonus does not block the purchase: the knife is still handed over.
        EXPECT_EQ(getInt(keys::Knife3), 1);
        EXPECT_EQ(getInt(keys::mLamp), c.after);
    }
}

TEST_F(ShopsTest, EveryPriceIsChargedExactlyAndLampsGrowByKnife) {
    struct Case {
        void (Shops::*button)();
        int index;
        const SavedKey* owned;
        int price;
        int lamps;
    };
    // The lamp bonus is the knife's index plus 3, and nothing else brings lamps. Whinger 3 is
    // absent because its price and bonus have their own test above.
    const Case cases[] = {
        {&Shops::charButton, 1, &keys::Character2, 170000, 0},  {&Shops::charButton, 2, &keys::Character3, 1250000, 0},
        {&Shops::charButton, 3, &keys::Character4, 600000, 0},  {&Shops::capButton, 1, &keys::Cap2, 70000, 0},
        {&Shops::capButton, 2, &keys::Cap3, 105000, 0},         {&Shops::capButton, 3, &keys::Cap4, 140000, 0},
        {&Shops::knifButton, 0, &keys::Knife1, 15000, 3},       {&Shops::knifButton, 1, &keys::Knife2, 30000, 4},
        {&Shops::knifButton, 3, &keys::Knife4, 60000, 6},       {&Shops::knifButton, 4, &keys::Knife5, 75000, 7},
        {&Shops::otherButton, 0, &keys::Clock1, 200000, 0},     {&Shops::otherButton, 1, &keys::Ak471, 1500000, 0},
        {&Shops::otherButton, 2, &keys::Oculus1, 350000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned->name);
        freshSave();
        // Enough for the dearest item at 1500000, so no case can fail for lack of coins. Lamps are
        // not set, so they start from 0 and the final count equals the bonus.
        setInt(keys::Coins, 3000000);
        openCategory(c.button);
        right(c.index);
        shop->BuyBtn();
        EXPECT_EQ(getInt(*c.owned), 1);
        EXPECT_EQ(getInt(keys::Coins), 3000000 - c.price);
        EXPECT_EQ(getInt(keys::mLamp), c.lamps);
    }
    // The first hero and the first cap are not for sale.
    for (auto button : {&Shops::charButton, &Shops::capButton}) {
        freshSave();
        setInt(keys::Coins, 3000000);
        openCategory(button);
        shop->BuyBtn();
        EXPECT_EQ(getInt(keys::Coins), 3000000);
    }
}

TEST_F(ShopsTest, TheGoldClockIsWornAtOnceAndSelectTogglesDropAndSelect) {
    // Exactly the clock's price, so the balance must end at 0.
    setInt(keys::Coins, 200000);
    openCategory(&Shops::otherButton);
    EXPECT_EQ(shownPieces(outfit).count("clock"), 1u); // previewed while not owned
    shop->BuyBtn();
    EXPECT_EQ(getInt(keys::Clock1), 1);
    // Unlike a knife, whose worn key is untouched by buying, the clock is put on by the purchase
    // itself.
    EXPECT_EQ(getInt(keys::ClockStart), 1);
    EXPECT_EQ(getInt(keys::Coins), 0);
    frame();
    EXPECT_EQ(shop->SelectButtonText->text, "Drop");
    EXPECT_EQ(shownPieces(outfit).count("clock"), 1u);
    const char* labels[] = {"Select", "Drop", "Select"};
    // The clock starts worn, so the presses take ClockStart through 0, 1, 0. The label names what
    // the next press would do: Select while the clock is off and Drop while it is on.
    for (int i = 0; i < 3; ++i) {
        anim->animationState = &AnimationManager::Idle;
        shop->SelectBtn();
        EXPECT_TRUE(selecting());
        frame();
        EXPECT_EQ(shop->SelectButtonText->text, labels[i]);
        EXPECT_EQ(getInt(keys::ClockStart), i % 2 == 0 ? 0 : 1);
        // Once the clock is owned the preview follows the worn flag, so a dropped clock disappears
        // even though it is still the item being browsed.
        EXPECT_EQ(shownPieces(outfit).count("clock"), i % 2 == 0 ? 0u : 1u);
    }
    // Leaving the category hides the items and resets the label.
    shop->charButton();
    frame();
    EXPECT_EQ(shop->SelectButtonText->text, "Select");
    EXPECT_EQ(shownPieces(outfit).count("clock"), 0u);
}

// The hero rows of the outfit table, and the third hero's own cap.
TEST_F(ShopsTest, EachHeroPreviewWearsItsRowAndTovoWearsTheWideCap) {
    const Set rows[4] = {
        {"hero0", "cap0"},
        {"hero1", "cap0", "bear", "jacket1", "belt0"},
        {"hero2", "capChar3", "belt1"},
        {"hero3", "cap0", "jacket0", "belt2", "mask"},
    };
    openCategory(&Shops::charButton);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The whole set is compared, so a piece left over from the previous hero fails the test
        // just as a missing one does. The third row has capChar3 where the others have cap0.
        EXPECT_EQ(shownPieces(outfit), rows[i]);
        EXPECT_EQ(name(), std::vector<std::string>({"Kelso", "Benu", "Tovo", "Darvik'"})[i]);
        // After the fourth hero this steps past the end, which does no harm: the frame clamps it
        // and no further row is checked.
        right(1);
    }
    // In the caps category the third hero wears the first cap itself.
    setInt(keys::Player, 3);
    shop->capButton();
    frame();
    EXPECT_EQ(shownPieces(outfit), Set({"hero2", "cap0", "belt1"}));
}

TEST_F(ShopsTest, SelectingWritesTheIndexPlusOneAndLeavesOtherCategoriesAlone) {
    // These are written before the shop's first start, which adds the first hero and cap without
    // disturbing other owned items. The select button would otherwise not be shown in the loop.
    setInt(keys::Character4, 1);
    setInt(keys::Cap3, 1);
    setInt(keys::Knife2, 1);
    struct Case {
        void (Shops::*button)();
        int index;
        const SavedKey* key;
    };
    const Case cases[] = {{&Shops::charButton, 3, &keys::Player},
                          {&Shops::capButton, 2, &keys::Helmet},
                          {&Shops::knifButton, 1, &keys::Whinger}};
    openCategory(&Shops::charButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key->name);
        // The shop stays open from the first openCategory, so pressing another category button is
        // enough to switch, and it also sends the index back to 0.
        press(c.button);
        right(c.index);
        ASSERT_TRUE(selectShown());
        anim->animationState = &AnimationManager::Idle;
        shop->SelectBtn();
        EXPECT_EQ(getInt(*c.key), c.index + 1);
        EXPECT_TRUE(selecting());
    }
    // All three keys are read again after the loop, so a later selection that overwrote an earlier
    // category's choice would be caught here.
    EXPECT_EQ(getInt(keys::Player), 4);
    EXPECT_EQ(getInt(keys::Helmet), 3);
    EXPECT_EQ(getInt(keys::Whinger), 2);
    // The first hero and the first cap can be chosen again.
    for (const auto& [button, key] : {std::pair{&Shops::charButton, &keys::Player}, std::pair{&Shops::capButton, &keys::Helmet}}) {
        press(button);
        frame();
        // No arrow is pressed, so index 0 is stored as 1, replacing the 4 and the 3 chosen above.
        shop->SelectBtn();
        EXPECT_EQ(getInt(*key), 1) << key->name;
    }
}

TEST_F(ShopsTest, WithNoCategoryTheStandShowsTheWornHeroAndButtonsDoNothing) {
    setInt(keys::Coins, 3000000);
    setInt(keys::Player, 2);
    setInt(keys::Helmet, 3);
    setInt(keys::Whinger, 4);
    setInt(keys::ClockStart, 1);
    frame();
    // Every piece is switched on first, so the expected set can only result if the shop's frame
    // actively hides what does not belong.
    outfittest::showAll(outfit, true);
    shop->OpenStore();
    frame();
    // This is the second hero's preview row: the cap is cap0 although Helmet is 3, and neither the
    // saved knife nor the worn clock appears.
    EXPECT_EQ(shownPieces(outfit), Set({"hero1", "cap0", "bear", "jacket1", "belt0"}));
    shop->BuyBtn();
    shop->SelectBtn();
    frame();
    EXPECT_EQ(getInt(keys::Coins), 3000000);
    EXPECT_EQ(getInt(keys::Player), 2);
    EXPECT_EQ(getInt(keys::ClockStart), 1);
    EXPECT_FALSE(selecting());
    // The label still has its initial text, so without a category the shop does not write it at
    // all.
    EXPECT_EQ(name(), "name?");
}

TEST_F(ShopsTest, WhileClosedTheStandKeepsWhatItShowedLast) {
    openCategory(&Shops::knifButton);
    right(3);
    const Set shown = shownPieces(outfit);
    ASSERT_EQ(shown.count("knife3"), 1u);
    shop->CloseStore();
    // The arrow and the category button are still called while the shop is closed. Neither may
    // reach the stand or the labels, because the frames that follow do not refresh the preview.
    shop->rArrow();
    shop->otherButton();
    frames(3);
    EXPECT_EQ(shownPieces(outfit), shown);
    EXPECT_EQ(name(), "Whinger 4");
}

TEST_F(ShopsTest, HoldingEscapeClosesAndFlushesInEveryFrameOfTheHold) {
    preftest::TempDir dir;
    engine::PreferenceStore& prefs = engine::PreferenceStore::instance();
    prefs.open(dir.path());
    openCategory(&Shops::knifButton);
    right(1);
    const Set shown = shownPieces(outfit);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The value differs on each pass, so there is always something new to write. From the
        // second pass on the shop is already closed, which shows that the flush does not depend on
        // it being open.
        setInt(keys::mLamp, 10 + i); // a change that only a flush writes to the file
        ASSERT_TRUE(prefs.hasPendingChanges());
        escapeFrame();
        EXPECT_FALSE(Shops::store);
        EXPECT_FALSE(prefs.hasPendingChanges());
        EXPECT_EQ(shownPieces(outfit), shown);
        EXPECT_EQ(name(), "Whinger 2");
    }
    // Without Escape a change stays pending within the frame (the automatic flush waits a second).
    eng.input().keyUp(engine::Key::Escape);
    setInt(keys::mLamp, 99);
    frame();
    EXPECT_TRUE(prefs.hasPendingChanges());
    // The close button's CloseStore flushes too.
    shop->OpenStore();
    // The 99 written above is still pending at this point, so this call has something to flush.
    shop->CloseStore();
    EXPECT_FALSE(prefs.hasPendingChanges());
}

TEST_F(ShopsTest, ADamagedPreviewCapIndexFallsBackToTheFirstCap) {
    // The first start writes Cap as 0, so it has to be over before a damaged value is set, or that
    // value would be lost.
    frame();
    // Valid indices are 0 to 3. The values cover one below the range, one just past its end and
    // one far outside.
    for (int bad : {-1, 4, 1000}) {
        SCOPED_TRACE(bad);
        setInt(keys::Cap, bad);
        shop->OpenStore();
        // Knives are browsed because there the cap comes from the saved Cap index, while in the
        // caps category it follows the arrows.
        shop->knifButton();
        frame();
        EXPECT_EQ(shownPieces(outfit).count("cap0"), 1u);
    }
    // The shop is neither reopened nor switched to another category here, so this also shows that
    // the saved index is read afresh by the frame, and that a valid one is used as it stands.
    setInt(keys::Cap, 2);
    frame();
    EXPECT_EQ(shownPieces(outfit).count("cap2"), 1u);
    EXPECT_EQ(shownPieces(outfit).count("cap0"), 0u);
}

} // namespace
