// The advertising wrapper over a scripted network: initialisation, loading and reloading,
// the handlers' log lines, the reward steps, the static entry points and the banner.
#include "RunSceneFixture.h"
#include "engine/ads/Ads.h"
#include "engine/ads/FakeAdNetwork.h"
#include "game/services/SavedKeys.h"
#include "game/services/ZarvinAds.h"

#include <memory>

namespace {

using engine::FakeAdNetwork;
using game::ZarvinAds;
namespace keys = game::keys;

// Each test runs a real engine with a scripted network in place of a live one. The network acts
// only when told: a test queues an answer or event, then deliver() runs the wrapper's handlers,
// and the results are read from the network's call list, the saved keys, the static events and the
// log.
class ZarvinAdsTest : public ::testing::Test {
protected:
    // Saved keys, run state and event counts are shared by the whole process, so they are cleared
    // here before a test can read them. The network has to be installed before make() is called,
    // because the wrapper starts it during its first frame.
    void SetUp() override {
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        ZarvinAds::resetEventCounts();
        auto net = std::make_unique<FakeAdNetwork>();
        // The raw pointer has to be taken before the move, which leaves net empty. The Ads system
        // owns the network from then on, and ads only observes it.
        ads = net.get();
        eng.system<engine::Ads>().install(std::move(net));
    }
    // Clears the keys the test wrote, such as coins or a pending reward kind, so they don't
    // outlive it, and turns log output to stderr back on.
    void TearDown() override {
        engine::PreferenceStore::instance().deleteAll();
        engine::Log::setStderr(true);
    }
    // Runs one step of a sixtieth of a second, with input opened first. Components start and
    // destroyed objects go away as frames run, so tests call this before checking either.
    void frame() {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
    }
    // Makes the wrapper and lets it start; with `init` the network accepts it.
    ZarvinAds* make(bool init = true) {
        ZarvinAds* w = ZarvinAds::ensure(eng);
        frame();
        if (init) {
            // The answer is only queued here; deliver() hands it to the wrapper, which then
            // requests its first two loads. After a plain make() the call list therefore already
            // holds one initialize, one loadInterstitial and one loadRewarded, and later counts
            // have to allow for them.
            ads->answerInit(true);
            ads->deliver();
        }
        return w;
    }
    // Reads through the static instance, so it needs make() to have run first.
    std::string rewarded() const { return ZarvinAds::instance->mPlacementId_rewardvideo_all; }
    std::string interstitial() const { return ZarvinAds::instance->mPlacementId_interstitial_all; }
    // Delivers the rewarded event directly, without any show call before it. What gets paid
    // depends only on the kind saved under REWARD_TYPE at that moment.
    void reward() {
        ads->queueRewarded(&engine::RewardedEvents::rewarded, rewarded());
        ads->deliver();
    }

