// The built-in demo advertising network: its waits, its overlay and countdown, its modes, and
// the world held still and silent while an advertisement shows.
#include "engine/ads/Ads.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::DemoAdMode;
using engine::DemoAdNetwork;

// Counts its per-frame calls.
class Ticker : public engine::Component {
public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};

// The fixture is itself the init listener: initialize() takes `this`, and the answer lands in
// `answers`, while the event subscriptions made in use() fill `events`. Tests then compare whole
// lists, so an extra, missing or reordered event fails them.
class DemoAdNetworkTest : public ::testing::Test, public engine::AdInitListener {
protected:
    // The log switch is static, not per engine, so TearDown turns it back on for whatever runs
    // next in the same process.
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override { engine::Log::setStderr(true); }

    void initSuccess() override { answers.push_back("success"); }
    void initFail(const std::string& m) override { answers.push_back("fail " + m); }

    // Installs a demo network in a mode and records its events.
    void use(DemoAdMode mode) {
        // The raw pointer has to be taken before the move: install() takes over the unique_ptr,
        // and `net` is empty afterwards.
        auto net = std::make_unique<DemoAdNetwork>(eng, mode);
        demo = net.get();
        eng.system<engine::Ads>().install(std::move(net));
        // Builds a subscriber that writes the event's label and the id as one string, so a load of
        // r1 is recorded as "loaded r1". Interstitial labels carry an "i-" prefix, which keeps the
        // two kinds apart in the single list.
        auto note = [this](const char* what) { return [this, what](const std::string& id) { events.push_back(std::string(what) + " " + id); }; };
        engine::RewardedEvents& r = demo->rewardedEvents();
        r.loaded.subscribe(note("loaded"));
        r.loadFailed.subscribe(note("loadFailed"));
        r.videoStarted.subscribe(note("started"));
        r.videoEnded.subscribe(note("ended"));
        r.videoFailed.subscribe(note("failed"));
        r.rewarded.subscribe(note("rewarded"));
        r.closed.subscribe(note("closed"));
        engine::InterstitialEvents& i = demo->interstitialEvents();
        i.loaded.subscribe(note("i-loaded"));
        i.shown.subscribe(note("i-shown"));
        i.videoStarted.subscribe(note("i-started"));
        i.videoEnded.subscribe(note("i-ended"));
        i.closed.subscribe(note("i-closed"));
        // Each call adds a fresh object, so in tests that call use() in a loop `ticker` points at
        // the newest one.
        ticker = eng.createObject("Ticker")->addComponent<Ticker>();
        eng.createObject("Ears")->addComponent<engine::AudioListener>();
    }
    // Key::Count stands for no key. A real key goes down between beginFrame() and runFrame() and
    // up after it, so it is held for exactly one frame.
    void frame(engine::Key key = engine::Key::Count) {
        eng.input().beginFrame();
        if (key != engine::Key::Count) eng.input().keyDown(key);
        eng.runFrame(1.0 / 60.0);
        if (key != engine::Key::Count) eng.input().keyUp(key);
    }
    // Adding 0.5 before the cast rounds to the nearest frame; plain truncation could lose one when
    // the product falls just under a whole number. For example, 2.0 s gives 120 frames and 1.1 s
    // gives 66.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
    }
    // Initialised, with a rewarded video and an interstitial loaded.
    void ready() {
        // The initialisation wait is run out before anything is loaded. The extra 0.05 s, about
        // three frames, keeps the check off the exact end of the wait.
        demo->initialize("a1", "k1", this);
        seconds(DemoAdNetwork::kInitSeconds + 0.05);
        demo->loadRewarded("r1", {});
        // Both loads are requested before any frame runs, so one waiting period covers the two.
        demo->loadInterstitial("i1", {});
        seconds(DemoAdNetwork::kLoadSeconds + 0.05);
        // Drops the load events, so tests that use ready() see only what happens from the show on.
        events.clear();
    }
    std::string countdown() { return engine::Ui::textOf(eng, DemoAdNetwork::kCountdownName); }

    engine::Engine eng;
    // Not owned: the engine holds the network once it is installed, and the next use() points this
    // at a new one.
    DemoAdNetwork* demo = nullptr;
    Ticker* ticker = nullptr;
    std::vector<std::string> answers;
    std::vector<std::string> events;
};

