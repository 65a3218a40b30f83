#include "game/scenes/ShopDemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/scenes/MenuScene.h"

#include <string>

namespace game {
namespace {

// The object of this name anywhere below o, shown or hidden, or null.
engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
    if (o->name() == name) return o;
    for (engine::Transform* c : o->transform().children())
        if (engine::GameObject* f = findBelow(&c->gameObject(), name)) return f;
    return nullptr;
}

// Shows the shop window in the first frame, after the shop has started.
class ShopOpener : public engine::Component {
public:
    void onUpdate() override {
        engine::GameObject* window = nullptr;
        for (engine::GameObject* root : engine().roots())
            if (!window) window = findBelow(root, "ShopWindow");
        if (window) window->setActive(true);
        else engine::Log::warnf("shop-demo: the menu has no shop window");
        setEnabled(false);
    }
    const char* typeName() const override { return "ShopOpener"; }
};

} // namespace

void buildShopDemoScene(engine::Engine& engine, const GameSettings& settings) {
    buildMenuScene(engine, settings);
    engine.createObject("ShopOpener")->addComponent<ShopOpener>();
}

} // namespace game
