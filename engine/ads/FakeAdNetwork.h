#pragma once
// An advertising network for tests: it records every call, answers readiness as told, and
// raises the events a test queues at the next update (the main loop), in queue order.
#include "engine/ads/AdNetwork.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class FakeAdNetwork : public AdNetwork {
public:
    // Every call made on it, as "initialize <id> <key>", "loadInterstitial <id> <n extras>",
    // "showInterstitial <id>", "loadRewarded <id> <k=v,...>", "isRewardedReady <id>",
    // "showRewarded <id>", "loadBanner <id>", "showBanner <id> <Top|Bottom>", "removeBanner <id>".
    std::vector<std::string> calls;
    // The extras of the last banner load.
    AdExtras lastBannerExtras;
    // What isRewardedReady answers.
    bool rewardedReady = false;
    // What showingFullScreen answers.
    bool fullScreen = false;

    // Queues the answer to initialize (success, or failure with a message).
    void answerInit(bool success, const std::string& message = {});
    // Queues an event of a kind with its placement id.
    void queueInterstitial(Signal<const std::string&> InterstitialEvents::*event, const std::string& placementId);
    void queueRewarded(Signal<const std::string&> RewardedEvents::*event, const std::string& placementId);
    // Raises everything queued now (update does the same).
    void deliver();
    // Number of recorded calls that begin with this text.
    int count(const std::string& prefix) const;

    void initialize(const std::string& appId, const std::string& appKey, AdInitListener* listener) override;
    void forgetListener(AdInitListener* listener) override;
    bool initializeRequested() const override { return initializeRequested_; }
    void loadInterstitial(const std::string& placementId, const AdExtras& extras) override;
    void showInterstitial(const std::string& placementId) override;
    void loadRewarded(const std::string& placementId, const AdTextExtras& extras) override;
    bool isRewardedReady(const std::string& placementId) const override;
    void showRewarded(const std::string& placementId) override;
    void loadBanner(const std::string& placementId, const AdExtras& extras) override;
    void showBanner(const std::string& placementId, BannerPosition position) override;
    void removeBanner(const std::string& placementId) override;
    void update(double seconds) override;
    bool showingFullScreen() const override { return fullScreen; }

private:
    std::vector<std::function<void()>> queued_;
    AdInitListener* listener_ = nullptr;
    bool initializeRequested_ = false;
    mutable std::vector<std::string> readyQueries_;
};

} // namespace engine