// Each wait is checked from both sides: nothing has happened 0.05 s before its end, and the result
// is there 0.05 s after it.
TEST_F(DemoAdNetworkTest, InitialisesAndLoadsAfterItsWaits) {
    use(DemoAdMode::Fill);
    demo->initialize("a1", "k1", this);
    // The request is noted at once, although the answer comes only after the wait.
    EXPECT_TRUE(demo->initializeRequested());
    seconds(DemoAdNetwork::kInitSeconds - 0.05);
    EXPECT_TRUE(answers.empty());
    seconds(0.1);
    EXPECT_EQ(answers, std::vector<std::string>{"success"});
    demo->loadRewarded("r1", {});
    seconds(DemoAdNetwork::kLoadSeconds - 0.05);
    EXPECT_FALSE(demo->isRewardedReady("r1"));
    seconds(0.1);
    EXPECT_TRUE(demo->isRewardedReady("r1"));
    // Readiness belongs to one id; loading r1 makes no other id ready.
    EXPECT_FALSE(demo->isRewardedReady("other"));
    EXPECT_EQ(events, std::vector<std::string>{"loaded r1"});
}

// Follows one video through its whole life. The order matters: the reward arrives when the
// countdown ends, not at closing, and the overlay then stays until the button is pressed.
TEST_F(DemoAdNetworkTest, ARewardedVideoHoldsTheWorldCountsDownPaysAndCloses) {
    use(DemoAdMode::Fill);
    ready();
    engine::RecordingAudioBackend* audio = engine::Audio::recording();
    ASSERT_NE(audio, nullptr);
    // Sound must be on beforehand, or finding it off under the advertisement would prove nothing.
    ASSERT_TRUE(audio->masterEnabled());
    demo->showRewarded("r1");
    // No frame has run since the call: the full-screen state, the used-up video and the started
    // event all take effect inside showRewarded().
    EXPECT_TRUE(demo->showingFullScreen());
    EXPECT_FALSE(demo->isRewardedReady("r1")) << "a shown video is used up";
    EXPECT_EQ(events, std::vector<std::string>{"started r1"});
    // Both readings are taken before the first frame under the advertisement, so they can be
    // compared for exact equality later.
    const double gameTime = eng.time().time;
    const int updates = ticker->updates;
    frame();
    EXPECT_EQ(countdown(), "Reward in 5");
    EXPECT_EQ(engine::Ui::textOf(eng, "DemoAdCloseLabel"), "Skip");
    EXPECT_FALSE(audio->masterEnabled()) << "silent under the advertisement";
    // With the frame above this makes 241 frames, about 4.02 s. The 1.1 s further down bring it to
    // 307 frames, about 5.12 s, which is past the end of the video.
    seconds(4.0);
    EXPECT_EQ(countdown(), "Reward in 1");
    EXPECT_EQ(eng.time().time, gameTime) << "no game time passes";
    EXPECT_EQ(ticker->updates, updates) << "no component runs";
    seconds(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"started r1", "ended r1", "rewarded r1"}));
    EXPECT_EQ(countdown(), "Reward earned!");
    EXPECT_EQ(engine::Ui::textOf(eng, "DemoAdCloseLabel"), "Close");
    EXPECT_TRUE(demo->showingFullScreen()) << "it waits for the player";
    ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
    // pressButton() alone is not checked for closing; the result is read after a frame has run.
    frame();
    EXPECT_FALSE(demo->showingFullScreen());
    EXPECT_EQ(events.back(), "closed r1");
    EXPECT_TRUE(audio->masterEnabled());
    // The sound is back by the closing frame. Time and component updates are checked one frame
    // later, when the world has had a full frame without the advertisement.
    frame();
    EXPECT_GT(eng.time().time, gameTime);
    EXPECT_GT(ticker->updates, updates);
    EXPECT_EQ(eng.find(DemoAdNetwork::kOverlayName), nullptr);
}

TEST_F(DemoAdNetworkTest, SkipOrEscapeCloseWithoutAReward) {
    for (bool escape : {false, true}) {
        events.clear();
        use(DemoAdMode::Fill);
        ready();
        demo->showRewarded("r1");
        // Two seconds is well short of the reward, so neither "ended" nor "rewarded" may appear in
        // the list below.
        seconds(2.0);
        if (escape) frame(engine::Key::Escape);
        else ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
        frame();
        EXPECT_EQ(events, (std::vector<std::string>{"started r1", "closed r1"})) << escape;
        EXPECT_FALSE(demo->showingFullScreen());
    }
}

