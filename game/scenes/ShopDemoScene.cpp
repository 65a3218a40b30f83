#include "game/scenes/ShopDemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Ui.h"
#include "game/scenes/MenuScene.h"


namespace game {
namespace {

// Opens the shop in the first frame, after the menu and the shop have started, the way the
// menu's shop button does (the main panel makes way for the window).
class ShopOpener : public engine::Component {
public:
    void onUpdate() override {
        if (!engine::Ui::pressButton(engine(), "ShopButton")) engine::Log::warnf("shop-demo: the menu has no shop button");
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
