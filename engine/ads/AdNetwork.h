#pragma once
// The advertising SDK as the game sees it: initialisation with an app id, an app key and a
// listener; interstitial and rewarded placements with load, readiness and show; banners; and
// the events of each kind, each carrying its placement id. Events are always raised on the
// main loop, from update(). Implementations: DemoAdNetwork (the desktop's built-in network)
// and FakeAdNetwork (scripted by tests).
#include "engine/core/Signal.h"

#include <map>
#include <string>
#include <variant>

namespace engine {

// Told once, later, whether the initialisation succeeded.
class AdInitListener {
public:
    virtual ~AdInitListener() = default;
    virtual void initSuccess() = 0;
    virtual void initFail(const std::string& message) = 0;
};

// A size in pixels, for banner extras.
struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
};

// A value of an extras map: text, a number or a size.
using AdExtraValue = std::variant<std::string, int, AdSize>;
// Extras of an interstitial or banner load: text keys, values of any of the kinds above.
using AdExtras = std::map<std::string, AdExtraValue>;
// Extras of a rewarded-video load: text to text.
using AdTextExtras = std::map<std::string, std::string>;

// Where a banner is shown.
enum class BannerPosition { Top, Bottom };

// The events of interstitials, raised with the placement id.
struct InterstitialEvents {
    Signal<const std::string&> loaded, loadFailed, shown, clicked, closed, videoStarted, videoEnded, videoFailed;
};

// The events of rewarded videos, raised with the placement id.
struct RewardedEvents {
    Signal<const std::string&> loaded, loadFailed, videoStarted, videoEnded, videoFailed, clicked, rewarded, closed;
};

class AdNetwork {
public:
    // The network's own keys of banner extras, and its value for "the current orientation".
    static constexpr const char* kBannerSizeExtra = "banner_size";
    static constexpr const char* kInlineAdaptiveWidthExtra = "inline_adaptive_width";
    static constexpr const char* kInlineAdaptiveOrientationExtra = "inline_adaptive_orientation";
    static constexpr int kOrientationCurrent = 0;

    virtual ~AdNetwork() = default;

    // Starts the initialisation; exactly one of the listener's answers comes later (the
    // listener must outlive the answer or be withdrawn with forgetListener).
    virtual void initialize(const std::string& appId, const std::string& appKey, AdInitListener* listener) = 0;
    // Drops a listener that is going away; its pending answer is not delivered.
    virtual void forgetListener(AdInitListener* listener) = 0;
    // True once initialize has been called on this network.
    virtual bool initializeRequested() const = 0;

    // The events handlers attach to.
    InterstitialEvents& interstitialEvents() { return interstitial_; }
    RewardedEvents& rewardedEvents() { return rewarded_; }

    virtual void loadInterstitial(const std::string& placementId, const AdExtras& extras) = 0;
    // Shows a loaded interstitial, or nothing.
    virtual void showInterstitial(const std::string& placementId) = 0;
    virtual void loadRewarded(const std::string& placementId, const AdTextExtras& extras) = 0;
    // True when a rewarded video of this placement can be shown now.
    virtual bool isRewardedReady(const std::string& placementId) const = 0;
    // Shows a loaded rewarded video, or nothing.
    virtual void showRewarded(const std::string& placementId) = 0;
    virtual void loadBanner(const std::string& placementId, const AdExtras& extras) = 0;
    virtual void showBanner(const std::string& placementId, BannerPosition position) = 0;
    virtual void removeBanner(const std::string& placementId) = 0;

    // Advances the network by a frame (real seconds) and raises the events that are due.
    virtual void update(double seconds) = 0;
    // True while a full-screen advertisement is in front of the game.
    virtual bool showingFullScreen() const = 0;

protected:
    InterstitialEvents interstitial_;
    RewardedEvents rewarded_;
};

} // namespace engine