    engine::Engine eng;
    FakeAdNetwork* ads = nullptr;
};

TEST_F(ZarvinAdsTest, StartsTheNetworkWithTheBuildsAccountAndLoadsBothKinds) {
    engine::LogCapture log;
    // Stops before the network answers, so the call list can be checked while it holds nothing but
    // the initialize request.
    ZarvinAds* w = make(false);
    EXPECT_TRUE(log.contains("Home Scene Start"));
    ASSERT_EQ(ads->calls.size(), 1u);
    EXPECT_EQ(ads->calls[0], std::string("initialize ") + BR_ADS_APP_ID + " " + BR_ADS_APP_KEY);
    // The two lengths differ, so an id and key that were swapped, cut short or left empty in the
    // build would fail here.
    EXPECT_EQ(std::string(BR_ADS_APP_ID).size(), 14u);
    EXPECT_EQ(std::string(BR_ADS_APP_KEY).size(), 33u);
    EXPECT_EQ(w->mPlacementId_interstitial_all, BR_ADS_INTERSTITIAL_ID);
    EXPECT_EQ(w->mPlacementId_rewardvideo_all, BR_ADS_REWARDED_ID);
    EXPECT_NE(w->mPlacementId_interstitial_all, w->mPlacementId_rewardvideo_all);
    EXPECT_EQ(w->mPlacementId_native_all, "");
    ads->answerInit(true);
    ads->deliver();
    EXPECT_TRUE(log.contains("I Developer callback SDK initSuccess"));
    // The list still begins with initialize, so the two loads sit at indexes 1 and 2, interstitial
    // first.
    ASSERT_EQ(ads->calls.size(), 3u);
    EXPECT_EQ(ads->calls[1], "loadInterstitial " + w->mPlacementId_interstitial_all + " 0");
    EXPECT_EQ(ads->calls[2], "loadRewarded " + w->mPlacementId_rewardvideo_all +
                                 " UserExtraData=test_user_extra_data,UserId=test_user_id");
}

TEST_F(ZarvinAdsTest, AFailedInitialisationLoadsNothing) {
    engine::LogCapture log;
    make(false);
    ads->answerInit(false, "bad key");
    ads->deliver();
    EXPECT_TRUE(log.contains("I Developer callback SDK initFail:bad key"));
    // The text given to count() may be just the beginning of a call, so "load" covers interstitial
    // and rewarded loads alike.
    EXPECT_EQ(ads->count("load"), 0);
    // Show requests still go to the network.
    ZarvinAds::instance->showInterstitialAd();
    EXPECT_EQ(ads->count("showInterstitial"), 1);
}

TEST_F(ZarvinAdsTest, EveryHandlerLogsItsLineWithThePlacementId) {
    make();
    const std::string i = interstitial(), r = rewarded();
    using I = engine::InterstitialEvents;
    using R = engine::RewardedEvents;
    // A pointer to member picks the signal to raise, so one loop can drive every event of the
    // struct.
    struct ICase {
        engine::Signal<const std::string&> I::*event;
        std::string line;
    };
    // These signals carry only the placement id, so the failure lines end with an empty code and
    // message.
    const ICase iCases[] = {
        {&I::loaded, "Developer callback onInterstitialAdLoad :" + i},
        {&I::loadFailed, "Developer callback onInterstitialAdLoadFail :" + i + "--erg.code:--msg:"},
        {&I::shown, "Developer callback onInterstitialAdShow :" + i},
        {&I::clicked, "Developer callback onInterstitialAdClick :" + i},
        {&I::closed, "Developer callback onInterstitialAdClose :" + i},
        {&I::videoStarted, "Developer callback onInterstitialAdStartPlayingVideo :" + i},
        {&I::videoEnded, "Developer callback onInterstitialAdEndPlayingVideo :" + i},
        {&I::videoFailed, "Developer callback onInterstitialAdFailedToPlayVideo :" + i + "--code:--msg:"},
    };
    for (const ICase& c : iCases) {
        engine::LogCapture log;
        ads->queueInterstitial(c.event, i);
        ads->deliver();
        // Exactly one line is allowed: a handler attached twice would log two and fail here.
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0], "I " + c.line);
    }
    struct RCase {
        engine::Signal<const std::string&> R::*event;
        std::string line;
    };
    // Several rewarded events log the same wording as their interstitial counterparts, so the
    // placement id at the end is what tells the two kinds apart. The rewarded event itself is left
    // out, as its steps have their own tests below.
    const RCase rCases[] = {
        {&R::loaded, "Developer callback onInterstitialAdLoad :" + r},
        {&R::loadFailed, "Developer callback onInterstitialAdLoadFail :" + r + "--erg.code:--msg:"},
        {&R::videoStarted, "Developer callback onAdVideoStartEvent :" + r},
        {&R::videoEnded, "Developer callback onAdVideoEndEvent :" + r},
        {&R::videoFailed, "Developer callback onAdVideoPlayFail :" + r},
        {&R::clicked, "Developer callback onInterstitialAdClick :" + r},
        {&R::closed, "Developer callback onAdVideoClosedEvent :" + r},
    };
    for (const RCase& c : rCases) {
        engine::LogCapture log;
        ads->queueRewarded(c.event, r);
        ads->deliver();
        // Only the first line is fixed for rewarded events; a handler may log more after it.
        ASSERT_GE(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0], "I " + c.line);
    }
}

