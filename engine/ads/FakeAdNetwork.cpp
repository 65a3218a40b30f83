/*
 * Records the requests made to it as lines of text in calls and plays back events that a test has
 * queued. Nothing happens by itself: a load or show only leaves its record, and the queued
 * closures run in order at the next deliver(), which update() calls.
 */
#include "engine/ads/FakeAdNetwork.h"

#include <fmt/format.h>

namespace engine {

void FakeAdNetwork::answerInit(bool success, const std::string& message) {
    // The listener is looked up at delivery, not when queued, so an answer may be queued before
    // initialize() and is dropped after forgetListener().
    queued_.push_back([this, success, message] {
        if (!listener_) return;
        if (success)
            listener_->initSuccess();
        else
            listener_->initFail(message);
    });
}

void FakeAdNetwork::queueInterstitial(Signal<const std::string&> InterstitialEvents::*event, const std::string& placementId) {
    queued_.push_back([this, event, placementId] { (interstitial_.*event).raise(placementId); });
}

void FakeAdNetwork::queueRewarded(Signal<const std::string&> RewardedEvents::*event, const std::string& placementId) {
    queued_.push_back([this, event, placementId] { (rewarded_.*event).raise(placementId); });
}

void FakeAdNetwork::deliver() {
    // Events queued by the handlers themselves wait for the next delivery.
    std::vector<std::function<void()>> batch;
    // Swapping empties the queue first, so handlers can append to it without disturbing the loop.
    batch.swap(queued_);
    for (auto& f : batch) f();
}

// Counts calls that start with the prefix: "show" matches interstitials, rewarded videos and
// banners alike, and an empty prefix matches every call.
int FakeAdNetwork::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}

void FakeAdNetwork::initialize(const std::string& appId, const std::string& appKey, AdInitListener* listener) {
    calls.push_back(fmt::format("initialize {} {}", appId, appKey));
    listener_ = listener;
    initializeRequested_ = true;
}

void FakeAdNetwork::forgetListener(AdInitListener* listener) {
    if (listener_ == listener) listener_ = nullptr;
}

void FakeAdNetwork::loadInterstitial(const std::string& placementId, const AdExtras& extras) {
    // Only the number of extras is recorded, not their contents.
    calls.push_back(fmt::format("loadInterstitial {} {}", placementId, extras.size()));
}

void FakeAdNetwork::showInterstitial(const std::string& placementId) { calls.push_back("showInterstitial " + placementId); }

void FakeAdNetwork::loadRewarded(const std::string& placementId, const AdTextExtras& extras) {
    std::string list;
    // The map iterates in key order, so the text does not depend on insertion order: b=2 added
    // before a=1 still gives "a=1,b=2".
    for (const auto& [k, v] : extras) list += (list.empty() ? "" : ",") + k + "=" + v;
    calls.push_back(fmt::format("loadRewarded {} {}", placementId, list));
}

bool FakeAdNetwork::isRewardedReady(const std::string& placementId) const {
    // Queries are kept out of calls, so they do not affect count(). The answer is the same for any
    // placement.
    readyQueries_.push_back(placementId);
    return rewardedReady;
}

void FakeAdNetwork::showRewarded(const std::string& placementId) { calls.push_back("showRewarded " + placementId); }

void FakeAdNetwork::loadBanner(const std::string& placementId, const AdExtras& extras) {
    calls.push_back("loadBanner " + placementId);
    lastBannerExtras = extras;
}

void FakeAdNetwork::showBanner(const std::string& placementId, BannerPosition position) {
    calls.push_back(fmt::format("showBanner {} {}", placementId, position == BannerPosition::Top ? "Top" : "Bottom"));
}

void FakeAdNetwork::removeBanner(const std::string& placementId) { calls.push_back("removeBanner " + placementId); }

// Elapsed time is ignored; one update delivers whatever is queued.
void FakeAdNetwork::update(double) { deliver(); }

} // namespace engine
