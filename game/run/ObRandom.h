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

    const char* typeName() const override { return "ObRandom"; }
};

} // namespace game
