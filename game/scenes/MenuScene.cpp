#include "game/scenes/MenuScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/scenes/MenuHero.h"
#include "game/scenes/ShopWindow.h"
#include "game/services/ZarvinAds.h"

namespace game {

void buildMenuScene(engine::Engine& engine, const GameSettings& settings) {
    (void)settings;
    engine::GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    cam->transform().setPosition(engine::Vec3(0.0, 3.0, -8.0));

    engine::GameObject* hero = buildMenuHero(engine);

    engine::GameObject* canvas = engine.createObject("MenuCanvas");
    canvas->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);
    buildShopWindow(engine, canvas, hero);
    // The one advertising wrapper, made by whichever scene opens first.
    ZarvinAds::ensure(engine);
}

} // namespace game
