#include "game/scenes/RunHud.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/art/Pickups.h"
#include "game/run/GameControll.h"
#include "game/run/RunKeys.h"
#include "game/menu/SettingsMenu.h"
#include "game/scenes/HudWidgets.h"
#include "game/scenes/PanelHints.h"
#include "game/scenes/PanelUnder.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/PlayerSettings.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the top bar on the 720x1280 canvas (positions of each element's corner at
// its anchor). The power-up column keeps the right edge from 230 to 760 below the top.
const Vec2 kTopLeft(0.0, 1.0);
const Vec2 kTopRight(1.0, 1.0);
// The pause button, top left; the lamps plate under it.
const Vec2 kPausePosition(22.0, -22.0);
const Vec2 kPauseSize(100.0, 100.0);
const Vec2 kLampsPosition(22.0, -136.0);
const Vec2 kLampsSize(270.0, 78.0);
// The distance score, top right; the coins plate under it.
// Sized for the longest numbers: nine digits of score, six of the run's coins, five lamps.
const Vec2 kScorePosition(-22.0, -22.0);
const Vec2 kScoreSize(400.0, 92.0);
const Vec2 kCoinsPosition(-22.0, -124.0);
const Vec2 kCoinsSize(290.0, 80.0);
// The numbers keep clear of the plates' rims and rounded ends by this much.
constexpr double kScoreInset = 30.0;
constexpr double kValueInset = 20.0;
// The hint lines under the revive offer's and the game-over panel's cards (their bottoms).
constexpr double kReviveHintBottom = 262.0;
constexpr double kGameOverHintBottom = 112.0;
// Plate corner radius, icon size inside a plate, and the text sizes.
constexpr int kPlateRadius = 30;
constexpr double kIconSize = 60.0;
constexpr double kScoreFont = 50.0;
constexpr double kCountFont = 42.0;

// A smoked plate with an icon at its left and a number filling the rest; returns the text.
engine::Text* counterPlate(engine::Engine& e, const std::string& name, engine::GameObject* parent, const Vec2& anchor,
                           const Vec2& position, const Vec2& size, const engine::TexturePtr& icon) {
    engine::GameObject* p = hud::plate(e, name, parent, anchor, position, size, PlateStyle::Smoke, kPlateRadius);
    p->getComponent<engine::Image>()->raycastTarget = false;
    hud::picture(hud::element(e, name + "Icon", p, Vec2(0.0, 0.5), Vec2(12.0, 0.0), Vec2(kIconSize, kIconSize)), icon);
    engine::GameObject* area = hud::element(e, name + "Value", p, Vec2(1.0, 0.5), Vec2(-kValueInset, 0.0),
                                            Vec2(size.x - 12.0 - kIconSize - 8.0 - kValueInset, size.y - 16.0));
    engine::Text* t = hud::label(e, name + "Text", area, "0", kCountFont, hud::kCream);
    t->alignment = engine::TextAlign::Right;
    return t;
}

} // namespace

RunHud buildRunHud(engine::Engine& engine) {
    RunHud h;
    h.canvas = engine.createObject("HUD");
    h.canvas->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);
    engine.createObject("EventSystem")->addComponent<engine::EventSystem>();
    h.control = engine.createObject("GameControll")->addComponent<GameControll>();
    GameControll& gc = *h.control;

    // The score: big rounded digits on a smoked plate.
    engine::GameObject* score = hud::plate(engine, "ScorePlate", h.canvas, kTopRight, kScorePosition, kScoreSize,
                                           PlateStyle::Smoke, kPlateRadius);
    score->getComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* digits = hud::element(engine, "ScoreDigits", score, Vec2(0.5, 0.5), Vec2(0.0),
                                              Vec2(kScoreSize.x - 2.0 * kScoreInset, kScoreSize.y - 16.0));
    gc.distance = hud::label(engine, "DistanceText", digits, "000000000", kScoreFont, GameControll::kWhite);
    gc.coine = counterPlate(engine, "CoinsPlate", h.canvas, kTopRight, kCoinsPosition, kCoinsSize, hudCoinIcon());
    gc.lamlCount = counterPlate(engine, "LampsPlate", h.canvas, kTopLeft, kLampsPosition, kLampsSize, treasureIcon("Lamp"));

    // The control panel: shown while the hero is alive; it holds the pause button.
    gc.MainMenuPanel = hud::stretched(engine, "MainMenuPanel", h.canvas);
    engine::GameObject* pause = hud::element(engine, runButton::pause, gc.MainMenuPanel, kTopLeft, kPausePosition, kPauseSize);
    hud::picture(pause, hudRoundButton())->raycastTarget = true;
    hud::picture(hud::element(engine, "PauseIcon", pause, Vec2(0.5, 0.5), Vec2(0.0), Vec2(56.0, 56.0)), hudPauseIcon());
    h.pauseButton = pause->addComponent<engine::Button>();
    // P and Escape pause the run; the arrows stay the hero's.
    h.pauseButton->focusable = false;
    return h;
}

void buildRunPanels(engine::Engine& engine, RunHud& h, engine::GameObject* powerColumn) {
    GameControll& gc = *h.control;
    gc.powerPanel = powerColumn;
    // Later siblings lie above: the revive offer over the game-over panel (a life won there
    // opens the offer on top of it), the pause panel over both.
    gc.GameOverPanel = buildGameOverPanel(engine, h.canvas, gc);
    gc.SaveLifePanel = buildReviveOffer(engine, h.canvas, gc);
    h.pausePanel = buildPausePanel(engine, h.canvas, gc);
    engine::GameObject* panel = h.pausePanel;
    GameControll* control = h.control;
    h.pauseButton->onClick = [panel, control] {
        panel->setActive(true);
        control->isPause();
    };
    auto* keys = engine.createObject("RunKeys")->addComponent<RunKeys>();
    keys->control = control;
    keys->pauseButton = h.pauseButton;
    keys->pausePanel = panel;
    if (engine::GameObject* resume = panel->findChild(std::string("PauseCard/") + runButton::resume))
        keys->continueButton = resume->getComponent<engine::Button>();
    // The settings over the pause panel, opened from its card.
    SettingsMenu* settings = buildSettingsPanel(engine, h.canvas);
    if (engine::GameObject* card = panel->findChild("PauseCard")) addPauseSettingsButton(engine, card, *settings);
    keys->settings = settings;
    // Under the cards of the revive offer and the game-over panel, the buttons to use.
    addPanelHint(engine, gc.SaveLifePanel, kReviveHintBottom);
    addPanelHint(engine, gc.GameOverPanel, kGameOverHintBottom);
    // A revive offer opened over the game-over panel hides its card and hint.
    auto* under = gc.GameOverPanel->addComponent<PanelUnder>();
    under->covers = {gc.SaveLifePanel};
    for (engine::Transform* child : gc.GameOverPanel->transform().children())
        if (child->gameObject().name() != "GameOverBackdrop") under->parts.push_back(&child->gameObject());
    PlayerSettings::apply(engine);
}

} // namespace game
