/*
 * Runs the shop as a preview redrawn every frame. Category buttons and arrows only change the
 * flags and curObjectNumber; the next onUpdate brings the index into range, dresses the stand
 * hero, fills the labels and records what it showed in shownCategory_ and shownItem_. BuyBtn and
 * SelectBtn act only when the request still matches that record. Ownership, coins and the worn
 * selection live in the saved keys, which the previews read afresh, so a purchase appears at the
 * next update without further notice.
 */
#include "game/menu/Shops.h"


#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/art/HeroOutfit.h"
#include "game/menu/HeroOutfitRows.h"
#include "game/run/AnimationManager.h"
#include "game/services/CappedSum.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace game {
namespace {

// The characters catalogue: name label, price label, price (0: owned from the first start).
struct HeroItem {
    const char* name;
    // The label is what the player reads and the number below is what pay() charges; change both
    // together.
    const char* priceLabel;
    int32_t price;
};
constexpr HeroItem kHeroes[4] = {
    {"Kelso", "", 0},
    {"Benu", "170 000", 170000},
    {"Tovo", "1 250 000", 1250000},
    {"Darvik'", "600 000", 600000},
};

// Caps and knives: "Helmet 2", "70 000"; "Whinger 3", "45 000".
constexpr int32_t kCapPriceStep = 35;
// Both steps are in thousands of coins and are multiplied by the item's place counted from one.
constexpr int32_t kKnifePriceStep = 15;
// Lamps a knife brings: its index plus this.
constexpr int32_t kKnifeLampsBase = 3;

// The other items: name, price label, price, owned key, worn flag.
struct OtherItem {
    const char* name;
    const char* priceLabel;
    int32_t price;
    const SavedKey* owned;
    const SavedKey* worn;
};
// The order must match the pieces array in previewOther, which is indexed by the same number.
constexpr OtherItem kOthers[3] = {
    {"Gold clock", "200 000", 200000, &keys::Clock1, &keys::ClockStart},
    {"Premium gold AK-74", "1 500 000", 1500000, &keys::Ak471, &keys::AkStart},
    {"Gold sunglasses", "350 000", 350000, &keys::Oculus1, &keys::SpectatesStart},
};
// The fourth hero ("Player" 4) is offered only the first two other items.
constexpr int kLastOtherForFourthHero = 1;

// Index 1 with step 35 gives "70 000", matching the 35 * 2 * 1000 = 70000 that BuyBtn charges.
std::string thousands(int32_t step, int index) { return std::to_string(step * (index + 1)) + " 000"; }

void setText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// Pays for an item when the balance allows it: the owned flag, then the balance. True when paid.
bool pay(const SavedKey& owned, int32_t price) {
    // A balance equal to the price is enough: 200000 coins buy the clock and leave 0.
    if (keys::getInt(keys::Coins) < price) {
        // Something owned already is no refusal: only a price the balance cannot meet.
        if (keys::getInt(owned) == 0) UiSounds::play(sound::cannotAfford);
        return false;
    }
    keys::setInt(owned, 1);
    keys::setInt(keys::Coins, keys::getInt(keys::Coins) - price);
    UiSounds::play(sound::buy);
    return true;
}

} // namespace

void Shops::setRig(const HeroOutfit& rig) {
    takeOutfitReferences(*this, rig);
}

void Shops::onStart() {
    animationManager = gameObject().getComponent<AnimationManager>();
    // The flag is static and outlives a component, so an open shop from an earlier scene must be
    // cleared here.
    store = false;
    curObjectNumber = 0;
    knifSelect = capSelect = otherSelect = false;
    // A missing Characters key marks the first start: the first hero and cap are given as owned.
    // Later starts must leave the saved values alone.
    if (!keys::has(keys::Characters)) {
        keys::setInt(keys::Characters, 0);
        keys::setInt(keys::Cap, 0);
        keys::setInt(keys::Character1, 1);
        keys::setInt(keys::Cap1, 1);
    }
}

