// The power-up panels in the HUD column: made at pickup with their pictures, gauges full at
// pickup, half way and empty at the end of their scale, removed when the power-up ends;
// a pause freezes them while double coins run on.
#include "PickupSceneFixture.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <functional>

namespace {

using game::Controller;
using game::GameControll;
using game::itemAbsorb;

class PowerUpGaugeTest : public pickuptest::PickupScene {
protected:
    void take(const char* tag) {
        engine::GameObject* o = eng.createObject(tag);
        o->setTag(tag);
        pickup()->absorb(*o);
    }
    engine::GameObject* column() { return eng.find("pwList"); }
};

struct Gauge {
    const char* tag;
    engine::GameObject* itemAbsorb::*panel;
    engine::Image* itemAbsorb::*gauge;
    engine::Image* itemAbsorb::*picture;
    double scale; // seconds from full to empty at the 10-second level
    double ends;  // seconds to the end of the power-up
    double pixelsPerUnit;
};

const std::vector<Gauge>& gauges() {
    static const std::vector<Gauge> g = {
        {"Magnet", &itemAbsorb::mPanel, &itemAbsorb::mIco, &itemAbsorb::mIco2, 9.7, 10.0, 128.0},
        {"Kover", &itemAbsorb::kPanel, &itemAbsorb::kIco, &itemAbsorb::kIco2, 12.7, 13.1, 100.0},
        {"Bots", &itemAbsorb::bPanel, &itemAbsorb::bIco, &itemAbsorb::bIco2, 9.7, 10.0, 100.0},
        {"Star", &itemAbsorb::sPanel, &itemAbsorb::sIco, &itemAbsorb::sIco2, 9.7, 10.0, 100.0},
    };
    return g;
}

TEST_F(PowerUpGaugeTest, EachGaugeIsFullAtPickupHalfWayAtHalfItsScaleAndEmptyAtItsEnd) {
    for (const Gauge& g : gauges()) {
        SCOPED_TRACE(g.tag);
        runtest::resetSharedRunState();
        start();
        take(g.tag);
        itemAbsorb* p = pickup();
        engine::GameObject* panel = p->*g.panel;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->transform().parent(), &column()->transform());
        // The panel's own images, with the power-up's picture and gauge picture.
        engine::Image* gauge = p->*g.gauge;
        engine::Image* picture = p->*g.picture;
        ASSERT_NE(gauge, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(&gauge->gameObject(), panel->findChild("Icon"));
        EXPECT_EQ(&picture->gameObject(), panel->findChild("Icon2"));
        EXPECT_EQ(picture->sprite.texture, game::powerUpPicture(g.tag));
        EXPECT_EQ(gauge->sprite.texture, game::powerUpGauge(g.tag));
        EXPECT_DOUBLE_EQ(picture->sprite.pixelsPerUnit, g.pixelsPerUnit);
        EXPECT_DOUBLE_EQ(gauge->sprite.pixelsPerUnit, g.pixelsPerUnit);
        EXPECT_EQ(gauge->sprite.pivot, engine::Vec2(0.0));
        EXPECT_TRUE(gauge->filled);
        // Full after the first frame, half way at half the scale, empty at its end (the counter
        // and the gauge may be read a frame apart).
        const double tolerance = 1.5 / 60.0 / g.scale;
        frame();
        EXPECT_NEAR(gauge->fillAmount(), 1.0, tolerance);
        const int half = static_cast<int>(std::lround(g.scale / 2.0 * 60.0));
        frames(half - 1);
        EXPECT_NEAR(gauge->fillAmount(), 0.5, tolerance);
        frames(half);
        EXPECT_NEAR(gauge->fillAmount(), 0.0, tolerance);
        frame();
        EXPECT_DOUBLE_EQ(gauge->fillAmount(), 0.0);
        const double t0 = eng.time().time - 2.0 * half / 60.0 - 1.0 / 60.0;
        EXPECT_NE(p->*g.panel, nullptr);
        // Removed in the frame after the power-up ends.
        ASSERT_TRUE(until([&] { return p->*g.panel == nullptr; }, 2.0));
        EXPECT_NEAR(eng.time().time - t0, g.ends, 3.0 / 60.0);
        frame();
        EXPECT_TRUE(column()->transform().children().empty());
    }
}

TEST_F(PowerUpGaugeTest, PanelsStackInTheColumnInTheOrderTheyStarted) {
    start();
    for (const char* tag : {"Star", "Magnet", "Bots"}) take(tag);
    frame();
    const auto& children = column()->transform().children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(&children[0]->gameObject(), pickup()->sPanel);
    EXPECT_EQ(&children[1]->gameObject(), pickup()->mPanel);
    EXPECT_EQ(&children[2]->gameObject(), pickup()->bPanel);
}

TEST_F(PowerUpGaugeTest, APauseFreezesGaugesAndTimersButDoubleCoinsRunOn) {
    start();
    for (const Gauge& g : gauges()) take(g.tag);
    seconds(2.0);
    itemAbsorb* p = pickup();
    const float cM = Controller::cM, cF = Controller::cF, cJ = Controller::cJ, ct = itemAbsorb::cointimer;
    std::vector<double> fills;
    for (const Gauge& g : gauges()) fills.push_back((p->*g.gauge)->fillAmount());
    GameControll::pause = true;
    seconds(5.0);
    EXPECT_EQ(Controller::cM, cM);
    EXPECT_EQ(Controller::cF, cF);
    EXPECT_EQ(Controller::cJ, cJ);
    EXPECT_NEAR(itemAbsorb::cointimer, ct + 5.0f, 1.0f / 60.0f);
    for (size_t i = 0; i < gauges().size(); ++i) EXPECT_EQ((p->*gauges()[i].gauge)->fillAmount(), fills[i]) << gauges()[i].tag;
    // Long enough for double coins to end while paused: the panel stays until the pause ends.
    seconds(4.0);
    EXPECT_FALSE(itemAbsorb::doubleCoin);
    EXPECT_NE(p->sPanel, nullptr);
    GameControll::pause = false;
    frame();
    EXPECT_EQ(p->sPanel, nullptr);
    EXPECT_NE(p->mPanel, nullptr);
    EXPECT_NE(p->kPanel, nullptr);
    EXPECT_NE(p->bPanel, nullptr);
    EXPECT_LT((p->mIco)->fillAmount(), fills[0]);
}

TEST_F(PowerUpGaugeTest, WhileTheHeroIsDeadOnlyDoubleCoinsRunOn) {
    start();
    for (const Gauge& g : gauges()) take(g.tag);
    seconds(2.0);
    itemAbsorb* p = pickup();
    const float cM = Controller::cM, cF = Controller::cF, cJ = Controller::cJ, ct = itemAbsorb::cointimer;
    const double magnetFill = p->mIco->fillAmount(), starFill = p->sIco->fillAmount();
    // (Shorter than the wait before the game-over step.)
    Controller::iDie = true;
    seconds(0.4);
    EXPECT_EQ(Controller::cM, cM);
    EXPECT_EQ(Controller::cF, cF);
    EXPECT_EQ(Controller::cJ, cJ);
    EXPECT_NEAR(itemAbsorb::cointimer, ct + 0.4f, 1.0f / 60.0f);
    // Not paused: the gauges are drawn, the magnet's standing still, the double coins' draining.
    EXPECT_EQ(p->mIco->fillAmount(), magnetFill);
    EXPECT_NEAR(p->sIco->fillAmount(), starFill - 0.4 / 9.7, 1.5 / 60.0 / 9.7);
}

TEST_F(PowerUpGaugeTest, ExtendedGaugeShowsFullUntilTheCounterIsBackAboveZero) {
    start();
    take("Magnet");
    seconds(3.0);
    take("Magnet");
    frame();
    EXPECT_LT(Controller::cM, 0.0f);
    EXPECT_DOUBLE_EQ(pickup()->mIco->fillAmount(), 1.0);
    ASSERT_TRUE(until([] { return Controller::cM > 0.5f; }, 10.0));
    EXPECT_LT(pickup()->mIco->fillAmount(), 1.0);
}

} // namespace

