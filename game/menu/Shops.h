#pragma once
// The shop of the "menu" scene: steps through the heroes, caps, knives and other items on the
// stand hero, sells them for coins (a knife also brings lamps) and saves what the player
// wears. Sits on the stand hero, beside its AnimationManager.
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class AnimationManager;
struct HeroOutfit;

class Shops : public engine::Component {
public:
    // ---- The stand hero's rig (set up in the scene).
    // The four hero models.
    std::vector<engine::GameObject*> characters;
    // The four caps.
    std::vector<engine::GameObject*> caps;
    // The first cap, shaped for the third hero.
    engine::GameObject* capChar3 = nullptr;
    // The five knives.
    std::vector<engine::GameObject*> knifes;
    // The two jackets.
    std::vector<engine::GameObject*> jacket;
    // The second hero's beard.
    engine::GameObject* bear = nullptr;
    // The three belts.
    std::vector<engine::GameObject*> belt;
    // The gold sunglasses.
    engine::GameObject* ocular = nullptr;
    // The gold rifle.
    engine::GameObject* ak47 = nullptr;
    // The gold clock.
    engine::GameObject* clock = nullptr;
    // The fourth hero's mask.
    engine::GameObject* MaskAnonim = nullptr;

private:
    // Index of the previewed item in the open category.
    int curObjectNumber = 0;
    // Which category is open (at most one).
    bool charSelect = false, knifSelect = false, capSelect = false, otherSelect = false;

public:
    // ---- The window's labels and buttons (set up in the scene).
    // Item name label.
    engine::Text* clothName = nullptr;
    // Price label.
    engine::Text* Price = nullptr;
    // Label of the select button.
    engine::Text* SelectButtonText = nullptr;
    // The buy and the select button.
    engine::GameObject* buyBtn = nullptr;
    engine::GameObject* selectBtn = nullptr;

    // ---- Shared state: the shop window is open.
    static inline bool store = false;

    // The shop's categories.
    enum class Category { None, Characters, Caps, Knives, Other };

private:
    // Index last previewed in the characters, knives and caps category.
    int charId = 0, knifeId = 0, capId = 0;
    // The stand hero's animation.
    AnimationManager* animationManager = nullptr;
    // The category and item the last preview showed (and its buy or select button stands for):
    // a buy or select acts only while the category and item asked for are still these.
    Category shownCategory_ = Category::None;
    int shownItem_ = -1;

public:
    // Takes the eleven references of a rig.
    void setRig(const HeroOutfit& rig);

    // Opens the shop.
    void OpenStore();
    // Closes the shop and flushes the saved data to disk.
    void CloseStore();
    // Category buttons: open their category at its first item.
    void charButton();
    void capButton();
    void knifButton();
    void otherButton();
    // Arrows: the previous / next item (brought back into range by the next frame).
    void lArrow();
    void rArrow();
    // Buys the previewed item when it is not owned yet and the balance allows it.
    void BuyBtn();
    // Wears the previewed item, or puts an other item on or off, when it is owned.
    void SelectBtn();

    // The open category, for the window's highlight and for dumps.
    Category category() const;
    // The previewed item's index as the arrows left it.
    int currentItem() const { return curObjectNumber; }
    // What a press of the buy button would charge now for the previewed item, and the lamps
    // it would bring; -1 and 0 when it would buy nothing.
    int32_t buyPrice() const;
    int32_t buyLamps() const;

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "Shops"; }
    void describe(nlohmann::json& out) const override;

private:
    // The per-frame preview of each category.
    void previewHero(int previewCap);
    void previewCaps(int previewCap);
    void previewKnives(int previewCap);
    void previewOther(int previewCap);
    // Shows the buy or the select button by an owned flag.
    void showOwned(bool owned);
    // Shows only the preview cap among the caps.
    void showOnlyCap(int index);
    // Makes the stand hero play its selection clip.
    void playSelect();
    // True while the open category and item are the ones the last preview showed.
    bool asksForTheShownItem() const;
};

} // namespace game
