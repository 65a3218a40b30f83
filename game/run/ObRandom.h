#pragma once
// On every obstacle stretch: switches on one of its coin arrangements and, now and then, one
// power-up when the stretch starts, and the air coins while the hero flies at the ceiling.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class ObRandom : public engine::Component {
public:
    // The stretch's alternative coin arrangements (objects holding "Coin" objects), all off in
    // the template.
    std::vector<engine::GameObject*> coinLine;
    // The stretch's power-up slots (pickable objects), all off in the template.
    std::vector<engine::GameObject*> powerUp;
    // The stretch's coins at flight height, off in the template.
    engine::GameObject* airCoin = nullptr;
    // The hero's placement, found at start through the tag "Player".
    engine::Transform* tPlayer = nullptr;
    // Coins of the shown arrangement closer than this to the power-up shown make way for it
    // (0: none do). Coins under a slot that stays empty keep their place in the line.
    double slotReach = 0.0;

    // Straight-line distances from the hero inside which the air coins may come on (above
    // kAirCoinsNear, below kAirCoinsFar) and beyond which they go off.
    static constexpr double kAirCoinsNear = 75.0;
    static constexpr double kAirCoinsFar = 200.0;
    // Of this many power-up draws only the first slots take part: slots past it never show.
    static constexpr int kPowerUpDraws = 25;

    // The coin arrangement switched on at start (-1: none yet or none offered), and the
    // power-up slot switched on (-1: none).
    int chosenLine = -1;
    int chosenPowerUp = -1;
    // Ids of the arrangement and the power-up switched on, and of the air coins (0: none).
    // Picked objects are removed, so the lists above may point at objects that are gone:
    // readers go through these ids.
    uint64_t shownLineId = 0;
    uint64_t shownPowerUpId = 0;
    uint64_t airCoinId = 0;

    // The arrangement / power-up switched on at start, or null when none was or it is gone.
    engine::GameObject* shownLine() const;
    engine::GameObject* shownPowerUp() const;

    // Picks the coin arrangement and the power-up.
    void onStart() override;
    // Hides the shown arrangement's coins within slotReach of the slot shown.
    void makeWayFor(engine::GameObject* shownSlot);
    // Switches the air coins by the hero's distance and flight.
    void onUpdate() override;
    const char* typeName() const override { return "ObRandom"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace game
