#pragma once
// The daily gift as a moment of its own: when the gift is paid a card comes up over the menu
// with the day, the amount and the days in a row; TAKE closes it with the gift's sound and a
// burst of coins that fly into the balance, which counts up as they land. A start that paid
// nothing says the day's gift is collected instead of showing its amount again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class Menu;

class GiftCard : public engine::Component {
public:
    // ---- Set by the scene.
    engine::GameObject* canvas = nullptr;
    Menu* menu = nullptr;
    // The gift banner's label (what the menu shows of the gift once the card is gone).
    engine::Text* giftText = nullptr;
    // Show the card (a player's menu); without it the gift is paid as before, silently.
    bool showCard = true;

    // ---- Tuning.
    static constexpr int burstCoins = 14;
    static constexpr double burstSeconds = 0.9;  // one coin's flight
    static constexpr double burstStagger = 0.04; // between coins leaving

    // What the card shows: "DAY 3", "+ 1 500", "3 days in a row".
    static std::string dayText(int32_t day);
    static std::string amountText(int32_t coins);
    static std::string streakText(int32_t streak);
    // The banner after a start that paid nothing.
    static std::string collectedText(int32_t day);

    // A gift was paid: day 1 to 5, the coins and the days in a row (the scene connects it to
    // the gift's payment signal).
    void paid(int32_t day, int32_t coins, int32_t streak);
    // The card's TAKE: closes it, plays the gift and sends the coins to the balance.
    void take();
    bool cardShown() const;
    bool bursting() const { return burstAge_ >= 0.0; }

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "GiftCard"; }

private:
    void build();

    bool paid_ = false;
    int32_t day_ = 0, coins_ = 0, streak_ = 0;
    int32_t balanceFrom_ = 0, balanceTo_ = 0;
    engine::GameObject* card_ = nullptr;
    std::vector<engine::GameObject*> burst_;
    engine::Vec2 from_{0.0}, to_{0.0};
    double burstAge_ = -1.0;
};

} // namespace game