TEST_F(ZarvinAdsTest, ReloadsAfterInterstitialShowAndCloseAndAfterVideoCloseAndReward) {
    make();
    // Just one of the two member pointers is set in each row, and interstitialKind says which one
    // to use. The last two fields are the extra loads expected from that single event.
    struct Case {
        bool interstitialKind;
        engine::Signal<const std::string&> engine::InterstitialEvents::*i;
        engine::Signal<const std::string&> engine::RewardedEvents::*r;
        int interstitialLoads, rewardedLoads;
    };
    const Case cases[] = {
        {true, &engine::InterstitialEvents::shown, nullptr, 1, 0},
        {true, &engine::InterstitialEvents::closed, nullptr, 1, 0},
        {true, &engine::InterstitialEvents::loaded, nullptr, 0, 0},
        {true, &engine::InterstitialEvents::videoEnded, nullptr, 0, 0},
        {false, nullptr, &engine::RewardedEvents::closed, 0, 1},
        {false, nullptr, &engine::RewardedEvents::rewarded, 0, 1},
        {false, nullptr, &engine::RewardedEvents::videoEnded, 0, 0},
        {false, nullptr, &engine::RewardedEvents::loadFailed, 0, 0},
    };
    for (const Case& c : cases) {
        // Loads add up across the cases and make() has already caused one of each kind, so each
        // case compares against the counts taken just before its event.
        const int li = ads->count("loadInterstitial"), lr = ads->count("loadRewarded");
        if (c.interstitialKind) ads->queueInterstitial(c.i, interstitial());
        else ads->queueRewarded(c.r, rewarded());
        ads->deliver();
        EXPECT_EQ(ads->count("loadInterstitial") - li, c.interstitialLoads);
        EXPECT_EQ(ads->count("loadRewarded") - lr, c.rewardedLoads);
    }
}

TEST_F(ZarvinAdsTest, TenInterstitialsInARowCallEachHandlerOncePerEvent) {
    make();
    engine::LogCapture log;
    for (int k = 0; k < 10; ++k) {
        // Attached once: a handler attached on every load would double with each round.
        ASSERT_EQ(ads->interstitialEvents().shown.size(), 1u) << "round " << k;
        // One round is a show request followed by the events a network would send for it, all
        // delivered together in the order they were queued.
        ZarvinAds::instance->showInterstitialAd();
        ads->queueInterstitial(&engine::InterstitialEvents::shown, interstitial());
        ads->queueInterstitial(&engine::InterstitialEvents::videoStarted, interstitial());
        ads->queueInterstitial(&engine::InterstitialEvents::closed, interstitial());
        ads->deliver();
    }
    EXPECT_EQ(log.count("Developer show interstitial...."), 10);
    EXPECT_EQ(log.count("onInterstitialAdShow :"), 10);
    EXPECT_EQ(log.count("onInterstitialAdStartPlayingVideo :"), 10);
    EXPECT_EQ(log.count("onInterstitialAdClose :"), 10);
    EXPECT_EQ(ads->interstitialEvents().shown.size(), 1u);
    EXPECT_EQ(ads->interstitialEvents().closed.size(), 1u);
    EXPECT_EQ(ads->rewardedEvents().rewarded.size(), 1u);
    // One load comes from initialisation. Each of the ten rounds then adds two, one for shown and
    // one for closed, giving 1 + 10 * 2 = 21.
    EXPECT_EQ(ads->count("loadInterstitial"), 1 + 20);
}

// One row of the reward table: the saved state before the reward, then the totals, events and log
// line expected after it. With lampsSaved the lamp count starts at 3; otherwise its key is absent
// and reads as 0.
struct RewardCase {
    const char* kind; // null: no pending kind
    int coinsBefore;
    bool lampsSaved;
    int coinsAfter;
    int lampsAfter;
    int coinEvent; // 0: none
    // 0 again means no event. Both event fields hold the amount granted, not the new total.
    int livesEvent;
    const char* line;
};

