/*
 * Connects the game to the advertising network and pays out what rewarded videos earn. The
 * network's success callback starts the first loads, and each load function subscribes this
 * object's handlers to the network's events before its first request. A request for a rewarded
 * video saves the kind of reward first; the network's reward event later reads that kind back,
 * changes the saved coins or lamps or the run's death flags, and raises the matching signal.
 * Handlers for shown, closed and rewarded ads request the next ad, and every handler also adds to
 * a program-wide tally of events.
 */
#include "game/services/ZarvinAds.h"

#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/services/CappedSum.h"
#include "game/services/SavedKeys.h"

#ifndef BR_ADS_APP_ID
#error "BR_ADS_APP_ID must be set by the build"
#endif

namespace game {
namespace {

using engine::Log;

// These words are written to REWARD_TYPE when a video is requested and compared when its reward
// arrives. Both sides use the same constants, so a new kind needs a constant, a show method and a
// branch in rewardSteps.
constexpr const char* kRewardCoins = "COINS";
constexpr const char* kRewardLives = "LIVES";
constexpr const char* kRewardRevive = "REVIVE";
constexpr int kCoinsReward = 500;
constexpr int kLivesReward = 1;
// Paid when the saved kind matches none of the three words, which includes a video shown with no
// kind saved. The log line of that branch spells out the 50, so change both together.
constexpr int kDefaultCoinsReward = 50;

// The tally is a function-local static, built on first use and shared by all wrappers. It
// therefore outlives any one of them and is emptied only by resetEventCounts.
std::vector<std::pair<std::string, int>>& counts() {
    static std::vector<std::pair<std::string, int>> c;
    return c;
}

} // namespace

const char* ZarvinAds::appId() { return BR_ADS_APP_ID; }
const char* ZarvinAds::appKey() { return BR_ADS_APP_KEY; }

// The build's placement ids are only starting values. The load and show calls read the fields each
// time, so an id changed later applies from the next call.
ZarvinAds::ZarvinAds()
    : mPlacementId_interstitial_all(BR_ADS_INTERSTITIAL_ID), mPlacementId_rewardvideo_all(BR_ADS_REWARDED_ID),
      mPlacementId_native_all(BR_ADS_BANNER_ID) {}

// Relies on instance being set in onCreated. While a wrapper lives, further calls return it and
// create nothing.
ZarvinAds* ZarvinAds::ensure(engine::Engine& engine) {
    if (instance) return instance;
    return engine.createObject("ZarvinAds")->addComponent<ZarvinAds>();
}

const std::vector<std::pair<std::string, int>>& ZarvinAds::eventCounts() { return counts(); }

void ZarvinAds::resetEventCounts() { counts().clear(); }

// Compares handler names by content, not by pointer, and keeps them in the order they were first
// seen. Two onAdLoad calls followed by one onReward give {onAdLoad, 2}, {onReward, 1}.
void ZarvinAds::noteEvent(const char* handler) {
    for (auto& [name, n] : counts())
        if (name == handler) {
            ++n;
            return;
        }
    counts().emplace_back(handler, 1);
}

engine::AdNetwork& ZarvinAds::network() const { return engine().system<engine::Ads>().network(); }

// ---- Creation and start.

void ZarvinAds::onCreated() {
    // Set without a check, so the wrapper created last is the one the static entry points use.
    instance = this;
    engine().keepAcrossLoads(&gameObject());
}

void ZarvinAds::onStart() {
    Log::info("Home Scene Start");
    // A later copy leaves the network as the first one set it up.
    if (network().initializeRequested()) {
        Log::info("ZarvinAds: the advertising network is already initialised; not initialising it again");
        return;
    }
    // Passes this object as the listener, so the outcome comes back through initSuccess or
    // initFail. onDestroyed has to withdraw it again.
    network().initialize(appId(), appKey(), this);
}

// Cuts the links through which the network could still call this object: first the init listener,
// then the event subscriptions, whose lambdas hold a bare this pointer.
void ZarvinAds::onDestroyed() {
    // Uses findSystem, which can give null, so this step is skipped when the engine has no Ads
    // system at this point.
    if (engine::Ads* ads = engine().findSystem<engine::Ads>()) ads->network().forgetListener(this);
    for (auto& [signal, token] : tokens_) signal->unsubscribe(token);
    tokens_.clear();
    // The check keeps the destruction of an older copy from clearing the pointer to a newer
    // wrapper.
    if (instance == this) instance = nullptr;
}

// The first loads wait for this callback; afterwards the event handlers keep the chain going by
// requesting the next ad.
void ZarvinAds::initSuccess() {
    Log::info("Developer callback SDK initSuccess");
    loadInterstitialAd();
    loadVideo();
}

void ZarvinAds::initFail(const std::string& message) { Log::info("Developer callback SDK initFail:" + message); }

// ---- Loading.

void ZarvinAds::loadInterstitialAd() {
    engine::AdNetwork& net = network();
    // This function runs again after every interstitial shown or closed, so the flag limits
    // subscribing to the first pass. Without it each pass would add eight more subscriptions, and
    // one event would be counted several times.
    if (!interstitialAttached_) {
        interstitialAttached_ = true;
        engine::InterstitialEvents& ev = net.interstitialEvents();
        auto attach = [&](engine::Signal<const std::string&>& s, void (ZarvinAds::*h)(const std::string&)) {
            // Stores the signal beside its token because onDestroyed needs both to unsubscribe.
            tokens_.emplace_back(&s, s.subscribe([this, h](const std::string& id) { (this->*h)(id); }));
        };
        attach(ev.loaded, &ZarvinAds::onAdLoad);
        attach(ev.loadFailed, &ZarvinAds::onAdLoadFail);
        attach(ev.shown, &ZarvinAds::onShow);
        attach(ev.clicked, &ZarvinAds::onAdClick);
        attach(ev.closed, &ZarvinAds::onAdClose);
        attach(ev.videoStarted, &ZarvinAds::startVideoPlayback);
        attach(ev.videoEnded, &ZarvinAds::endVideoPlayback);
        attach(ev.videoFailed, &ZarvinAds::failVideoPlayback);
    }
    // Requested after the handlers are attached, so even a result raised during the call would
    // reach them.
    net.loadInterstitial(mPlacementId_interstitial_all, engine::AdExtras{});
}

void ZarvinAds::loadVideo() {
    engine::AdNetwork& net = network();
    // The same one-time guard as for interstitials, with more at stake here: a second subscription
    // to the rewarded event would run rewardSteps twice for one video.
    if (!rewardedAttached_) {
        rewardedAttached_ = true;
        engine::RewardedEvents& ev = net.rewardedEvents();
        auto attach = [&](engine::Signal<const std::string&>& s, void (ZarvinAds::*h)(const std::string&)) {
            tokens_.emplace_back(&s, s.subscribe([this, h](const std::string& id) { (this->*h)(id); }));
        };
        attach(ev.loaded, &ZarvinAds::onAdLoad);
        attach(ev.loadFailed, &ZarvinAds::onAdLoadFail);
        attach(ev.videoStarted, &ZarvinAds::onAdVideoStartEvent);
        attach(ev.videoEnded, &ZarvinAds::onAdVideoEndEvent);
        attach(ev.videoFailed, &ZarvinAds::onAdVideoPlayFail);
        attach(ev.clicked, &ZarvinAds::onAdClick);
        attach(ev.rewarded, &ZarvinAds::onReward);
        attach(ev.closed, &ZarvinAds::onAdVideoClosedEvent);
    }
    net.loadRewarded(mPlacementId_rewardvideo_all, {{"UserId", "test_user_id"}, {"UserExtraData", "test_user_extra_data"}});
}

// ---- Showing.

void ZarvinAds::ShowVideoForCoinsStatic() {
    if (instance)
        instance->showVideoForCoins();
    else
        Log::warn("ZarvinAds instance not found!");
}

void ZarvinAds::ShowVideoForLivesStatic() {
    if (instance)
        instance->showVideoForLives();
    else
        Log::warn("ZarvinAds instance not found!");
}

void ZarvinAds::ShowVideoForReviveStatic() {
    if (instance)
        instance->showVideoForRevive();
    else
        Log::warn("ZarvinAds instance not found!");
}

// Answers false when no wrapper exists, so a caller can treat that like a video that has not
// loaded.
bool ZarvinAds::IsVideoAdReadyStatic() { return instance ? instance->IsVideoAdReady() : false; }

bool ZarvinAds::IsVideoAdReady() const { return network().isRewardedReady(mPlacementId_rewardvideo_all); }

void ZarvinAds::showVideoForCoins() {
    Log::info("Developer show video for coins....");
    // Saved before the video is shown because the reward event carries only an ad id. rewardSteps
    // has no other way to learn what the player was promised.
    keys::setString(keys::REWARD_TYPE, kRewardCoins);
    network().showRewarded(mPlacementId_rewardvideo_all);
}

void ZarvinAds::showVideoForLives() {
    Log::info("Developer show video for lives....");
    keys::setString(keys::REWARD_TYPE, kRewardLives);
    network().showRewarded(mPlacementId_rewardvideo_all);
}

void ZarvinAds::showVideoForRevive() {
    Log::info("Developer show video for revive....");
    keys::setString(keys::REWARD_TYPE, kRewardRevive);
    network().showRewarded(mPlacementId_rewardvideo_all);
}

// Leaves REWARD_TYPE untouched, so the payout follows whatever kind is saved when the reward
// arrives, or the 50-coin default if there is none.
void ZarvinAds::showVideo() {
    Log::info("Developer show video....");
    network().showRewarded(mPlacementId_rewardvideo_all);
}

// Reads the saved value on each call, so a purchase takes effect at the next load or show without
// a restart.
bool ZarvinAds::adFree() { return keys::getInt(keys::bunner) != 0; }

void ZarvinAds::showInterstitialAd() {
    // A player who bought the ad-free mode sees no interstitial (rewarded videos stay: each
    // one is asked for).
    if (adFree()) {
        Log::info("Ad-free mode: no interstitial");
        return;
    }
    Log::info("Developer show interstitial....");
    network().showInterstitial(mPlacementId_interstitial_all);
}

void ZarvinAds::loadBannerAd() {
    if (adFree()) {
        Log::info("Ad-free mode: no banner");
        return;
    }
    // Measured again at every load, so the requested size follows the current screen: a width of
    // 720 asks for a 720 by 150 banner.
    screenWidth = input().screenWidth();
    engine::AdExtras extras;
    extras[engine::AdNetwork::kBannerSizeExtra] = engine::AdSize{screenWidth, 150};
    extras[engine::AdNetwork::kInlineAdaptiveWidthExtra] = screenWidth;
    extras[engine::AdNetwork::kInlineAdaptiveOrientationExtra] = engine::AdNetwork::kOrientationCurrent;
    network().loadBanner(mPlacementId_native_all, extras);
}

void ZarvinAds::showBannerAd() {
    if (adFree()) {
        Log::info("Ad-free mode: no banner");
        return;
    }
    network().showBanner(mPlacementId_native_all, engine::BannerPosition::Bottom);
}

// Has no ad-free check, unlike loading and showing, so a banner already up when the player buys
// the ad-free mode can still be taken down.
void ZarvinAds::removeBannerAd() { network().removeBanner(mPlacementId_native_all); }

// ---- Event handlers.

void ZarvinAds::onAdLoad(const std::string& id) {
    noteEvent("onAdLoad");
    Log::info("Developer callback onInterstitialAdLoad :" + id);
}

void ZarvinAds::onAdLoadFail(const std::string& id) {
    noteEvent("onAdLoadFail");
    Log::info("Developer callback onInterstitialAdLoadFail :" + id + "--erg.code:--msg:");
}

void ZarvinAds::onAdClick(const std::string& id) {
    noteEvent("onAdClick");
    Log::info("Developer callback onInterstitialAdClick :" + id);
}

void ZarvinAds::onShow(const std::string& id) {
    noteEvent("onShow");
    Log::info("Developer callback onInterstitialAdShow :" + id);
    // Requests the next interstitial while this one is still on screen; onAdClose requests again
    // once it is gone.
    loadInterstitialAd();
}

void ZarvinAds::onAdClose(const std::string& id) {
    noteEvent("onAdClose");
    Log::info("Developer callback onInterstitialAdClose :" + id);
    loadInterstitialAd();
}

void ZarvinAds::startVideoPlayback(const std::string& id) {
    noteEvent("startVideoPlayback");
    Log::info("Developer callback onInterstitialAdStartPlayingVideo :" + id);
}

void ZarvinAds::endVideoPlayback(const std::string& id) {
    noteEvent("endVideoPlayback");
    Log::info("Developer callback onInterstitialAdEndPlayingVideo :" + id);
}

void ZarvinAds::failVideoPlayback(const std::string& id) {
    noteEvent("failVideoPlayback");
    Log::info("Developer callback onInterstitialAdFailedToPlayVideo :" + id + "--code:--msg:");
}

void ZarvinAds::onAdVideoStartEvent(const std::string& id) {
    noteEvent("onAdVideoStartEvent");
    Log::info("Developer callback onAdVideoStartEvent :" + id);
}

void ZarvinAds::onAdVideoEndEvent(const std::string& id) {
    noteEvent("onAdVideoEndEvent");
    Log::info("Developer callback onAdVideoEndEvent :" + id);
}

void ZarvinAds::onAdVideoPlayFail(const std::string& id) {
    noteEvent("onAdVideoPlayFail");
    Log::info("Developer callback onAdVideoPlayFail :" + id);
}

// The only handler that pays. A video's start, end and close events are merely counted and logged,
// apart from the reload on close.
void ZarvinAds::onReward(const std::string& id) {
    noteEvent("onReward");
    Log::info("Developer callback onReward :" + id);
    rewardSteps();
}

void ZarvinAds::onAdVideoClosedEvent(const std::string& id) {
    noteEvent("onAdVideoClosedEvent");
    Log::info("Developer callback onAdVideoClosedEvent :" + id);
    // Runs whether or not the video paid, so one closed without a reward is also followed by a new
    // load.
    loadVideo();
}

// Pays one reward according to the saved kind. Coin and lamp totals are stored before their signal
// is raised, so a listener that reads the saved value already sees the new total.
void ZarvinAds::rewardSteps() {
    const std::string kind = keys::getString(keys::REWARD_TYPE);
    if (kind == kRewardCoins) {
        // The sum goes through cappedSum rather than a plain addition. With 120 coins saved and no
        // cap reached, the new total is 620.
        const int total = cappedSum(keys::getInt(keys::Coins), kCoinsReward);
        keys::setInt(keys::Coins, total);
        Log::infof("Rewarded {} coins! Total coins: {}", kCoinsReward, total);
        if (OnCoinsRewarded.size() > 0) OnCoinsRewarded.raise(kCoinsReward);
    } else if (kind == kRewardLives) {
        const int total = cappedSum(keys::getInt(keys::mLamp), kLivesReward);
        keys::setInt(keys::mLamp, total);
        Log::infof("Rewarded {} life! Total lives: {}", kLivesReward, total);
        if (OnLivesRewarded.size() > 0) OnLivesRewarded.raise(kLivesReward);
    } else if (kind == kRewardRevive) {
        Log::info("Video ad completed for revive!");
        // The flags change only if the hero is dead and SaveMe is not already set, so a second
        // revive reward leaves them alone.
        if (!GameControll::SaveMe && Controller::iDie) {
            Controller::iDie = false;
            GameControll::SaveMe = true;
            Log::info("Player revived through Zarvin video ad!");
        }
        // Raised even when the flags above were left unchanged, so it reports a finished revive
        // video, not a change of state.
        if (OnReviveCompleted.size() > 0) OnReviveCompleted.raise();
    } else {
        const int total = cappedSum(keys::getInt(keys::Coins), kDefaultCoinsReward);
        keys::setInt(keys::Coins, total);
        Log::info("Default reward: 50 coins");
        if (OnCoinsRewarded.size() > 0) OnCoinsRewarded.raise(kDefaultCoinsReward);
    }
    // Clears the kind once it is paid, so it cannot decide the payout of a later video shown
    // without one.
    keys::remove(keys::REWARD_TYPE);
    loadVideo();
}

} // namespace game