void Shops::onUpdate() {
    if (input().backHeld()) CloseStore();
    if (!store) {
        // Forgetting the shown category makes a buy or select refused after reopening until a
        // preview has run.
        shownCategory_ = Category::None;
        return;
    }
    // The left arrow can leave -1. Only the lower end is handled here; the upper end depends on
    // the open category, so its preview clamps it.
    if (curObjectNumber < 0) curObjectNumber = 0;
    capChar3->setActive(false);
    // "Cap" is written 0 once and never again; a damaged value must not index past the caps.
    int previewCap = keys::getInt(keys::Cap);
    if (previewCap < 0 || previewCap >= static_cast<int>(caps.size())) previewCap = 0;
    // The order matters, because later previews override earlier ones. The sunglasses, for
    // instance, are handed to showHeroRow by the first and set again by previewOther, which has
    // the last word.
    previewHero(previewCap);
    previewCaps(previewCap);
    previewKnives(previewCap);
    previewOther(previewCap);
    // Recorded after the previews, so that shownItem_ holds the clamped index and not the raw one
    // the arrows left.
    shownCategory_ = category();
    shownItem_ = curObjectNumber;
}

void Shops::previewHero(int previewCap) {
    HeroRowPieces rig{characters, bear, jacket, belt, MaskAnonim, ocular};
    // With another category open, or none, the stand shows the saved hero instead of a previewed
    // one.
    if (!charSelect) {
        showHeroRow(rig, heroForPlayer(keys::getInt(keys::Player)));
        return;
    }
    curObjectNumber = std::min(curObjectNumber, static_cast<int>(characters.size()) - 1);
    for (size_t i = 0; i < characters.size(); ++i) characters[i]->setActive(static_cast<int>(i) == curObjectNumber);
    if (curObjectNumber <= 3) {
        caps[previewCap]->setActive(true);
        showHeroRow(rig, curObjectNumber);
        setText(clothName, kHeroes[curObjectNumber].name);
        setText(Price, kHeroes[curObjectNumber].priceLabel);
        charId = curObjectNumber;
        showOwned(keys::getInt(*keys::characterOwned[curObjectNumber]) == 1);
    }
    // The third hero wears capChar3 in place of the first cap, so the two are swapped here.
    if (curObjectNumber == 2) {
        caps[0]->setActive(false);
        capChar3->setActive(true);
    } else {
        capChar3->setActive(false);
    }
}

void Shops::previewCaps(int previewCap) {
    if (!capSelect) {
        showOnlyCap(previewCap);
        // showOnlyCap has just switched the first cap back on, undoing the swap made in
        // previewHero; it is made again here.
        if (charSelect && curObjectNumber == 2) {
            capChar3->setActive(true);
            caps[0]->setActive(false);
        }
        return;
    }
    curObjectNumber = std::min(curObjectNumber, static_cast<int>(caps.size()) - 1);
    for (size_t i = 0; i < caps.size(); ++i) {
        if (static_cast<int>(i) == curObjectNumber) {
            setText(Price, thousands(kCapPriceStep, curObjectNumber));
            capChar3->setActive(false);
            caps[i]->setActive(true);
        } else {
            caps[i]->setActive(false);
        }
    }
    setText(clothName, "Helmet " + std::to_string(curObjectNumber + 1));
    capId = curObjectNumber;
    // The bound is tested before the key is looked up, so an index past the fourth cap reads as
    // not owned.
    showOwned(curObjectNumber <= 3 && keys::getInt(*keys::capOwned[curObjectNumber]) == 1);
}

void Shops::previewKnives(int previewCap) {
    if (!knifSelect) {
        for (engine::GameObject* k : knifes) k->setActive(false);
        return;
    }
    curObjectNumber = std::min(curObjectNumber, static_cast<int>(knifes.size()) - 1);
    capChar3->setActive(false);
    caps[previewCap]->setActive(true);
    for (size_t i = 0; i < knifes.size(); ++i) knifes[i]->setActive(static_cast<int>(i) == curObjectNumber);
    setText(Price, thousands(kKnifePriceStep, curObjectNumber));
    setText(clothName, "Whinger " + std::to_string(curObjectNumber + 1));
    knifeId = curObjectNumber;
    showOwned(curObjectNumber <= 4 && keys::getInt(*keys::knifeOwned[curObjectNumber]) == 1);
}

