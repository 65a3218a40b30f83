#pragma once
// Removes an effect object a set time after it starts.
#include "engine/core/Component.h"

namespace game {

class DestroyEffect : public engine::Component {
public:
    // Seconds from the object's start to its removal.
    float time = 0.0f;

    void onStart() override;
    const char* typeName() const override { return "DestroyEffect"; }
};

} // namespace game
