// The hero's volumes in the run: coins spin from the moment they come into the spin volume,
// the revive shield clears obstacles (not while paused), and a line of coins in the hero's
// lane is collected whole at the top speed, on foot and in flight.
#include "game/art/EventSounds.h"
#include "PickupSceneFixture.h"
#include "engine/anim/AnimationPlayer.h"
#include "game/run/AutopilotPanels.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace {

using game::Controller;
using game::GameControll;

class HeroVolumesTest : public pickuptest::PickupScene {
protected:
    engine::AnimationPlayer* spin(engine::GameObject* coin) { return coin->getComponent<engine::AnimationPlayer>(); }
};

TEST_F(HeroVolumesTest, ACoinStartsSpinningOnlyWhenItEntersTheSpinVolume) {
    start();
    // In the next lane, so that the hero passes it without picking it.
    engine::GameObject* coin = place("Coin", 2.5, heroPos().z + 150.0);
    frames(2);
    EXPECT_FALSE(spin(coin)->isPlaying(game::kCoinSpinClip));
    const double z = coin->transform().position().z;
    // Not yet when it is still beyond the volume (60 ahead of the hero).
    ASSERT_TRUE(until([&] { return z - heroPos().z < 61.0; }, 10.0));
    EXPECT_FALSE(spin(coin)->isPlaying(game::kCoinSpinClip));
    ASSERT_TRUE(until([&] { return spin(coin)->isPlaying(game::kCoinSpinClip); }, 2.0));
    EXPECT_GT(z - heroPos().z, 55.0);
    // Staying inside does not start it again once stopped; leaving does not stop it.
    spin(coin)->stop();
    seconds(0.3);
    EXPECT_FALSE(spin(coin)->isPlaying(game::kCoinSpinClip));
    engine::GameObject* other = place("Coin", 2.5, heroPos().z + 120.0);
    ASSERT_TRUE(until([&] { return spin(other)->isPlaying(game::kCoinSpinClip); }, 5.0));
    ASSERT_TRUE(until([&] { return heroPos().z > other->transform().position().z + 30.0; }, 5.0));
    EXPECT_TRUE(spin(other)->isPlaying(game::kCoinSpinClip));
    EXPECT_NE(eng.findById(other->id()), nullptr);
}

TEST_F(HeroVolumesTest, TheShieldClearsObstaclesAroundTheHeroButNotWhilePaused) {
    start();
    const double z = heroPos().z;
    engine::GameObject* ahead = addBlock(0.0, z + 8.0, engine::Vec3(2.2, 3.0, 1.0));
    engine::GameObject* side = addBlock(2.5, z + 6.0, engine::Vec3(2.2, 3.0, 1.0));
    engine::GameObject* far = addBlock(0.0, z + 60.0, engine::Vec3(2.2, 3.0, 1.0));
    engine::GameObject* scenery = addBlock(-2.5, z + 6.0, engine::Vec3(2.2, 3.0, 1.0));
    scenery->setTag("Untagged");
    // Paused, nothing goes (the hero stands still, the obstacles are in the volume).
    GameControll::SaveMe = true;
    GameControll::pause = true;
    frames(10);
    EXPECT_TRUE(ahead->activeSelf());
    EXPECT_TRUE(side->activeSelf());
    // Without the shield, nothing goes either.
    GameControll::SaveMe = false;
    GameControll::pause = false;
    frames(2);
    EXPECT_TRUE(ahead->activeSelf());
    // With the shield up and the run going on: hidden, not removed; farther ones not yet.
    GameControll::SaveMe = true;
    frames(2);
    EXPECT_FALSE(ahead->activeSelf());
    EXPECT_FALSE(side->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    EXPECT_TRUE(scenery->activeSelf());
    EXPECT_NE(eng.findById(ahead->id()), nullptr);
    EXPECT_FALSE(Controller::iDie);
    // Once the shield is over they stay hidden.
    ASSERT_TRUE(until([] { return !GameControll::SaveMe; }, 5.0));
    seconds(0.5);
    EXPECT_FALSE(ahead->activeSelf());
}

TEST_F(HeroVolumesTest, ALineOfCoinsInTheLaneIsCollectedWholeAtTopSpeed) {
    struct Case {
        const char* name;
        double lane;
        bool flying;
        double height; // of the coins above the street
        double spacing;
    };
    for (const Case& c : {Case{"middle lane on foot", 0.0, false, 0.0, 2.0}, Case{"left lane on foot", -2.5, false, 0.0, 3.0},
                          Case{"flight at the ceiling", 2.5, true, 29.0, 3.0}}) {
        SCOPED_TRACE(c.name);
        runtest::resetSharedRunState();
        start();
        if (c.lane < 0) swipeLeft();
        if (c.lane > 0) swipeRight();
        if (c.flying) {
            Controller::iFly = true;
            ASSERT_TRUE(until([] { return Controller::coinIsVisible; }, 5.0));
        }
        frames(40);
        ASSERT_NEAR(heroPos().x, c.lane, 0.05);
        Controller::speed = 38.0f;
        const int before = GameControll::coin;
        const double z = heroPos().z + 60.0;
        for (int i = 0; i < 15; ++i) place("Coin", c.lane, z + c.spacing * i)->transform().setPosition(engine::Vec3(c.lane, c.height, z + c.spacing * i));
        ASSERT_TRUE(until([&] { return heroPos().z > z + c.spacing * 15 + 5.0; }, 5.0));
        EXPECT_EQ(GameControll::coin - before, 15);
        // Every coin chimes, and a line this close climbs to the top step.
        int chimes = 0;
        for (int step = 0; step < game::coinSteps; ++step) chimes += sounds(game::coinStepName(step));
        EXPECT_EQ(chimes, 15);
        EXPECT_GE(sounds(game::coinStepName(game::coinSteps - 1)), 1);
    }
}

} // namespace

