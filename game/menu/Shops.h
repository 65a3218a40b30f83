#pragma once
// The shop of heroes and items in the menu.
#include "engine/core/Component.h"

namespace game {

class Shops : public engine::Component {
public:
    // ---- Shared state: the shop window is open.
    static inline bool store = false;

    const char* typeName() const override { return "Shops"; }
};

} // namespace game
