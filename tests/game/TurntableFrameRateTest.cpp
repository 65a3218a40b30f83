// The stand's turntable at different frame rates: a swipe held for the same time turns the
// stand hero by the same angle headless at 30 and at 120 frames a second, 180 degrees a second.
#include "RunSceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "game/Game.h"
#include "game/menu/CharRotate.h"

#include <cmath>

namespace {

// Yaw of the stand hero after a shop-demo run at `fps` with a swipe held from `from` to `to`
// seconds, in degrees turned away from the stand's facing (signed, not wrapped).
double turnedAt(int fps, double holdFrom, double holdTo) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    engine::Engine eng;
    game::registerGame(eng, game::GameSettings{});
    eng.loadSceneNow("shop-demo");
    engine::ScriptedInput script;
    auto touch = [&](double t, engine::ScriptedInput::Kind kind, double x) {
        engine::ScriptedInput::Event e;
        e.time = t;
        e.kind = kind;
        e.position = engine::Vec2(x, 400.0);
        script.add(e);
    };
    // Began, a first move to the left (a positive turn), and the finger held until it lifts.
    touch(holdFrom - 0.1, engine::ScriptedInput::Kind::TouchBegan, 300.0);
    touch(holdFrom, engine::ScriptedInput::Kind::TouchMoved, 250.0);
    touch(holdTo, engine::ScriptedInput::Kind::TouchEnded, 250.0);
    engine::HeadlessRunner runner(eng);
    engine::HeadlessOptions o;
    o.fps = fps;
    o.seconds = holdTo + 0.5;
    runner.run(o, script);
    double total = 0.0;
    for (game::CharRotate* c : eng.componentsOfType<game::CharRotate>()) {
        // Accumulated from the yaw, which reads back in 0..360: the stand faces 180.
        total = c->gameObject().transform().eulerAngles().y - 180.0;
        while (total < -180.0) total += 360.0;
        while (total > 180.0) total -= 360.0;
    }
    engine::Log::setStderr(true);
    return total;
}

TEST(TurntableFrameRateTest, TheStandTurnsTheSameAngleInTheSameTimeAtThirtyAndAHundredAndTwentyFrames) {
    // Half a second of turning: 90 degrees at 180 degrees a second, whatever the rate.
    const double at30 = turnedAt(30, 1.0, 1.5);
    const double at120 = turnedAt(120, 1.0, 1.5);
    const double at60 = turnedAt(60, 1.0, 1.5);
    // One frame of 30 Hz more or less (the first move is measured a frame before turning starts).
    const double oneSlowFrame = game::CharRotate::kTurnPerFrame * 2.0;
    EXPECT_NEAR(at30, 90.0, oneSlowFrame);
    EXPECT_NEAR(at120, 90.0, oneSlowFrame / 4.0);
    EXPECT_NEAR(at60, 90.0, oneSlowFrame / 2.0);
    EXPECT_NEAR(at30, at120, oneSlowFrame);
}

} // namespace