void Shops::previewOther(int previewCap) {
    engine::GameObject* pieces[3] = {clock, ak47, ocular};
    if (!otherSelect) {
        for (engine::GameObject* p : pieces) p->setActive(false);
        // The select button is shared by the categories, so a "Drop" left by a worn item must not
        // stay on it.
        setText(SelectButtonText, "Select");
        return;
    }
    // For Player 4 the index stops at 1, so stepping right from the rifle stays on the rifle and
    // the sunglasses are not reached.
    const int last = keys::getInt(keys::Player) == 4 ? kLastOtherForFourthHero : 2;
    curObjectNumber = std::min(curObjectNumber, last);
    const OtherItem& item = kOthers[curObjectNumber];
    setText(Price, item.priceLabel);
    if (keys::getInt(*item.owned) == 1) {
        showOwned(true);
        // An owned item appears on the hero only while worn, so "Drop" visibly removes it; an
        // unowned one is always shown as a sample.
        const bool worn = keys::getInt(*item.worn) == 1;
        setText(SelectButtonText, worn ? "Drop" : "Select");
        pieces[curObjectNumber]->setActive(worn);
    } else {
        showOwned(false);
        pieces[curObjectNumber]->setActive(true);
    }
    capChar3->setActive(false);
    caps[previewCap]->setActive(true);
    for (int i = 0; i < 3; ++i)
        if (i != curObjectNumber) pieces[i]->setActive(false);
    setText(clothName, item.name);
}

void Shops::showOwned(bool owned) {
    if (selectBtn) selectBtn->setActive(owned);
    if (buyBtn) buyBtn->setActive(!owned);
}

void Shops::showOnlyCap(int index) {
    for (size_t i = 0; i < caps.size(); ++i) caps[i]->setActive(static_cast<int>(i) == index);
}

void Shops::OpenStore() { store = true; }

void Shops::CloseStore() {
    store = false;
    ProtectedPrefs::Save();
}

void Shops::charButton() {
    // The index belongs to one category's list and must restart with each; 4 is a knife but no
    // cap.
    curObjectNumber = 0;
    charSelect = true;
    capSelect = knifSelect = otherSelect = false;
}

void Shops::capButton() {
    curObjectNumber = 0;
    capSelect = true;
    charSelect = knifSelect = otherSelect = false;
}

void Shops::knifButton() {
    curObjectNumber = 0;
    knifSelect = true;
    charSelect = capSelect = otherSelect = false;
}

void Shops::otherButton() {
    curObjectNumber = 0;
    otherSelect = true;
    charSelect = capSelect = knifSelect = false;
}

// No bounds here: curObjectNumber may be out of range until the next onUpdate, so use shownItem_
// for lookups before then.
void Shops::lArrow() { --curObjectNumber; }

void Shops::rArrow() { ++curObjectNumber; }

bool Shops::asksForTheShownItem() const {
    // The index alone would not do: switching from the first hero to the first cap leaves it at 0,
    // and only the category tells them apart.
    return store && category() != Category::None && category() == shownCategory_ && curObjectNumber == shownItem_;
}

void Shops::BuyBtn() {
    // A key that stepped in this same frame has not been shown yet: the button stands for the
    // item shown before it, so nothing is bought.
    if (!asksForTheShownItem()) {
        engine::Log::info("Shop: the item asked for is not the one shown; nothing bought");
        return;
    }
    const int item = shownItem_;
    auto unowned = [](const SavedKey& owned) { return keys::getInt(owned) != 1; };
    switch (category()) {
    case Category::Characters:
        // Item 0 is left out because it costs nothing and is granted at the first start. The
        // ownership test comes before pay(), which would otherwise charge for an owned item again.
        if (item >= 1 && item <= 3 && unowned(*keys::characterOwned[item]) && pay(*keys::characterOwned[item], kHeroes[item].price))
            playSelect();
        break;
    case Category::Caps:
        if (item >= 1 && item <= 3 && unowned(*keys::capOwned[item]) && pay(*keys::capOwned[item], kCapPriceStep * (item + 1) * 1000))
            playSelect();
        break;
    case Category::Knives:
        if (item >= 0 && item <= 4 && unowned(*keys::knifeOwned[item]) && pay(*keys::knifeOwned[item], kKnifePriceStep * (item + 1) * 1000)) {
            // Reached only after a successful payment. The first knife brings 0 + 3 = 3 lamps and
            // the fifth 4 + 3 = 7, added through cappedSum to the saved count.
            keys::setInt(keys::mLamp, cappedSum(keys::getInt(keys::mLamp), item + kKnifeLampsBase));
            playSelect();
        }
        break;
    case Category::Other: {
        // (The preview keeps the fourth hero to the items he can wear.)
        if (item < 0 || item > 2) break;
        const OtherItem& o = kOthers[item];
        if (unowned(*o.owned) && pay(*o.owned, o.price)) {
            // A bought item of this kind is put on at once; heroes, caps and knives are only
            // marked owned and still need SelectBtn.
            keys::setInt(*o.worn, 1);
            playSelect();
        }
        break;
    }
    case Category::None: break;
    }
}

