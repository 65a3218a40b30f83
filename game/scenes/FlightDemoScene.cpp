#include "game/scenes/FlightDemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/run/Controller.h"
#include "game/scenes/MainScene.h"

namespace game {
namespace {

// Sets the carpet flag the way a carpet pickup does, once, after a delay.
class FlightStarter : public engine::Component {
public:
    FlightStarter() {
        registerCall("StartFlight", [] { Controller::iFly = true; });
    }
    void onStart() override { invoke("StartFlight", 1.0); }
    const char* typeName() const override { return "FlightStarter"; }
};

} // namespace

void buildFlightDemoScene(engine::Engine& engine, const GameSettings& settings) {
    buildMainScene(engine, settings);
    engine.createObject("FlightStarter")->addComponent<FlightStarter>();
}

} // namespace game
