#pragma once
// Feeds the pointer and the navigation keys to the UI once a frame. Every scene with buttons
// adds one.
#include "engine/core/Component.h"

namespace engine {

class EventSystem : public Component {
public:
    void onUpdate() override;
    const char* typeName() const override { return "EventSystem"; }
};

} // namespace engine
