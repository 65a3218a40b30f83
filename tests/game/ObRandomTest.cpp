// The obstacle stretch's choice of coin arrangement and power-up, and its air coins.
#include "RunSceneFixture.h"
#include "game/run/ObRandom.h"

#include <map>
#include <vector>

namespace {

using game::Controller;
using game::ObRandom;

class ObRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        runtest::resetSharedRunState();
        hero = eng.createObject("Hero");
        hero->setTag("Player");
    }
    void TearDown() override {
        runtest::resetSharedRunState();
        engine::Log::setStderr(true);
    }

    // A stretch with this many coin arrangements and power-up slots (and air coins), all off.
    ObRandom* stretch(int lines, int slots, const engine::Vec3& at = engine::Vec3(0.0)) {
        engine::GameObject* root = eng.createObject("Stretch");
        root->transform().setPosition(at);
        auto* r = root->addComponent<ObRandom>();
        for (int i = 0; i < lines; ++i) r->coinLine.push_back(hidden("Line", root));
        for (int i = 0; i < slots; ++i) r->powerUp.push_back(hidden("Slot", root));
        r->airCoin = hidden("AirCoins", root);
        return r;
    }
    engine::GameObject* hidden(const char* name, engine::GameObject* parent) {
        engine::GameObject* o = eng.createObject(name, parent);
        o->setActive(false);
        return o;
    }
    static int shown(const std::vector<engine::GameObject*>& list) {
        int n = 0;
        for (auto* o : list) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    static int shownIndex(const std::vector<engine::GameObject*>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    void frame() {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
    }

    engine::Engine eng;
    engine::GameObject* hero = nullptr;
};

TEST_F(ObRandomTest, OneArrangementAlwaysShowsAndEachOfFourOnAQuarterOfTheStretches) {
    eng.random().setSeed(11);
    ObRandom* single = stretch(1, 0);
    frame();
    EXPECT_TRUE(single->coinLine[0]->activeSelf());
    EXPECT_EQ(single->tPlayer, &hero->transform());

    constexpr int kStretches = 8000;
    std::map<int, int> counts;
    std::vector<ObRandom*> batch;
    for (int i = 0; i < kStretches; ++i) {
        batch.push_back(stretch(4, 0));
        if (batch.size() == 500) {
            frame();
            for (ObRandom* r : batch) {
                ASSERT_EQ(shown(r->coinLine), 1);
                ++counts[shownIndex(r->coinLine)];
                eng.destroy(&r->gameObject());
            }
            batch.clear();
        }
    }
    // A quarter each: 2000 with a standard deviation of about 39.
    ASSERT_EQ(counts.size(), 4u);
    for (auto [line, n] : counts) EXPECT_NEAR(n, kStretches / 4, 160) << "line " << line;
}

TEST_F(ObRandomTest, PowerUpsShowOnNIn75StretchesAndNeverTwoAtOnce) {
    // n slots show a power-up on n in 75 stretches, each slot on 1 in 75; slots beyond the
    // 25th never.
    for (int slots : {4, 30}) {
        SCOPED_TRACE(slots);
        eng.random().setSeed(100 + slots);
        constexpr int kStretches = 15000;
        std::map<int, int> perSlot;
        int withPowerUp = 0;
        std::vector<ObRandom*> batch;
        for (int i = 0; i < kStretches; ++i) {
            batch.push_back(stretch(2, slots));
            if (batch.size() == 500) {
                frame();
                for (ObRandom* r : batch) {
                    const int n = shown(r->powerUp);
                    ASSERT_LE(n, 1);
                    if (n == 1) {
                        ++withPowerUp;
                        ++perSlot[shownIndex(r->powerUp)];
                        EXPECT_EQ(shownIndex(r->powerUp), r->chosenPowerUp);
                    }
                    eng.destroy(&r->gameObject());
                }
                batch.clear();
            }
        }
        const int usable = std::min(slots, 25);
        // Expected count and four standard deviations.
        const double p = usable / 75.0;
        const double mean = kStretches * p, sd = std::sqrt(kStretches * p * (1.0 - p));
        EXPECT_NEAR(withPowerUp, mean, 4.0 * sd);
        const double slotSd = std::sqrt(kStretches / 75.0);
        for (int s = 0; s < slots; ++s) {
            if (s < 25) EXPECT_NEAR(perSlot[s], kStretches / 75.0, 4.5 * slotSd) << "slot " << s;
            else EXPECT_EQ(perSlot[s], 0) << "slot " << s;
        }
    }
}

TEST_F(ObRandomTest, EachDrawDecidesAsTheRuleSays) {
    // Seeds whose draws give each outcome, found with the same random source: the line, then
    // 2 of {0,1,2} for a draw of the slot, then the slot out of 25.
    struct Want {
        int line;
        int third; // the 1-in-3 draw
        int slot;  // the 0..24 draw (only after a 2)
    };
    auto outcome = [](uint64_t seed, int lines) {
        engine::Random r(seed);
        Want w{r.range(0, lines), r.range(0, 3), -1};
        if (w.third == 2) w.slot = r.range(0, 25);
        return w;
    };
    // Slots 0..3 exist: a 2 then a slot below 4 shows it; a 2 then 4 or more, or no 2, shows none.
    bool sawSlot = false, sawBigSlot = false, sawNoDraw = false;
    for (uint64_t seed = 1; seed < 400; ++seed) {
        const Want w = outcome(seed, 3);
        const bool interesting = (w.third == 2 && w.slot < 4 && !sawSlot) || (w.third == 2 && w.slot >= 4 && !sawBigSlot) ||
                                 (w.third != 2 && !sawNoDraw);
        if (!interesting) continue;
        eng.random().setSeed(seed);
        ObRandom* r = stretch(3, 4);
        frame();
        SCOPED_TRACE(seed);
        EXPECT_EQ(shownIndex(r->coinLine), w.line);
        if (w.third == 2 && w.slot < 4) {
            sawSlot = true;
            EXPECT_EQ(shownIndex(r->powerUp), w.slot);
        } else {
            (w.third == 2 ? sawBigSlot : sawNoDraw) = true;
            EXPECT_EQ(shownIndex(r->powerUp), -1);
        }
        eng.destroy(&r->gameObject());
        frame();
    }
    EXPECT_TRUE(sawSlot && sawBigSlot && sawNoDraw);
}

TEST_F(ObRandomTest, CoinsMakeWayOnlyForAPowerUpThatShows) {
    // One line of coins along z and two slots: coins near the slot shown are hidden, coins
    // near a slot that stays empty keep their place.
    struct Case {
        const char* what;
        std::vector<int> draws; // line, the 1-in-3 draw, the slot
        double reach;
        std::vector<bool> coinsShown;
    } cases[] = {
        {"no power-up drawn", {0, 1}, 1.6, {true, true, true, true, true}},
        {"a slot past the last one", {0, 2, 7}, 1.6, {true, true, true, true, true}},
        {"the first slot", {0, 2, 0}, 1.6, {false, false, true, true, true}},
        {"the second slot", {0, 2, 1}, 1.6, {true, true, true, false, true}},
        {"the first slot, nothing makes way", {0, 2, 0}, 0.0, {true, true, true, true, true}},
    };
    const double coinZ[] = {0.0, 2.2, 4.4, 8.8, 11.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObRandom* r = stretch(1, 2, engine::Vec3(0.0, 0.0, 100.0));
        r->slotReach = c.reach;
        std::vector<engine::GameObject*> coins;
        for (double z : coinZ) {
            engine::GameObject* coin = eng.createObject("Coin", r->coinLine[0]);
            coin->transform().setLocalPosition(engine::Vec3(0.0, 0.0, z));
            coins.push_back(coin);
        }
        // The slots at 1.0 (over the first two coins) and 8.0 (over the fourth), in the lane;
        // 2.5 away across, a slot would not reach them.
        r->powerUp[0]->transform().setLocalPosition(engine::Vec3(0.0, 0.0, 1.0));
        r->powerUp[1]->transform().setLocalPosition(engine::Vec3(0.0, 0.0, 8.0));
        for (int d : c.draws) eng.random().forceNext({d});
        frame();
        for (size_t i = 0; i < coins.size(); ++i) EXPECT_EQ(coins[i]->activeInHierarchy(), c.coinsShown[i]) << "coin " << i;
        eng.destroy(&r->gameObject());
        frame();
    }
}

TEST_F(ObRandomTest, AStretchWithNothingToOfferStartsQuietly) {
    ObRandom* r = stretch(0, 0);
    r->airCoin = nullptr;
    frame();
    frame();
    EXPECT_EQ(r->chosenLine, -1);
    EXPECT_EQ(r->chosenPowerUp, -1);
}

TEST_F(ObRandomTest, PickedObjectsAreForgottenNotTouched) {
    // Every stretch draws a slot here: 25 slots, and seeds until one is shown.
    ObRandom* r = nullptr;
    for (uint64_t seed = 1; seed < 50 && !(r && r->shownPowerUp()); ++seed) {
        if (r) eng.destroy(&r->gameObject());
        eng.random().setSeed(seed);
        r = stretch(2, 25);
        frame();
    }
    ASSERT_NE(r->shownPowerUp(), nullptr);
    EXPECT_EQ(r->shownPowerUp(), r->powerUp[static_cast<size_t>(r->chosenPowerUp)]);
    EXPECT_EQ(r->shownLine(), r->coinLine[static_cast<size_t>(r->chosenLine)]);
    // The power-up and the air coins (here one object) are picked and removed.
    Controller::iFly = true;
    Controller::coinIsVisible = true;
    hero->transform().setPosition(engine::Vec3(0.0, 0.0, -100.0));
    frame();
    ASSERT_TRUE(r->airCoin->activeSelf());
    eng.destroy(r->powerUp[static_cast<size_t>(r->chosenPowerUp)]);
    eng.destroy(r->airCoin);
    frame();
    frame();
    EXPECT_EQ(r->shownPowerUp(), nullptr);
    EXPECT_EQ(r->airCoin, nullptr);
    EXPECT_NE(r->shownLine(), nullptr);
}

TEST_F(ObRandomTest, AirCoinsFollowTheDistanceAndTheFlight) {
    // The hero at the flight ceiling; the stretch straight ahead. Distances are in three
    // dimensions: 70 ahead and 30 up is farther than 75.
    ObRandom* r = stretch(1, 0, engine::Vec3(0.0, 0.0, 0.0));
    frame();
    Controller::iFly = true;
    Controller::coinIsVisible = true;
    struct Step {
        double ahead, height;
        bool flying, ceiling;
        bool on; // air coins after the frame
        const char* why;
    };
    const std::vector<Step> steps = {
        {60.0, 0.0, true, true, false, "60 ahead: too close to come on"},
        {74.9, 0.0, true, true, false, "just short of 75"},
        {75.0, 0.0, true, true, false, "exactly 75 is not farther than 75"},
        {70.0, 30.0, true, true, true, "76.2 away in three dimensions"},
        {50.0, 0.0, true, true, true, "on, they stay on closer in"},
        {-20.0, 0.0, true, true, true, "and while the hero passes them"},
        {200.0, 0.0, true, true, true, "exactly 200 neither switches"},
        {200.1, 0.0, true, true, false, "past 200: off"},
        {199.9, 0.0, true, false, false, "below the ceiling nothing comes on"},
        {199.9, 0.0, true, true, true, "75 to 200 at the ceiling: on"},
        {75.1, 0.0, false, true, false, "the flight ends: off at once"},
        {75.1, 0.0, false, false, false, "and off it stays"},
        {100.0, 0.0, true, true, true, "a later flight at the ceiling: on again"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        hero->transform().setPosition(engine::Vec3(0.0, s.height, -s.ahead));
        Controller::iFly = s.flying;
        Controller::coinIsVisible = s.ceiling;
        frame();
        EXPECT_EQ(r->airCoin->activeSelf(), s.on);
    }
}

} // namespace
