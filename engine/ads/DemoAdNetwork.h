#pragma once
// The desktop's built-in advertising network. It initialises and "loads" after short waits and
// shows its advertisements as full-screen overlays drawn by the engine's UI: a rewarded video
// is an animated card with a visible countdown; a "Skip" button closes it early without the
// reward, and once the countdown is over the reward is paid and the button reads "Close". An
// interstitial is a shorter card with a close button. Escape works as the close or skip
// button. Banners are a strip at the bottom of the screen. Its behaviour can be switched for
// tests and demos (DemoAdMode).
#include "engine/ads/AdNetwork.h"
#include "engine/ads/DemoAdMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class DemoAdNetwork : public AdNetwork {
public:
    // Waits of the demo, in seconds.
    static constexpr double kInitSeconds = 0.3;
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr double kInterstitialSeconds = 2.5;
    // Names of the overlay's objects (tests and input files press the button by name).
    static constexpr const char* kOverlayName = "DemoAd";
    static constexpr const char* kCloseButtonName = "DemoAdClose";
    static constexpr const char* kCountdownName = "DemoAdCountdown";
    static constexpr const char* kBannerName = "DemoAdBanner";

    DemoAdNetwork(Engine& engine, DemoAdMode mode);
    ~DemoAdNetwork() override;

    DemoAdMode mode() const { return mode_; }
    // Closes a shown advertisement by itself as soon as its countdown is over (a bot watching
    // to the end; headless runs without a player).
    bool closeWhenDone = false;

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
    bool showingFullScreen() const override { return showing_.has_value(); }

    // The shown advertisement's seconds left (0 when none is shown or its time is over).
    double secondsLeft() const;
    // Presses the overlay's close or skip button (Escape does the same).
    void close();

private:
    enum class Kind { Interstitial, Rewarded };
    // A placement being loaded or loaded.
    struct Slot {
        std::string placementId;
        bool loading = false;
        bool ready = false;
        double wait = 0.0;
    };
    struct Showing {
        Kind kind = Kind::Rewarded;
        std::string placementId;
        double elapsed = 0.0;
        double length = 0.0;
        bool ended = false;  // the countdown is over (and a rewarded video has paid)
        bool failed = false; // it failed or was closed early
    };

    void tickSlot(Slot& slot, Kind kind, double seconds);
    void tickShowing(double seconds);
    void open(Kind kind, const std::string& placementId);
    void finish();
    void buildOverlay();
    void refreshOverlay();
    void raise(Kind kind, Signal<const std::string&> InterstitialEvents::*i, Signal<const std::string&> RewardedEvents::*r);

    Engine& engine_;
    DemoAdMode mode_;
    bool initializeRequested_ = false;
    AdInitListener* listener_ = nullptr;
    double initWait_ = -1.0;
    Slot interstitialSlot_, rewardedSlot_;
    std::optional<Showing> showing_;
    bool closeRequested_ = false;
    uint64_t overlay_ = 0; // id of the overlay's canvas object
    uint64_t banner_ = 0;  // id of the banner strip's canvas object
};

} // namespace engine
