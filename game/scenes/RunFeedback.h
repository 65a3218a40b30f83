#pragma once
// What the run answers a player with, beside the HUD's own numbers: a "+1" (or "+2") rising
// from each coin and a bump of the coin counter, the names of treasures and power-ups as they
// are taken, "NEW BEST!" when the score passes the best (and on the game-over card), the
// rewards of videos on the panel that asked, a death's flash and small camera shake (no shake
// under reduced motion), the 3-2-1 countdown out of pause, and the sounds of these moments:
// landing a carpet take-off, its wind, the magnet's hum, a power-up running out, the shield's
// end, the revive, the revive offer's ticking and the game over.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class GameControll;
class itemAbsorb;

class RunFeedback : public engine::Component {
public:
    // ---- Set by the scene.
    GameControll* control = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* pausePanel = nullptr;

    // ---- Tuning.
    static constexpr double popupSeconds = 0.7;     // a "+1" rises and fades
    static constexpr double popupRise = 150.0;      // canvas units
    static constexpr double popupHeight = 70.0;     // a "+1"'s box; the next one starts below it
    // Coins taken before the last "+1" has risen clear of where a new one would start add to
    // it ("+3") instead of drawing a new one over it.
    static constexpr double popupMergeSeconds = popupHeight / popupRise * popupSeconds;
    static constexpr double bumpSeconds = 0.22;     // the coin counter's bump
    static constexpr double bumpGrowth = 0.35;      // at its peak the counter is this much larger
    static constexpr double nameSeconds = 1.3;      // a pickup's name
    static constexpr double newBestSeconds = 2.5;   // "NEW BEST!" under the score
    static constexpr double flashSeconds = 0.3;     // a death's flash
    static constexpr float flashAlpha = 0.65f;
    static constexpr double shakeSeconds = 0.35;    // a death's camera shake
    static constexpr double shakeAmplitude = 0.35;  // world units at its start
    static constexpr double countdownBeat = 0.7;    // seconds per number of the countdown
    static constexpr double tickSeconds = 0.3;      // the revive offer's ticking
    static constexpr double rewardSeconds = 1.2;    // a video's reward counting up

    // Hides the pause panel and counts 3, 2, 1 before the run goes on (the Continue button).
    void continueAfterCountdown();
    bool countingDown() const { return countdown_ >= 0.0; }

    // The names shown when a pickup is taken.
    static std::string pickupName(const std::string& tag);

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroyed() override;
    const char* typeName() const override { return "RunFeedback"; }
    void describe(nlohmann::json& out) const override;

private:
    struct Popup {
        engine::GameObject* object = nullptr;
        engine::Text* text = nullptr;
        engine::Vec2 from{0.0};
        double age = 0.0;
        int amount = 0;
    };
    engine::Text* makeText(const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                           const engine::Vec2& position, const engine::Vec2& size, double fontSize, const engine::Vec4f& colour);
    engine::Text* makeBadge(const std::string& name, engine::GameObject* parent, const engine::Vec2& position, const engine::Vec2& size,
                            double fontSize, const engine::Vec4f& colour);
    void layOutReward(bool withBalance);
    void coins(double dt);
    void pickups();
    void newBest(double dt);
    void death(double dt);
    void powerUps();
    void panels(double dt);
    void countdown(double dt);
    void rewards(double dt);
    void runSound(const char* name);

    double bestAtStart_ = 0.0;
    int lastCoin_ = 0;
    double bump_ = 0.0;
    double counterSize_ = 0.0;
    std::vector<Popup> popups_;
    engine::Text* pickupText_ = nullptr;
    double pickupShown_ = -1.0;
    std::map<std::string, int> pickedSeen_;
    itemAbsorb* pickup_ = nullptr;
    engine::Text* newBestText_ = nullptr;
    double newBestShown_ = -1.0;
    bool newBestSaid_ = false;
    engine::Text* cardBest_ = nullptr;
    bool cardBestEarned_ = false;
    engine::Image* flash_ = nullptr;
    double flashAge_ = -1.0;
    double shakeAge_ = -1.0;
    engine::Vec3 shake_{0.0};
    bool wasDead_ = false;
    bool wasShielded_ = false;
    bool wasFlying_ = false;
    bool wasGameOver_ = false;
    bool wasOffer_ = false;
    double tick_ = 0.0;
    std::map<std::string, double> remaining_;
    engine::Text* countdownText_ = nullptr;
    double countdown_ = -1.0;
    int countdownShown_ = 0;
    engine::Text* rewardText_ = nullptr;
    engine::Text* balanceText_ = nullptr;
    double rewardAge_ = -1.0;
    int balanceFrom_ = 0, balanceTo_ = 0;
    int lastPaid_ = 0, lastLamps_ = 0, lampsSeen_ = 0;
    uint64_t appToken_ = 0;
    bool subscribed_ = false;
};

} // namespace game
