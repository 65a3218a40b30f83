/*
 * Creates one object tagged Player far back at z = -99000 and pushes it along +z on every update.
 */
#include "game/scenes/DemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace game {
namespace {

// Moves its object forward at a steady speed.
class Runner : public engine::Component {
public:
    // Scaled by the frame time, so the pace is 20 units per second at any frame rate.
    void onUpdate() override { transform().translate(engine::Vec3(0, 0, 20.0 * time().deltaTime)); }
    const char* typeName() const override { return "Runner"; }
};

} // namespace

void buildDemoScene(engine::Engine& engine) {
    engine::GameObject* hero = engine.createObject("Hero");
    hero->setTag("Player");
    hero->transform().setPosition(engine::Vec3(0, 0, -99000));
    hero->addComponent<Runner>();
}

} // namespace game