TEST_F(ZarvinAdsTest, RewardStepsForEveryKind) {
    make();
    // COINS adds 500, so 120 becomes 620 while the event carries 500. LIVES adds one lamp, so a
    // missing count becomes 1 and a saved 3 becomes 4. Anything else pays 50 coins, including no
    // kind at all (30 becomes 80) and lowercase "coins", because the kind is matched exactly.
    const RewardCase cases[] = {
        {"COINS", 120, false, 620, 0, 500, 0, "Rewarded 500 coins! Total coins: 620"},
        {"LIVES", 7, false, 7, 1, 0, 1, "Rewarded 1 life! Total lives: 1"},
        {"LIVES", 7, true, 7, 4, 0, 1, "Rewarded 1 life! Total lives: 4"},
        {nullptr, 30, false, 80, 0, 50, 0, "Default reward: 50 coins"},
        {"coins", 0, false, 50, 0, 50, 0, "Default reward: 50 coins"},
        {"GEMS", 10, false, 60, 0, 50, 0, "Default reward: 50 coins"},
    };
    for (const RewardCase& c : cases) {
        const std::string name = c.kind ? c.kind : "(none)";
        // Removes the coins, lamps and kind of the previous row, so each row starts from only what
        // it writes itself.
        engine::PreferenceStore::instance().deleteAll();
        keys::setInt(keys::Coins, c.coinsBefore);
        if (c.lampsSaved) keys::setInt(keys::mLamp, 3);
        if (c.kind) keys::setString(keys::REWARD_TYPE, c.kind);
        std::vector<int> coinEvents, livesEvents;
        // The signals are static and outlive this loop, while the lambdas hold references to
        // vectors local to one pass. They must be unsubscribed before the pass ends, or the next
        // reward would write to vectors that are gone.
        const auto ct = ZarvinAds::OnCoinsRewarded.subscribe([&](int n) { coinEvents.push_back(n); });
        const auto lt = ZarvinAds::OnLivesRewarded.subscribe([&](int n) { livesEvents.push_back(n); });
        const int loads = ads->count("loadRewarded");
        engine::LogCapture log;
        reward();
        ZarvinAds::OnCoinsRewarded.unsubscribe(ct);
        ZarvinAds::OnLivesRewarded.unsubscribe(lt);
        EXPECT_EQ(keys::getInt(keys::Coins), c.coinsAfter) << name;
        EXPECT_EQ(keys::getInt(keys::mLamp), c.lampsAfter) << name;
        // Comparing whole vectors checks the number of events as well as the amount: a second
        // event, or one of the wrong kind, fails.
        EXPECT_EQ(coinEvents, c.coinEvent ? std::vector<int>{c.coinEvent} : std::vector<int>{}) << name;
        EXPECT_EQ(livesEvents, c.livesEvent ? std::vector<int>{c.livesEvent} : std::vector<int>{}) << name;
        EXPECT_EQ(log.count(c.line), 1) << name;
        // Paying a reward uses up the kind, so a later reward cannot pay it again.
        EXPECT_FALSE(keys::has(keys::REWARD_TYPE)) << name;
        EXPECT_EQ(ads->count("loadRewarded") - loads, 1) << name;
    }
}

