#pragma once
// With the bot playing (--autopilot), taps the menu's PLAY button a moment after the menu
// opens, through the pointer as a finger would, so that bot runs start from the menu.
#include "engine/core/Component.h"

#include <string>

namespace game {

class MenuAutopilot : public engine::Component {
public:
    // The button to tap, by its object's name.
    std::string button = "PlayButton";
    // Seconds on the menu before the tap.
    double delaySeconds = 0.5;

    void onUpdate() override;
    const char* typeName() const override { return "MenuAutopilot"; }

private:
    double waited_ = 0.0;
    bool down_ = false;
    bool done_ = false;
};

} // namespace game
