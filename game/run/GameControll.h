#pragma once
// The run's HUD, pause and game-over controller: the coin, distance-score and lamp texts with
// the best-score highlight, the watch over the hero's death with its 1.8-second revive offer,
// the game-over summary and save, revives by lamp or video, pause, restart and the way back to
// the menu, and the rewarded videos offered during the run.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

#include <cstdint>
#include <string>

namespace engine {
class AudioListener;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class GameControll : public engine::Component {
public:
    // ---- Shared run state.
    static inline int coin = 0;        // coins of this run
    static inline bool pause = false;  // the run is paused
    static inline bool SaveMe = false; // the 4-second revive shield is active
    static inline bool loadS = false;  // the save-life countdown ran out; game over is scheduled

    // ---- Fields the scene fills in.
    // HUD: coins of the run.
    engine::Text* coine = nullptr;
    // HUD: distance score; its colour carries the best-score highlight.
    engine::Text* distance = nullptr;
    // Game-over panel: the coins, score and best-score lines.
    engine::Text* goCoin = nullptr;
    engine::Text* goScore = nullptr;
    engine::Text* goBScore = nullptr;
    // HUD: lamps in hand.
    engine::Text* lamlCount = nullptr;
    // The run's control panel (with the pause button), shown while the hero is alive.
    engine::GameObject* MainMenuPanel = nullptr;
    // The game-over panel.
    engine::GameObject* GameOverPanel = nullptr;
    // The power-up panel of the HUD, hidden at game over.
    engine::GameObject* powerPanel = nullptr;
    // The revive offer, shown during the countdown.
    engine::GameObject* SaveLifePanel = nullptr;
    // The main camera's listener (found at start).
    engine::AudioListener* al = nullptr;
    // The saved coin total read at the start of the run (videos paid during the run add to it).
    int lcoin = 0;
    // Lamps in hand, as last read.
    int lCount = 0;
    // Elapsed time of the revive countdown, seconds.
    float timerl = 0.0f;
    // The hero died with a lamp in hand and the revive offer started; cleared by a revive.
    bool lifesave = false;
    // The button of the revive offer; its image is the countdown gauge.
    engine::GameObject* saveButton = nullptr;
    // The image of saveButton, drawn filled (1 = full, 0 = empty).
    engine::Image* sl = nullptr;
    // The best-score highlight has played in this run.
    bool changeScorecolor = false;
    // Elapsed time of the best-score highlight, seconds.
    float cc = 0.0f;

    // ---- Tuning.
    // Length of the revive offer and the wait before the game-over step, seconds.
    static constexpr float kReviveSeconds = 1.8f;
    static constexpr double kGameOverDelay = 0.5;
    // The distance text's colours.
    static inline const engine::Vec4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const engine::Vec4f kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const engine::Vec4f kYellow{1.0f, 0.92f, 0.016f, 1.0f};

    GameControll();

    // ---- Operations (all but GetLamp are bound to buttons).
    // Re-reads the lamps in hand and shows them.
    void GetLamp();
    // Revives with a lamp.
    void SaveLife();
    // Revives with a video when one is ready, else with a lamp.
    void SaveLifeWithAd();
    // Revives with a video.
    void ShowReviveAd();
    // Pause and resume.
    void isPause();
    void isContinue();
    // A fresh run.
    void isRestart();
    // Back to the menu.
    void isMainMenu();
    // Rewarded videos for 500 coins and for a lamp.
    void ShowVideoForCoins();
    void ShowVideoForLives();

    // The HUD's forms: ten times the distance, rounded, at least nine digits ("000001230"), and
    // the game-over form without leading zeros ("1230").
    static std::string hudDistanceText(float distance);
    static std::string scoreText(float distance);
    // The distance text's colour at cc seconds into the highlight, or nothing at the exact
    // switch times (the colour stays as it was).
    static bool highlightColour(float cc, engine::Vec4f& colour);

    void onStart() override;
    void onUpdate() override;
    void onDestroyed() override;
    const char* typeName() const override { return "GameControll"; }
    void describe(nlohmann::json& out) const override;

private:
    void GameOver();
    void OnReviveAdCompleted();
    void OnCoinsRewardedFromZarvin(int coinAmount);
    void OnLivesRewardedFromZarvin(int liveAmount);
    void OnReviveCompletedFromZarvin();
    void reviveCountdown();
    // Keeps the keys that steer from pressing a panel just shown over the run.
    void holdSteeringKeys();
    // After any revive: no game over left pending, the power-up column shown again.
    void resumeAfterRevive();
    void highlight();
    void deathWatch();
    void tallyDeath();
    static void show(engine::GameObject* panel, bool visible);
    static void setText(engine::Text* text, const std::string& value);

    engine::Signal<int>::Token coinsToken_ = 0, livesToken_ = 0;
    engine::Signal<>::Token reviveToken_ = 0;
    uint64_t appToken_ = 0; // of the engine's application events
    // The window has lost its focus (or is minimised): the revive offer's countdown waits.
    bool focusLost_ = false;
    bool subscribed_ = false;
    bool wasDead_ = false;
};

} // namespace game
