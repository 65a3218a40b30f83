#pragma once
// The real "main" scene, headless, pumped frame by frame at 60 frames per second, with small
// helpers to drag the pointer like a finger and to read the hero.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/menu/Shops.h"
#include "game/run/AnimationManager.h"
#include "game/run/CameraPos.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/run/ShaderSeting.h"
#include "game/run/itemAbsorb.h"
#include "game/scenes/RunFeedback.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace runtest {

// Puts every shared run field back to its program-start value, as in a fresh process.
inline void resetSharedRunState() {
    using game::Controller;
    Controller::speed = 0.0f;
    Controller::Distance = 0.0f;
    Controller::jumpHeight = 43.0f;
    Controller::kd = 0;
    Controller::iFly = Controller::iDie = Controller::iJump = false;
    Controller::iMagnet = Controller::doubleJump = Controller::coinIsVisible = false;
    Controller::cF = Controller::cJ = Controller::cM = 0.0f;
    Controller::doubleCoinTime = Controller::flyTime = Controller::doubleJumpTime = Controller::magnetTime = 0.0f;
    game::GameControll::coin = 0;
    game::GameControll::pause = game::GameControll::SaveMe = game::GameControll::loadS = false;
    game::itemAbsorb::doubleCoin = false;
    game::itemAbsorb::cointimer = 0.0f;
    game::itemAbsorb::getLamp = false;
    game::Shops::store = false;
}

class RunScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().deleteAll();
        resetSharedRunState();
        // A fresh recording of the sounds for every test.
        engine::Audio::setBackend(std::make_unique<engine::RecordingAudioBackend>());
        game::GameSettings settings;
        game::registerGame(eng, settings);
    }
    void TearDown() override {
        engine::PreferenceStore::instance().deleteAll();
        engine::Log::setStderr(true);
    }

    // Loads "main". With clearStreet every obstacle segment is plain floor.
    void load(bool clearStreet = false) {
        eng.loadSceneNow("main");
        if (clearStreet) {
            game::Generation* g = generation();
            g->obstraclePrefs = {g->floorPref};
        }
    }

    // Runs one frame; `feed` may add pointer events to this frame's input first.
    void frame(const std::function<void(engine::Input&)>& feed = {}) {
        eng.input().beginFrame();
        if (feed) feed(eng.input());
        eng.runFrame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Continue counts 3-2-1 before the run goes on: the frames of the count and one more.
    void countdown() { frames(static_cast<int>(3.0 * game::RunFeedback::countdownBeat * 60.0) + 2); }
    // Runs frames until the test holds or the time runs out; true when it held.
    bool until(const std::function<bool()>& test, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            if (test()) return true;
            frame();
        }
        return test();
    }

    // Presses at the screen centre (one frame), moves by (dx, dy) (one frame) and lets go
    // (one frame). Returns the direction the hero dispatched in the move frame.
    game::SwipeDirection swipe(double dx, double dy) {
        const engine::Vec2 c(eng.input().screenWidth() / 2.0, eng.input().screenHeight() / 2.0);
        frame([&](engine::Input& in) { in.pointerDown(c); });
        frame([&](engine::Input& in) { in.pointerMove(c + engine::Vec2(dx, dy)); });
        const game::SwipeDirection d = hero()->direction;
        frame([&](engine::Input& in) { in.pointerUp(c + engine::Vec2(dx, dy)); });
        return d;
    }
    game::SwipeDirection swipeLeft() { return swipe(-150, 0); }
    game::SwipeDirection swipeRight() { return swipe(150, 0); }
    game::SwipeDirection swipeUp() { return swipe(0, 150); }
    game::SwipeDirection swipeDown() { return swipe(0, -150); }

    game::Controller* hero() { return eng.componentsOfType<game::Controller>().at(0); }
    game::AnimationManager* anim() { return hero()->gameObject().getComponent<game::AnimationManager>(); }
    engine::CharacterMover* mover() { return hero()->gameObject().getComponent<engine::CharacterMover>(); }
    game::Generation* generation() { return eng.componentsOfType<game::Generation>().at(0); }
    game::CameraPos* camera() { return eng.componentsOfType<game::CameraPos>().at(0); }
    game::ShaderSeting* shader() { return eng.componentsOfType<game::ShaderSeting>().at(0); }
    engine::Vec3 heroPos() { return hero()->transform().position(); }
    std::string state() { return anim()->stateName(); }

    // The sounds started so far in this test, and how often a clip ("Swipe", "Hit", ...) started.
    engine::RecordingAudioBackend& sounds() { return *engine::Audio::recording(); }
    int played(const std::string& clip) { return sounds().count(clip); }
    // Runs one frame and returns the clips started in it, in order.
    std::vector<std::string> soundsOfFrame(const std::function<void(engine::Input&)>& feed = {}) {
        const size_t before = sounds().started().size();
        frame(feed);
        std::vector<std::string> out;
        for (size_t i = before; i < sounds().started().size(); ++i) out.push_back(sounds().started()[i].clip);
        return out;
    }
    // The next random draws return these values (each within the range asked for).
    void forceDraws(std::initializer_list<int> values) { eng.random().forceNext(values); }

    // A solid obstacle tagged "Blocks" standing on the street: centre x, front z, size.
    engine::GameObject* addBlock(double x, double frontZ, const engine::Vec3& size, double bottom = 0.0) {
        engine::GameObject* o = eng.createObject("TestBlock");
        o->setTag("Blocks");
        o->transform().setPosition(engine::Vec3(x, bottom + size.y / 2.0, frontZ + size.z / 2.0));
        auto* box = o->addComponent<engine::BoxCollider>();
        box->size = size;
        return o;
    }

    engine::Engine eng;
};

} // namespace runtest
