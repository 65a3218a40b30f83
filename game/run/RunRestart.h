#pragma once
// Ends a run after a death by reloading "main" after a short pause.
// Stand-in: it goes when the game-over flow (revive offer, summary panel) takes over.
#include "engine/core/Component.h"

namespace game {

class RunRestart : public engine::Component {
public:
    // Seconds between the death and the reload.
    float pauseSeconds = 2.0f;

    // Deaths seen since the program started, and the game time of the first one (-1: none).
    static inline int deaths = 0;
    static inline double firstDeathTime = -1.0;
    // Game time at which the current run started, and the longest run so far, in seconds.
    static inline double runStartTime = 0.0;
    static inline double longestRun = 0.0;

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "RunRestart"; }

private:
    bool scheduled_ = false;
};

} // namespace game