TEST_F(DemoAdNetworkTest, AnInterstitialIsShorterAndClosable) {
    use(DemoAdMode::Fill);
    ready();
    demo->showInterstitial("i1");
    EXPECT_TRUE(demo->showingFullScreen());
    frame();
    EXPECT_EQ(countdown(), "Ad ends in 3");
    // One frame has already run, so this ends one frame past the interstitial's length: the video
    // has ended, but without a press there is no "i-closed" yet.
    seconds(DemoAdNetwork::kInterstitialSeconds);
    EXPECT_EQ(events, (std::vector<std::string>{"i-shown i1", "i-started i1", "i-ended i1"}));
    ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
    frame();
    EXPECT_EQ(events.back(), "i-closed i1");
    // Not loaded again: a second show does nothing.
    demo->showInterstitial("i1");
    EXPECT_FALSE(demo->showingFullScreen());
}

// Runs the same steps for every mode: initialise, load, show. A failed initialisation still lets
// the later load answer, with loadFailed, and showing a video that is not ready produces no events
// at all.
TEST_F(DemoAdNetworkTest, ModesForTestsAndDemos) {
    struct Case {
        DemoAdMode mode;
        const char* answer;
        bool ready;
        std::vector<std::string> afterShow; // events from the show on, over the whole video
    };
    // VideoFail and ClosedEarly close by themselves, with no button pressed and no reward. Fill
    // has no "closed" because it waits for the player. NoFill and LoadFail give the same results
    // here, so this table does not tell them apart.
    const Case cases[] = {
        {DemoAdMode::Fill, "success", true, {"started r1", "ended r1", "rewarded r1"}},
        {DemoAdMode::NoFill, "success", false, {}},
        {DemoAdMode::LoadFail, "success", false, {}},
        {DemoAdMode::InitFail, "fail demo network: the app id was refused", false, {}},
        {DemoAdMode::VideoFail, "success", true, {"started r1", "failed r1", "closed r1"}},
        {DemoAdMode::ClosedEarly, "success", true, {"started r1", "closed r1"}},
    };
    for (const Case& c : cases) {
        answers.clear();
        events.clear();
        use(c.mode);
        demo->initialize("a1", "k1", this);
        seconds(0.5);
        ASSERT_EQ(answers.size(), 1u);
        // The "fail " in front comes from the fixture's initFail(); the rest is the network's own
        // message.
        EXPECT_EQ(answers[0], c.answer);
        demo->loadRewarded("r1", {});
        seconds(1.1);
        EXPECT_EQ(demo->isRewardedReady("r1"), c.ready) << c.answer;
        EXPECT_EQ(events, std::vector<std::string>{c.ready ? "loaded r1" : "loadFailed r1"}) << int(c.mode);
        events.clear();
        demo->showRewarded("r1");
        // The Fill round finishes with its advertisement still open, so the next use() installs a
        // new network while that one shows.
        seconds(DemoAdNetwork::kRewardedSeconds + 0.5);
        EXPECT_EQ(events, c.afterShow) << int(c.mode);
    }
}

