#pragma once
// The run's HUD, pause and game-over controller.
#include "engine/core/Component.h"

namespace game {

class GameControll : public engine::Component {
public:
    // ---- Shared run state.
    static inline int coin = 0;        // coins of this run
    static inline bool pause = false;  // the run is paused
    static inline bool SaveMe = false; // the 4-second revive shield is active
    static inline bool loadS = false;  // the save-life countdown ran out; game over is scheduled

    const char* typeName() const override { return "GameControll"; }
};

} // namespace game
