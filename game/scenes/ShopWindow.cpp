#include "game/scenes/ShopWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

namespace game {

engine::GameObject* buildShopWindow(engine::Engine& engine, engine::GameObject* canvas, engine::GameObject* standHero) {
    (void)standHero;
    engine::GameObject* window = engine.createObject("ShopWindow", canvas);
    window->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0, 0.0), engine::Vec2(1.0, 1.0));
    window->setActive(false);
    return window;
}

} // namespace game