TEST_F(DemoAdNetworkTest, ModeNames) {
    struct Case {
        const char* name;
        // Empty when the name is not a mode. Matching is exact: "Fill" with a capital and the
        // empty string are both refused.
        std::optional<DemoAdMode> mode;
    };
    const Case cases[] = {{"fill", DemoAdMode::Fill},           {"no-fill", DemoAdMode::NoFill},
                          {"init-fail", DemoAdMode::InitFail},  {"load-fail", DemoAdMode::LoadFail},
                          {"video-fail", DemoAdMode::VideoFail}, {"closed-early", DemoAdMode::ClosedEarly},
                          {"Fill", std::nullopt},               {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(engine::demoAdModeFromName(c.name), c.mode) << c.name;
}

TEST_F(DemoAdNetworkTest, ThePointerUnderAnAdNeverReachesTheGamesButtons) {
    use(DemoAdMode::Fill);
    ready();
    engine::GameObject* canvas = eng.createObject("GameCanvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* b = eng.createObject("GameButton", canvas);
    // The button is stretched over its whole canvas, so a press in the middle would hit it if the
    // advertisement let the pointer through.
    b->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    b->addComponent<engine::Image>();
    int pressed = 0;
    b->addComponent<engine::Button>()->onClick = [&] { ++pressed; };
    demo->showRewarded("r1");
    const engine::Vec2 centre(270, 480);
    // The press and the release go into separate frames, as a real click would, so a button acting
    // on either of them would be caught.
    eng.input().beginFrame();
    eng.input().pointerDown(centre);
    eng.runFrame(1.0 / 60.0);
    eng.input().beginFrame();
    eng.input().pointerUp(centre);
    eng.runFrame(1.0 / 60.0);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(demo->showingFullScreen());
}

// How much of what lies under a window point still shows through the plain shapes drawn from
// item `first` on (1: all of it, 0: nothing).
double seeThrough(const engine::UiDrawList& list, size_t first, const engine::Vec2& p) {
    // The sign tells on which side of the line from a to b the point c lies; zero means it is on
    // the line.
    auto cross = [](const engine::Vec2f& a, const engine::Vec2f& b, const engine::Vec2& c) {
        return (double(b.x) - a.x) * (c.y - a.y) - (double(b.y) - a.y) * (c.x - a.x);
    };
    // Layers multiply: two covers of opacity 0.9 leave 0.1 * 0.1 = 0.01 of what is below.
    double through = 1.0;
    for (size_t i = first; i < list.items.size(); ++i) {
        const engine::UiDrawItem& item = list.items[i];
        // Pictures may be clear in places; only plain colours count as cover.
        if (item.kind != engine::UiDrawItem::Kind::Shape || item.texture) continue;
        // Vertices are read in threes as separate triangles; the v + 2 bound keeps the last read
        // inside the item.
        for (uint32_t v = item.firstVertex; v + 2 < item.firstVertex + item.vertexCount; v += 3) {
            const engine::UiVertex &a = list.vertices[v], &b = list.vertices[v + 1], &c = list.vertices[v + 2];
            const double d0 = cross(a.pos, b.pos, p), d1 = cross(b.pos, c.pos, p), d2 = cross(c.pos, a.pos, p);
            // The point is inside when all three signs agree. Both directions are accepted, so the
            // winding of the triangle does not matter, and a point on an edge counts as covered.
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) {
                // The opacity of the first vertex stands for the whole triangle.
                through *= 1.0 - a.color.w;
                // An item covers a point once. Without the break, a point on the edge shared by
                // two triangles of a 0.5 rectangle would count as 0.25 instead of 0.5.
                break;
            }
        }
    }
    return through;
}

TEST_F(DemoAdNetworkTest, NothingOfTheGameShowsThroughAFullScreenAdvertisement) {
    // A bright button over the whole game canvas.
    engine::GameObject* canvas = eng.createObject("GameCanvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* b = eng.createObject("GameButton", canvas);
    b->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    b->addComponent<engine::Image>();
    b->addComponent<engine::Button>();
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        use(DemoAdMode::Fill);
        ready();
        if (rewarded) demo->showRewarded("r1");
        else demo->showInterstitial("i1");
        frame();
        ASSERT_TRUE(demo->showingFullScreen());
        // One portrait and one landscape size, since a cover that fills one shape could leave
        // strips open in the other. For 540x960 the points are (2, 2), (270, 480), (538, 958) and
        // (54, 864).
        for (const engine::Vec2& screen : {engine::Vec2(540, 960), engine::Vec2(1920, 1080)}) {
            engine::UiDrawList list;
            list.build(eng, int(screen.x), int(screen.y));
            ASSERT_FALSE(list.items.empty());
            // The game's button is drawn first; everything after it is the advertisement.
            for (const engine::Vec2& at : {engine::Vec2(2.0, 2.0), screen * 0.5, screen - engine::Vec2(2.0), engine::Vec2(screen.x * 0.1, screen.y * 0.9)})
                EXPECT_LE(seeThrough(list, 1, at), 0.01) << at.x << "," << at.y << " of " << screen.x << "x" << screen.y;
        }
        // Closed before the next round, so that the draw list there holds only the new
        // advertisement over the game.
        ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
        frame();
    }
}

TEST_F(DemoAdNetworkTest, ABannerIsAStripAtTheBottomThatGoesWhenRemoved) {
    use(DemoAdMode::Fill);
    // Shown without initialize() or a load: in this mode the banner needs neither.
    demo->showBanner("b1", engine::BannerPosition::Bottom);
    frame();
    engine::GameObject* banner = eng.find(DemoAdNetwork::kBannerName);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(demo->showingFullScreen()) << "a banner holds nothing";
    engine::Vec4 rect;
    ASSERT_TRUE(engine::Ui::screenRectOf(eng, *banner->findChild("DemoAdBannerStrip"), rect));
    // y = 0 is the bottom edge of the window, and z is the strip's width, which must span the
    // whole screen.
    EXPECT_DOUBLE_EQ(rect.y, 0.0);
    EXPECT_NEAR(rect.z, eng.input().screenWidth(), 1e-6);
    demo->removeBanner("b1");
    frame();
    EXPECT_EQ(eng.find(DemoAdNetwork::kBannerName), nullptr);
}

} // namespace

namespace {

// While any advertisement is on the screen no rewarded video is offered as ready, even one
// that is loaded, and it cannot be started over the one showing; once that one closes, the
// loaded video is ready again.
TEST_F(DemoAdNetworkTest, NoRewardedVideoIsReadyWhileAnAdvertisementShows) {
    use(DemoAdMode::Fill);
    ready();
    ASSERT_TRUE(demo->isRewardedReady("r1"));
    demo->showInterstitial("i1");
    ASSERT_TRUE(demo->showingFullScreen());
    EXPECT_FALSE(demo->isRewardedReady("r1"));
    // This call must be ignored without using up the loaded video; the interstitial's countdown
    // text and the readiness after closing prove both.
    demo->showRewarded("r1");
    frame();
    EXPECT_EQ(countdown(), "Ad ends in 3") << "still the interstitial";
    ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
    frame();
    ASSERT_FALSE(demo->showingFullScreen());
    EXPECT_TRUE(demo->isRewardedReady("r1"));
    // A video loaded again while one is being watched waits for the first to close.
    demo->showRewarded("r1");
    demo->loadRewarded("r1", {});
    // The load completes while the video shows, although game time stands still then, so its wait
    // cannot be counted in game time.
    seconds(DemoAdNetwork::kLoadSeconds + 0.05);
    ASSERT_TRUE(demo->showingFullScreen());
    EXPECT_EQ(events.back(), "loaded r1");
    EXPECT_FALSE(demo->isRewardedReady("r1"));
    ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
    frame();
    EXPECT_TRUE(demo->isRewardedReady("r1"));
}

// A rewarded video is used up by its show, whether it was watched to its reward or skipped:
// not ready and not shown again until the next load has completed.
TEST_F(DemoAdNetworkTest, AfterAShowARewardedVideoIsReadyOnlyOnceTheNextLoadCompletes) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "skipped");
        events.clear();
        use(DemoAdMode::Fill);
        ready();
        demo->showRewarded("r1");
        // Either 0.1 s past the reward or 1 s in, well before it; both ways must leave the same
        // state behind.
        seconds(watched ? DemoAdNetwork::kRewardedSeconds + 0.1 : 1.0);
        ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
        frame();
        ASSERT_FALSE(demo->showingFullScreen());
        ASSERT_EQ(events.back(), "closed r1");
        EXPECT_FALSE(demo->isRewardedReady("r1"));
        demo->showRewarded("r1");
        EXPECT_FALSE(demo->showingFullScreen()) << "nothing loaded to show";
        demo->loadRewarded("r1", {});
        seconds(DemoAdNetwork::kLoadSeconds - 0.05);
        EXPECT_FALSE(demo->isRewardedReady("r1"));
        seconds(0.1);
        EXPECT_TRUE(demo->isRewardedReady("r1"));
        // Shows that the new load really can be played, then closes it so the next round does not
        // start under an open advertisement.
        demo->showRewarded("r1");
        EXPECT_TRUE(demo->showingFullScreen());
        ASSERT_TRUE(engine::Ui::pressButton(eng, DemoAdNetwork::kCloseButtonName));
        frame();
    }
}

} // namespace
