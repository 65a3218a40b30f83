// The human-like bot: its misreads drawn as asked, and played through the real swipe
// recognition of the run.
#include "RunSceneFixture.h"

#include "game/run/Autopilot.h"
#include "game/run/HumanMisreads.h"
#include "game/run/RunTally.h"

#include <deque>

namespace {

using game::HumanMisreads;
using game::SwipeDirection;

// Draws from a fixed list, then from its last value forever.
std::function<double()> draws(std::vector<double> values) {
    auto q = std::make_shared<std::deque<double>>(values.begin(), values.end());
    return [q]() {
        const double v = q->front();
        if (q->size() > 1) q->pop_front();
        return v;
    };
}

TEST(HumanMisreads, EachDrawDecidesItsOwnMisread) {
    // Draw order per swipe: timing, late?, how late, wrong?
    struct Case {
        const char* what;
        std::vector<double> d;
        SwipeDirection wanted, got;
        double delay;
        bool late, wrong;
    };
    HumanMisreads probe(1);
    const double lc = probe.lateChance, wc = probe.wrongChance, j = probe.jitter;
    const double lateSpan = probe.lateMax - probe.lateMin;
    const std::vector<Case> cases = {
        {"clean", {0.5, 0.9, 0.7, 0.9}, SwipeDirection::Left, SwipeDirection::Left, 0.5 * j, false, false},
        {"late, short", {0.0, lc * 0.5, 0.0, 0.9}, SwipeDirection::Jump, SwipeDirection::Jump, probe.lateMin, true, false},
        {"late, long", {1.0, lc * 0.5, 0.75, 0.9}, SwipeDirection::Duck, SwipeDirection::Duck, 0.999999 * j + probe.lateMin + 0.75 * lateSpan, true, false},
        {"late chance exactly: on time", {0.0, lc, 0.3, 0.9}, SwipeDirection::Right, SwipeDirection::Right, 0.0, false, false},
        {"wrong right", {0.0, 0.9, 0.0, wc * 0.5}, SwipeDirection::Right, SwipeDirection::Left, 0.0, false, true},
        {"wrong jump", {0.0, 0.9, 0.0, 0.0}, SwipeDirection::Jump, SwipeDirection::Duck, 0.0, false, true},
        {"wrong roll", {0.0, 0.9, 0.0, 0.0}, SwipeDirection::Duck, SwipeDirection::Jump, 0.0, false, true},
        {"wrong chance exactly: right way", {0.0, 0.9, 0.0, wc}, SwipeDirection::Left, SwipeDirection::Left, 0.0, false, false},
        {"late and wrong", {0.2, 0.0, 0.5, 0.0}, SwipeDirection::Left, SwipeDirection::Right, 0.2 * j + probe.lateMin + 0.5 * lateSpan, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HumanMisreads h(draws(c.d));
        const HumanMisreads::Read r = h.read(c.wanted, 10.0);
        EXPECT_EQ(r.direction, c.got);
        EXPECT_NEAR(r.delay, c.delay, 1e-6);
        EXPECT_EQ(r.late, c.late);
        EXPECT_EQ(r.wrong, c.wrong);
        EXPECT_EQ(h.lateSwipes(), c.late ? 1 : 0);
        EXPECT_EQ(h.wrongSwipes(), c.wrong ? 1 : 0);
    }
}

TEST(HumanMisreads, AfterAWrongSwipeTheNextWaitsForTheReaction) {
    HumanMisreads h(draws({0.0, 0.9, 0.0, 0.0, /* second: clean */ 0.0, 0.9, 0.0, 0.9, /* third */ 0.0, 0.9, 0.0, 0.9}));
    EXPECT_TRUE(h.read(SwipeDirection::Left, 5.0).wrong);
    // 0.1 s later the player is still taking it in: the correction comes at 5 + reaction.
    const HumanMisreads::Read fix = h.read(SwipeDirection::Left, 5.1);
    EXPECT_FALSE(fix.wrong);
    EXPECT_NEAR(5.1 + fix.delay, 5.0 + h.reaction, 1e-9);
    // Past the reaction time nothing waits.
    EXPECT_NEAR(h.read(SwipeDirection::Jump, 5.0 + h.reaction + 0.01).delay, 0.0, 1e-9);
    // A Null swipe is no swipe.
    EXPECT_EQ(h.read(SwipeDirection::Null, 7.0).direction, SwipeDirection::Null);
    EXPECT_EQ(h.swipes(), 3);
}

// The summary's tally: every swipe counted over the runs, and when each misread began, so that
// a death can be told from one the player brought on themselves: a wrong swipe when it reaches
// the finger, a late one when a timely swipe would have (the hero may meet the obstacle while
// the late finger is still on its way).
TEST(HumanMisreads, TheTallyKeepsWhenEachMisreadBegan) {
    game::RunTally::reset();
    // Clean at 1; late at 2, by 0.6 of the jitter and then lateMin + half the span; wrong at
    // 3, after 0.4 of the jitter; clean at 4.
    HumanMisreads h(draws({0.0, 0.9, 0.0, 0.9, /* late */ 0.6, 0.0, 0.5, 0.9, /* wrong */ 0.4, 0.9, 0.0, 0.0,
                           /* clean */ 0.0, 0.9, 0.0, 0.9}));
    h.read(SwipeDirection::Left, 1.0);
    const HumanMisreads::Read lateRead = h.read(SwipeDirection::Jump, 2.0);
    const double timely = 2.0 + 0.6 * h.jitter, landed = 2.0 + lateRead.delay;
    EXPECT_NEAR(landed - timely, h.lateMin + 0.5 * (h.lateMax - h.lateMin), 1e-9);
    const double wrong = 3.0 + h.read(SwipeDirection::Right, 3.0).delay;
    EXPECT_NEAR(wrong, 3.0 + 0.4 * h.jitter, 1e-9);
    h.read(SwipeDirection::Duck, 4.0);
    EXPECT_EQ(game::RunTally::humanSwipes, 4);
    EXPECT_EQ(game::RunTally::humanLate, 1);
    EXPECT_EQ(game::RunTally::humanWrong, 1);
    ASSERT_EQ(game::RunTally::misreadTimes.size(), 2u);
    EXPECT_NEAR(game::RunTally::misreadTimes[0], timely, 1e-9);
    EXPECT_NEAR(game::RunTally::misreadTimes[1], wrong, 1e-9);
    // Before the late swipe was due there was none; a death while the late finger is still on
    // its way is the player's own; between it and the wrong one, the late one counts; after
    // both, the nearer.
    EXPECT_LT(game::RunTally::sinceLastMisread(timely - 0.01), 0.0);
    EXPECT_NEAR(game::RunTally::sinceLastMisread(landed - 0.01), landed - 0.01 - timely, 1e-9);
    EXPECT_NEAR(game::RunTally::sinceLastMisread(2.9), 2.9 - timely, 1e-9);
    EXPECT_NEAR(game::RunTally::sinceLastMisread(3.5), 3.5 - wrong, 1e-9);
    game::RunTally::reset();
    EXPECT_EQ(game::RunTally::humanSwipes, 0);
    EXPECT_TRUE(game::RunTally::misreadTimes.empty());
}

TEST(HumanMisreads, OneSeedOnePlayer) {
    HumanMisreads a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const auto ra = a.read(SwipeDirection::Left, i), rb = b.read(SwipeDirection::Left, i), rc = c.read(SwipeDirection::Left, i);
        EXPECT_EQ(ra.direction, rb.direction);
        EXPECT_DOUBLE_EQ(ra.delay, rb.delay);
        differs = differs || ra.delay != rc.delay;
    }
    EXPECT_TRUE(differs);
    // A few per cent of 200 swipes, not none and not most.
    EXPECT_GT(a.lateSwipes() + a.wrongSwipes(), 0);
    EXPECT_LT(a.lateSwipes() + a.wrongSwipes(), 40);
}

// The real run with the human-like bot: what the hero dispatches, read from the synthetic
// drags by the real recognition, is the finger's version of what the bot wanted.
TEST(HumanMisreadsRun, MisreadsReachTheHeroThroughTheSwipeRecognition) {
    struct Case {
        const char* what;
        std::vector<double> pattern; // per swipe: timing, late?, how late, wrong?
        bool wrong, late;
    };
    const std::vector<Case> cases = {
        {"clean", {0.0, 0.9, 0.0, 0.9}, false, false},
        {"always wrong", {0.0, 0.9, 0.0, 0.0}, true, false},
        {"always late", {0.0, 0.0, 1.0, 0.9}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        runtest::resetSharedRunState();
        engine::Engine eng;
        eng.random().setSeed(5);
        game::GameSettings settings;
        settings.autopilot = settings.autopilotMeasure = settings.autopilotHuman = true;
        game::registerGame(eng, settings);
        eng.loadSceneNow("main");
        game::Autopilot* bot = eng.componentsOfType<game::Autopilot>().at(0);
        ASSERT_NE(bot->human(), nullptr);
        std::vector<double> seq;
        for (int i = 0; i < 50; ++i) seq.insert(seq.end(), c.pattern.begin(), c.pattern.end());
        bot->human()->drawFrom(draws(seq));
        int dispatched = 0, matched = 0;
        double shortestWait = 1e9;
        for (int f = 0; f < 60 * 12 && !game::Controller::iDie; ++f) {
            eng.input().beginFrame();
            eng.runFrame(1.0 / 60.0);
            game::Controller* hero = eng.componentsOfType<game::Controller>().at(0);
            if (hero->direction == SwipeDirection::Null) continue;
            ++dispatched;
            const HumanMisreads::Asked& a = bot->human()->lastAsked();
            if (hero->direction == (c.wrong ? HumanMisreads::opposite(a.wanted) : a.wanted)) ++matched;
            shortestWait = std::min(shortestWait, eng.time().time - a.at);
        }
        ASSERT_GT(dispatched, 0);
        EXPECT_EQ(matched, dispatched);
        EXPECT_EQ(bot->human()->lateSwipes(), c.late ? bot->human()->swipes() : 0);
        EXPECT_EQ(bot->human()->wrongSwipes(), c.wrong ? bot->human()->swipes() : 0);
        if (c.late) EXPECT_GE(shortestWait, bot->human()->lateMax - 1e-6);
        else EXPECT_LT(shortestWait, 0.1);
        engine::Log::setStderr(true);
    }
}

} // namespace
