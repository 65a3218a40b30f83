#pragma once
// The real "main" scene on a clear street with the recording audio backend, and helpers to
// place pickables and to see which effects the pickup made.
#include "RunSceneFixture.h"
#include "engine/audio/AudioBackend.h"
#include "game/art/Pickups.h"
#include "game/run/DestroyEffect.h"
#include "game/run/itemAbsorb.h"
#include "game/services/SavedKeys.h"

#include <string>
#include <vector>

namespace pickuptest {

class PickupScene : public runtest::RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        engine::Audio::setBackend(std::make_unique<engine::RecordingAudioBackend>());
        rec = engine::Audio::recording();
    }

    // Loads "main" on a clear street, runs half a second (the sound manager is ready), and
    // names every effect copy after the field it came from.
    void start() {
        load(true);
        frames(30);
        game::itemAbsorb* p = pickup();
        label(p->prefCoinDie, "prefCoinDie");
        label(p->preftapDie, "preftapDie");
        label(p->prefdoubleDie, "prefdoubleDie");
        label(p->prefmagnetDie, "prefmagnetDie");
        label(p->itemEffectObject, "itemEffectObject");
        rec->clear();
    }

    game::itemAbsorb* pickup() { return eng.componentsOfType<game::itemAbsorb>().at(0); }

    // A pickable of this tag on the street at (x, z).
    engine::GameObject* place(const std::string& tag, double x, double z) {
        engine::GameObject* o = game::buildPickup(eng, tag);
        o->transform().setPosition(engine::Vec3(x, 0.0, z));
        return o;
    }

    // The labelled effect copies made so far (still alive).
    std::vector<engine::GameObject*> effects() {
        std::vector<engine::GameObject*> out;
        for (game::DestroyEffect* d : eng.componentsOfType<game::DestroyEffect>())
            if (d->gameObject().name().rfind("fx:", 0) == 0) out.push_back(&d->gameObject());
        return out;
    }

    // Starts of the named sound since the last clear.
    int sounds(const std::string& name) const { return rec->count(name); }

    engine::RecordingAudioBackend* rec = nullptr;

private:
    static void label(engine::Template& t, std::string name) {
        t = [inner = t, name](engine::Engine& e) {
            engine::GameObject* o = inner(e);
            o->setName("fx:" + name);
            return o;
        };
    }
};

} // namespace pickuptest