namespace {

namespace keys = game::keys;

// With four different upgrade levels each gauge drains over its own duration: magnet level 1
// (15 s, scale 14.7), carpet level 2 (20 s, scale 22.7), double coins level 3 (25 s, scale
// 24.7), boots level 4 (30 s, scale 29.7).
TEST_F(PowerUpGaugeTest, EachGaugeIsScaledByItsOwnLevelsDuration) {
    keys::setInt(keys::m_LvL, 1);
    keys::setInt(keys::k_LvL, 2);
    keys::setInt(keys::d_LvL, 3);
    keys::setInt(keys::b_LvL, 4);
    start();
    struct Case {
        const char* tag;
        engine::Image* itemAbsorb::*gauge;
        double scale;
    };
    const Case cases[] = {
        {"Magnet", &itemAbsorb::mIco, 14.7},
        {"Kover", &itemAbsorb::kIco, 22.7},
        {"Star", &itemAbsorb::sIco, 24.7},
        {"Bots", &itemAbsorb::bIco, 29.7},
    };
    for (const Case& c : cases) take(c.tag);
    frame();
    const double t0 = eng.time().time;
    seconds(6.0);
    const double elapsed = eng.time().time - t0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::Image* gauge = pickup()->*c.gauge;
        ASSERT_NE(gauge, nullptr);
        EXPECT_NEAR(gauge->fillAmount(), 1.0 - elapsed / c.scale, 1.5 / 60.0 / c.scale);
    }
}

} // namespace
