#pragma once
// The real "main" scene on a street of plain floor, with a scripted advertising network, the
// run's counters reset and helpers to kill the hero, read the panels and pay rewards.
#include "RunSceneFixture.h"
#include "engine/ads/Ads.h"
#include "engine/ads/FakeAdNetwork.h"
#include "engine/audio/AudioBackend.h"
#include "engine/ui/Ui.h"
#include "game/run/RunTally.h"
#include "game/scenes/RunHud.h"
#include "game/services/SavedKeys.h"
#include "game/services/ZarvinAds.h"

#include <memory>

namespace runtest {

class RunLifecycle : public RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        game::RunTally::reset();
        game::ZarvinAds::resetEventCounts();
        auto net = std::make_unique<engine::FakeAdNetwork>();
        ads = net.get();
        eng.system<engine::Ads>().install(std::move(net));
    }

    // Loads the run on plain floor and lets the advertising network initialise.
    void start() {
        load(true);
        frame();
        ads->answerInit(true);
        frame();
        control = eng.componentsOfType<game::GameControll>().at(0);
    }

    // The hero dies where it stands (as the death routine leaves it).
    void die() { game::Controller::iDie = true; }

    bool shown(const char* name) {
        const engine::GameObject* o = findAny(name);
        return o && o->activeInHierarchy();
    }
    // An object by name, shown or hidden.
    engine::GameObject* findAny(const std::string& name) {
        for (engine::GameObject* root : eng.roots())
            if (root->name() == name) return root;
            else if (engine::GameObject* c = findIn(root, name)) return c;
        return nullptr;
    }
    std::string text(const char* name) { return engine::Ui::textOf(eng, name); }
    bool press(const char* button) { return engine::Ui::pressButton(eng, button); }

    // The network pays the rewarded video now being watched.
    void payReward() {
        ads->queueRewarded(&engine::RewardedEvents::rewarded, game::ZarvinAds::instance->mPlacementId_rewardvideo_all);
        ads->deliver();
    }

    engine::FakeAdNetwork* ads = nullptr;
    game::GameControll* control = nullptr;

private:
    static engine::GameObject* findIn(engine::GameObject* o, const std::string& name) {
        for (engine::Transform* t : o->transform().children()) {
            if (t->gameObject().name() == name) return &t->gameObject();
            if (engine::GameObject* c = findIn(&t->gameObject(), name)) return c;
        }
        return nullptr;
    }
};

} // namespace runtest