TEST_F(ZarvinAdsTest, ReviveRewardEndsADeathOnlyWhenUnshielded) {
    make();
    struct Case {
        bool dead, shielded;
        bool deadAfter, shieldedAfter;
        bool revivedLine;
    };
    // Only a player who is dead and unshielded is revived, and that also switches the shield on.
    // In the other rows both flags stay as they were, even for dead and shielded.
    const Case cases[] = {
        {true, false, false, true, true},
        {false, true, false, true, false}, // after a lamp revive
        {true, true, true, true, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Both flags are static, so every row sets them both rather than inheriting the result of
        // the row before.
        game::Controller::iDie = c.dead;
        game::GameControll::SaveMe = c.shielded;
        keys::setString(keys::REWARD_TYPE, "REVIVE");
        int raised = 0;
        const auto t = ZarvinAds::OnReviveCompleted.subscribe([&] { ++raised; });
        engine::LogCapture log;
        reward();
        ZarvinAds::OnReviveCompleted.unsubscribe(t);
        EXPECT_EQ(game::Controller::iDie, c.deadAfter) << c.dead << c.shielded;
        EXPECT_EQ(game::GameControll::SaveMe, c.shieldedAfter) << c.dead << c.shielded;
        // Completion is announced once in every row, whether or not the reward changed anything,
        // so listeners can't take it as proof of a revive. Only the "Player revived" line depends
        // on that.
        EXPECT_EQ(raised, 1) << c.dead << c.shielded;
        EXPECT_TRUE(log.contains("Video ad completed for revive!"));
        EXPECT_EQ(log.contains("Player revived through Zarvin video ad!"), c.revivedLine) << c.dead << c.shielded;
        EXPECT_FALSE(keys::has(keys::REWARD_TYPE));
    }
}

TEST_F(ZarvinAdsTest, ShowVideoPaysTheKindLeftOverFromAVideoClosedEarly) {
    make();
    engine::LogCapture log;
    // Saves LIVES as the pending kind and then asks for the video. The close event below reloads
    // but doesn't touch that kind.
    ZarvinAds::instance->showVideoForLives();
    EXPECT_TRUE(log.contains("Developer show video for lives...."));
    ads->queueRewarded(&engine::RewardedEvents::closed, rewarded());
    ads->deliver();
    EXPECT_EQ(keys::getString(keys::REWARD_TYPE), "LIVES") << "closing without a reward leaves the kind";
    // showVideo() writes no kind of its own, so the LIVES saved earlier is still pending when the
    // reward arrives. The result is one lamp and no coins.
    ZarvinAds::instance->showVideo();
    EXPECT_TRUE(log.contains("Developer show video...."));
    // Both the lives request and the plain one show the same rewarded placement, hence two calls.
    EXPECT_EQ(ads->count("showRewarded " + rewarded()), 2);
    reward();
    EXPECT_EQ(keys::getInt(keys::mLamp), 1);
    EXPECT_EQ(keys::getInt(keys::Coins), 0);
    // With nothing left over it pays the 50-coin default.
    ZarvinAds::instance->showVideo();
    reward();
    EXPECT_EQ(keys::getInt(keys::Coins), 50);
}

TEST_F(ZarvinAdsTest, StaticCallsBeforeAnyWrapperExists) {
    // The test depends on make() not having been called; every static call below has to cope with
    // a null instance.
    ASSERT_EQ(ZarvinAds::instance, nullptr);
    engine::LogCapture log;
    // The readiness query answers false without logging, unlike the show calls below, which each
    // leave a warning.
    EXPECT_FALSE(ZarvinAds::IsVideoAdReadyStatic());
    EXPECT_TRUE(log.lines().empty());
    struct Case {
        void (*call)();
    };
    for (Case c : {Case{ZarvinAds::ShowVideoForLivesStatic}, Case{ZarvinAds::ShowVideoForCoinsStatic},
                   Case{ZarvinAds::ShowVideoForReviveStatic}}) {
        log.clear();
        c.call();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "W ZarvinAds instance not found!");
        // No kind may be saved when there is no wrapper to show the video, or it would stay behind
        // and decide what some later reward pays.
        EXPECT_FALSE(keys::has(keys::REWARD_TYPE));
    }
    // Even initialize is absent, since it is the wrapper that starts the network.
    EXPECT_TRUE(ads->calls.empty());
}

TEST_F(ZarvinAdsTest, StaticCallsGoToTheWrapperAndWriteTheKind) {
    make();
    struct Case {
        void (*call)();
        const char* kind;
        const char* line;
    };
    // No reward is delivered between rows, so each call has to overwrite the kind left by the one
    // before.
    const Case cases[] = {
        {ZarvinAds::ShowVideoForCoinsStatic, "COINS", "Developer show video for coins...."},
        {ZarvinAds::ShowVideoForLivesStatic, "LIVES", "Developer show video for lives...."},
        {ZarvinAds::ShowVideoForReviveStatic, "REVIVE", "Developer show video for revive...."},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        c.call();
        EXPECT_EQ(keys::getString(keys::REWARD_TYPE), c.kind);
        EXPECT_TRUE(log.contains(c.line));
        // Reads the store directly, past the keys helpers, to fix both the literal key name and
        // the unencoded value.
        EXPECT_EQ(engine::PreferenceStore::instance().read("REWARD_TYPE"), c.kind) << "a plain entry";
    }
    // Flipping the flag changes the next answer at once, so readiness has to be asked of the
    // network on each call and not remembered.
    ads->rewardedReady = true;
    EXPECT_TRUE(ZarvinAds::IsVideoAdReadyStatic());
    ads->rewardedReady = false;
    EXPECT_FALSE(ZarvinAds::IsVideoAdReadyStatic());
}