void Shops::SelectBtn() {
    if (!asksForTheShownItem()) {
        engine::Log::info("Shop: the item asked for is not the one shown; nothing selected");
        return;
    }
    const int item = shownItem_;
    auto owned = [](const SavedKey& k) { return keys::getInt(k) == 1; };
    // A select that takes sounds and strikes the hero's pose.
    auto selected = [this] {
        UiSounds::play(sound::select);
        playSelect();
    };
    switch (category()) {
    case Category::Characters:
        if (item >= 0 && item <= 3 && owned(*keys::characterOwned[item])) {
            // Selections are saved counting from one, so the first hero is stored as 1; caps and
            // knives below follow suit.
            keys::setInt(keys::Player, item + 1);
            selected();
        }
        break;
    case Category::Caps:
        if (item >= 0 && item <= 3 && owned(*keys::capOwned[item])) {
            keys::setInt(keys::Helmet, item + 1);
            selected();
        }
        break;
    case Category::Knives:
        if (item >= 0 && item <= 4 && owned(*keys::knifeOwned[item])) {
            keys::setInt(keys::Whinger, item + 1);
            selected();
        }
        break;
    case Category::Other: {
        if (item < 0 || item > 2 || !owned(*kOthers[item].owned)) break;
        const SavedKey& worn = *kOthers[item].worn;
        // Unlike the other categories this is a toggle, and each item has its own flag, so several
        // can be worn together.
        keys::setInt(worn, keys::getInt(worn) == 1 ? 0 : 1);
        selected();
        break;
    }
    case Category::None: break;
    }
}

void Shops::playSelect() {
    if (animationManager) animationManager->animationState = &AnimationManager::Select;
}

Shops::Category Shops::category() const {
    // The category buttons set one flag and clear the other three, so the order of these tests
    // does not decide anything.
    if (charSelect) return Category::Characters;
    if (capSelect) return Category::Caps;
    if (knifSelect) return Category::Knives;
    if (otherSelect) return Category::Other;
    return Category::None;
}

int32_t Shops::buyPrice() const {
    // The same choice of item as BuyBtn's.
    switch (category()) {
    // charId, capId and knifeId are set by the previews, so right after an arrow press they still
    // name the item on show. The first hero and first cap give -1, as BuyBtn does not sell them.
    case Category::Characters: return charId >= 1 && charId <= 3 ? kHeroes[charId].price : -1;
    case Category::Caps: return capId >= 1 && capId <= 3 ? kCapPriceStep * (capId + 1) * 1000 : -1;
    case Category::Knives: return knifeId >= 0 && knifeId <= 4 ? kKnifePriceStep * (knifeId + 1) * 1000 : -1;
    case Category::Other: return curObjectNumber >= 0 && curObjectNumber <= 2 ? kOthers[curObjectNumber].price : -1;
    default: return -1;
    }
}

int32_t Shops::buyLamps() const {
    return category() == Category::Knives && knifeId >= 0 && knifeId <= 4 ? knifeId + kKnifeLampsBase : 0;
}

void Shops::describe(nlohmann::json& out) const {
    // Indexed by the enum's value, so the names must keep the order of Category.
    static const char* const names[] = {"none", "characters", "caps", "knives", "other"};
    out["store"] = store;
    out["category"] = names[static_cast<int>(category())];
    out["curObjectNumber"] = curObjectNumber;
    out["charId"] = charId;
    out["capId"] = capId;
    out["knifeId"] = knifeId;
}

} // namespace game