namespace {

// Coins and power-ups far ahead sit on the bent street: their materials get its bending.
TEST_F(HeroVolumesTest, ThePickablesAreDrawnWithMaterialsThatBendWithTheStreet) {
    start();
    const auto& bent = shader()->blocksMaterialList;
    std::vector<std::string> tags = {"Coin"};
    tags.insert(tags.end(), game::powerUpTags().begin(), game::powerUpTags().end());
    tags.insert(tags.end(), game::treasureTags().begin(), game::treasureTags().end());
    for (const std::string& tag : tags) {
        engine::GameObject* o = place(tag, 0.0, heroPos().z + 300.0);
        auto* r = o->getComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr) << tag;
        EXPECT_NE(std::find(bent.begin(), bent.end(), r->material), bent.end()) << tag;
    }
    // The throwaway copies read for their materials are gone.
    frame();
    int golds = 0;
    for (engine::GameObject* root : eng.roots()) golds += root->compareTag("Gold") ? 1 : 0;
    EXPECT_EQ(golds, 1);
}

} // namespace

namespace {

// The pickup demo: the bot picks what is laid across the street and collects coins.
TEST(PickupDemo, TheBotTakesThePowerUpsLaidOutAndCollectsCoins) {
    engine::Log::setStderr(false);
    runtest::resetSharedRunState();
    engine::PreferenceStore::instance().deleteAll();
    engine::Engine e;
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(e, settings);
    e.loadSceneNow("pickup-demo");
    // The bot plays on by itself: it never lets the hero die on purpose.
    for (auto* panels : e.componentsOfType<game::AutopilotPanels>()) panels->surrenderSeconds = 0.0;
    bool flew = false;
    for (int f = 0; f < 60 * 14; ++f) {
        e.input().beginFrame();
        e.runFrame(1.0 / 60.0);
        ASSERT_FALSE(Controller::iDie) << e.time().time;
        flew = flew || Controller::coinIsVisible;
    }
    const auto& picked = e.componentsOfType<game::itemAbsorb>().at(0)->pickedCounts();
    for (const char* tag : {"Magnet", "Star", "Bots", "Gold", "Kover"}) EXPECT_EQ(picked.count(tag), 1u) << tag;
    EXPECT_GT(GameControll::coin, 30);
    EXPECT_TRUE(flew);
    runtest::resetSharedRunState();
    engine::PreferenceStore::instance().deleteAll();
    engine::Log::setStderr(true);
}

} // namespace

namespace {

// The spin volume starts coins only: a power-up or a treasure whose clip is not playing stays
// still as it comes through the volume beside a coin that starts spinning there.
TEST_F(HeroVolumesTest, TheSpinVolumeStartsNothingButCoins) {
    start();
    const double z = heroPos().z + 150.0;
    engine::GameObject* coin = place("Coin", 2.5, z);
    std::vector<engine::GameObject*> others;
    std::vector<uint64_t> ids;
    for (const char* tag : {"Magnet", "Star", "Gold", "Lamp"}) {
        engine::GameObject* o = place(tag, -2.5, z);
        o->getComponent<engine::AnimationPlayer>()->playOnStart = false;
        others.push_back(o);
        ids.push_back(o->id());
    }
    frames(2);
    for (engine::GameObject* o : others) {
        auto* player = o->getComponent<engine::AnimationPlayer>();
        ASSERT_FALSE(player->defaultClip.empty());
        ASSERT_FALSE(player->isPlaying(player->defaultClip)) << o->tag();
    }
    ASSERT_TRUE(until([&] { return spin(coin)->isPlaying(game::kCoinSpinClip); }, 10.0));
    // Well inside the volume, and past the hero.
    seconds(0.5);
    ASSERT_TRUE(until([&] { return heroPos().z > z + 5.0; }, 5.0));
    for (size_t i = 0; i < others.size(); ++i) {
        engine::GameObject* o = eng.findById(ids[i]);
        ASSERT_NE(o, nullptr) << "passed in the other lane, not picked";
        auto* player = o->getComponent<engine::AnimationPlayer>();
        EXPECT_FALSE(player->isPlaying(player->defaultClip)) << o->tag();
    }
}

} // namespace