TEST_F(ZarvinAdsTest, MadeOnceAndASecondCopyDoesNotInitialiseAgain) {
    ZarvinAds* first = make();
    EXPECT_EQ(ZarvinAds::ensure(eng), first);
    EXPECT_EQ(eng.componentsOfType<ZarvinAds>().size(), 1u);
    engine::LogCapture log;
    // Adding the component by hand bypasses ensure(), which would have returned the first copy.
    ZarvinAds* second = eng.createObject("ZarvinAds")->addComponent<ZarvinAds>();
    frame();
    EXPECT_EQ(ZarvinAds::instance, second) << "a new copy becomes the instance";
    // The count covers both copies: the second one starts in the frame above but only logs that
    // the network is already initialised.
    EXPECT_EQ(ads->count("initialize"), 1);
    EXPECT_TRUE(log.contains("not initialising it again"));
    // Destroying the current instance clears the static pointer. It does not fall back to the
    // first copy, so callers must expect null afterwards even though another wrapper was made.
    eng.destroy(&second->gameObject());
    frame();
    EXPECT_EQ(ZarvinAds::instance, nullptr);
}

TEST_F(ZarvinAdsTest, BannerOperations) {
    ZarvinAds* w = make();
    // The banner placement is empty by default, so the test supplies one in order to recognise it
    // in the calls.
    w->mPlacementId_native_all = "n1n2n3n4n5n6n7";
    eng.input().setScreenSize(812, 1500);
    w->loadBannerAd();
    // The width is taken from the screen when the banner is loaded, and the same 812 goes into the
    // banner size and the adaptive width below.
    EXPECT_EQ(w->screenWidth, 812);
    ASSERT_EQ(ads->count("loadBanner n1n2n3n4n5n6n7"), 1);
    // Refers to the extras the network recorded for its latest banner load, so it should be read
    // before another load replaces them.
    const engine::AdExtras& x = ads->lastBannerExtras;
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(std::get<engine::AdSize>(x.at(engine::AdNetwork::kBannerSizeExtra)), (engine::AdSize{812, 150}));
    EXPECT_EQ(std::get<int>(x.at(engine::AdNetwork::kInlineAdaptiveWidthExtra)), 812);
    EXPECT_EQ(std::get<int>(x.at(engine::AdNetwork::kInlineAdaptiveOrientationExtra)), engine::AdNetwork::kOrientationCurrent);
    w->showBannerAd();
    w->removeBannerAd();
    EXPECT_EQ(ads->count("showBanner n1n2n3n4n5n6n7 Bottom"), 1);
    EXPECT_EQ(ads->count("removeBanner n1n2n3n4n5n6n7"), 1);
    // Once "No ads" is bought, no banner loads or shows (taking one down still works).
    keys::setInt(keys::bunner, 1);
    // With the key set to 1, each of these calls is made again to see which ones still reach the
    // network. Interstitials are held back along with banners.
    w->loadBannerAd();
    w->showBannerAd();
    w->showInterstitialAd();
    w->removeBannerAd();
    // The counts include the calls made before the purchase: load and show stay at 1, while
    // removal rises from 1 to 2.
    EXPECT_EQ(ads->count("loadBanner"), 1);
    EXPECT_EQ(ads->count("showBanner"), 1);
    EXPECT_EQ(ads->count("showInterstitial"), 0);
    EXPECT_EQ(ads->count("removeBanner"), 2);
}

} // namespace
