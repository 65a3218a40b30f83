#pragma once
// The bot's hand on the run's panels, beside the Autopilot that steers the hero: on the revive
// offer it spends a lamp (every second offer it tries the revive video instead); on the
// game-over panel it now and then watches a video for a lamp (which opens a revive offer) or
// for coins, and otherwise restarts; it resumes a paused run. The demo network's
// advertisements it watches to their end. So a long bot run goes through every path of the
// run's life cycle. Since the bot hardly ever dies by itself, it lets go of the hero after
// surrenderSeconds of running (the hero then runs into the next obstacle) and takes over again
// once the hero is dead. Presses go through the buttons by name, as a player's would.
#include "engine/core/Component.h"

namespace game {

class AutopilotPanels : public engine::Component {
public:
    // How long the bot looks at a panel before pressing, seconds.
    double thinkSeconds = 0.6;
    // The latest moment of a revive offer at which the bot still answers, seconds.
    double lastCallSeconds = 1.4;
    // Every n-th revive offer is answered with the video; every n-th game over watches a video
    // for a lamp, every m-th one for coins.
    int videoReviveEvery = 2;
    int livesVideoEvery = 4;
    int coinsVideoEvery = 3;
    // Seconds of running after which the bot lets the hero die (0: never).
    double surrenderSeconds = 40.0;

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "AutopilotPanels"; }
    void describe(nlohmann::json& out) const override;

    // Offers and game overs the bot has answered since the program started.
    static inline int offersSeen = 0;
    static inline int gameOversSeen = 0;

private:
    bool shown(const char* name) const;
    void surrender();
    double offerSince_ = -1.0;
    double gameOverSince_ = -1.0;
    bool answeredOffer_ = false;
    bool answeredGameOver_ = false;
    double aliveSince_ = -1.0;
    bool surrendered_ = false;
};

} // namespace game
