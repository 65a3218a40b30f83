// Vibration pulses: one firm pulse when the hero dies, a light one for each power-up picked,
// none for coins and treasures, and none at all with reduced motion.
#include "PickupSceneFixture.h"
#include "engine/core/DeviceFeatures.h"
#include "game/services/Haptics.h"
#include "game/services/PlayerSettings.h"

#include <vector>

namespace {

using game::Controller;
using game::Haptics;

class HapticsTest : public pickuptest::PickupScene {
protected:
    engine::DeviceFeatures& device() { return eng.system<engine::DeviceFeatures>(); }
    // Pulses the platform was asked for, in milliseconds.
    std::vector<int> motor;
    void SetUp() override {
        PickupScene::SetUp();
        device().vibrate = [this](int ms) { motor.push_back(ms); };
    }
    void crash() {
        const engine::Vec3 p = heroPos();
        addBlock(p.x, p.z + 8.0, engine::Vec3(2.2, 10.0, 1.0));
        ASSERT_TRUE(until([] { return Controller::iDie; }, 2.0));
        seconds(0.5);
    }
};

TEST_F(HapticsTest, PowerUpsTickAndCoinsTreasuresAndLampsDoNot) {
    const struct Row {
        const char* tag;
        bool pulses;
    } rows[] = {{"Magnet", true}, {"Kover", true}, {"Bots", true},  {"Star", true},
                {"Coin", false},  {"Book", false}, {"Lamp", false}, {"Vaza", false}};
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        motor.clear();
        engine::GameObject* item = eng.createObject("Item");
        item->setTag(row.tag);
        pickup()->absorb(*item);
        frame();
        EXPECT_EQ(motor, row.pulses ? std::vector<int>{Haptics::powerUpMs} : std::vector<int>{});
    }
}

TEST_F(HapticsTest, TheDeathKnocksOnceThoughTheHeroStaysAgainstTheWall) {
    load(true);
    frames(30);
    crash();
    EXPECT_EQ(motor, std::vector<int>{Haptics::deathMs});
    EXPECT_GT(Haptics::deathMs, Haptics::powerUpMs);
    EXPECT_EQ(device().pulses(), 1);
}

TEST_F(HapticsTest, ReducedMotionHoldsEveryPulse) {
    game::PlayerSettings::setReducedMotion(true);
    start();
    engine::GameObject* item = eng.createObject("Item");
    item->setTag("Magnet");
    pickup()->absorb(*item);
    frame();
    crash();
    EXPECT_TRUE(motor.empty());
    EXPECT_EQ(device().pulses(), 0);
    // Switched back on, the pulses come again.
    game::PlayerSettings::setReducedMotion(false);
    item = eng.createObject("Item");
    item->setTag("Star");
    pickup()->absorb(*item);
    EXPECT_EQ(motor, std::vector<int>{Haptics::powerUpMs});
}

} // namespace
