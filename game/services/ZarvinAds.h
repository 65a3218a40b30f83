#pragma once
// The game's one wrapper around the advertising network: initialises it, keeps one
// interstitial and one rewarded video loaded, shows them on request and pays the rewards of
// rewarded videos (500 coins, a magic lamp, or a revive). Made once; its object survives
// every scene load.
#include "engine/ads/AdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

class ZarvinAds : public engine::Component, public engine::AdInitListener {
public:
    // ---- Shared state.
    // The live wrapper (set when a wrapper is created).
    static inline ZarvinAds* instance = nullptr;
    // Raised with the coins a video paid (500, or the 50-coin default).
    static inline engine::Signal<int> OnCoinsRewarded;
    // Raised with the lamps a video paid (1).
    static inline engine::Signal<int> OnLivesRewarded;
    // Raised when a revive video has paid its reward.
    static inline engine::Signal<> OnReviveCompleted;

    // The account's app id and key (build settings).
    static const char* appId();
    static const char* appKey();

    // ---- Fields the scene may set (defaults from the build settings).
    std::string mPlacementId_interstitial_all;
    std::string mPlacementId_rewardvideo_all;
    std::string mPlacementId_native_all;
    // Screen width in pixels, taken when a banner is loaded.
    int screenWidth = 0;

    ZarvinAds();

    // Makes the wrapper's object (it survives scene loads) unless a wrapper exists already.
    // Every scene builder calls it, so whichever scene opens first makes the one wrapper.
    static ZarvinAds* ensure(engine::Engine& engine);

    // ---- Entry points for the rest of the game (safe before any wrapper exists).
    static void ShowVideoForCoinsStatic();
    static void ShowVideoForLivesStatic();
    static void ShowVideoForReviveStatic();
    static bool IsVideoAdReadyStatic();

    // ---- Operations of the wrapper.
    // The network's readiness for the rewarded placement.
    bool IsVideoAdReady() const;
    // Shows the rewarded video for 500 coins / one lamp / a revive.
    void showVideoForCoins();
    void showVideoForLives();
    void showVideoForRevive();
    // Shows the rewarded video without naming a reward.
    void showVideo();
    // Shows the interstitial.
    void showInterstitialAd();
    // The player bought "No ads" (saved "bunner" 1): no interstitial and no banner from then on.
    static bool adFree();
    // Banner operations.
    void loadBannerAd();
    void showBannerAd();
    void removeBannerAd();

    // ---- Network callbacks.
    void initSuccess() override;
    void initFail(const std::string& message) override;

    void onCreated() override;
    void onStart() override;
    void onDestroyed() override;
    const char* typeName() const override { return "ZarvinAds"; }

    // Counts of the network's events seen since the program started, by handler name
    // ("onAdLoad", "onReward", ...), for the headless summary.
    static const std::vector<std::pair<std::string, int>>& eventCounts();
    static void resetEventCounts();

private:
    engine::AdNetwork& network() const;
    void loadInterstitialAd();
    void loadVideo();
    void rewardSteps();
    void noteEvent(const char* handler);
    // The handlers, by the name of the event they log.
    void onAdLoad(const std::string& id);
    void onAdLoadFail(const std::string& id);
    void onAdClick(const std::string& id);
    void onShow(const std::string& id);
    void onAdClose(const std::string& id);
    void startVideoPlayback(const std::string& id);
    void endVideoPlayback(const std::string& id);
    void failVideoPlayback(const std::string& id);
    void onAdVideoStartEvent(const std::string& id);
    void onAdVideoEndEvent(const std::string& id);
    void onAdVideoPlayFail(const std::string& id);
    void onReward(const std::string& id);
    void onAdVideoClosedEvent(const std::string& id);

    bool interstitialAttached_ = false;
    bool rewardedAttached_ = false;
    // Subscriptions on the network's events, dropped when the wrapper goes.
    std::vector<std::pair<engine::Signal<const std::string&>*, uint64_t>> tokens_;
};

} // namespace game
