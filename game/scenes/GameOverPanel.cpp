// The game-over panel: the run's coins, score and best score, restart and menu, and videos
// for 500 coins or a lamp.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/run/GameControll.h"
#include "game/scenes/HudWidgets.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/VideoReadyTint.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout on the 720x1280 canvas (positions relative to each element's anchor).
constexpr float kBackdropAlpha = 0.55f;
const Vec2 kCardPosition(0.0, -40.0);
const Vec2 kCardSize(620.0, 840.0);
constexpr int kCardRadius = 52;
const Vec2 kTitlePosition(0.0, -34.0);
const Vec2 kTitleSize(560.0, 104.0);
constexpr double kTitleFont = 72.0;
// The summary inset and its three lines.
const Vec2 kInsetPosition(0.0, -150.0);
// Wide enough for "Best Score: " and nine digits inside the rim.
const Vec2 kInsetSize(572.0, 250.0);
constexpr double kLineInset = 24.0;
constexpr double kLineHeight = 72.0;
constexpr double kLineFont = 36.0;
// Buttons from the bottom: restart and menu side by side, then the two video rows.
const Vec2 kRestartPosition(-140.0, 36.0);
const Vec2 kMenuPosition(140.0, 36.0);
const Vec2 kSmallButtonSize(260.0, 110.0);
const Vec2 kVideoLivesPosition(0.0, 170.0);
const Vec2 kVideoCoinsPosition(0.0, 286.0);
const Vec2 kVideoSize(540.0, 100.0);

} // namespace

engine::GameObject* buildGameOverPanel(engine::Engine& e, engine::GameObject* canvas, GameControll& gc) {
    engine::GameObject* panel = hud::stretched(e, "GameOverPanel", canvas);
    hud::backdrop(e, "GameOverBackdrop", panel, kBackdropAlpha);
    engine::GameObject* card =
        hud::plate(e, "GameOverCard", panel, Vec2(0.5, 0.5), kCardPosition, kCardSize, PlateStyle::Wood, kCardRadius);
    hud::label(e, "GameOverTitle", hud::element(e, "GameOverTitleArea", card, Vec2(0.5, 1.0), kTitlePosition, kTitleSize),
               "Game Over", kTitleFont, hud::kGold);

    engine::GameObject* inset =
        hud::plate(e, "GameOverInset", card, Vec2(0.5, 1.0), kInsetPosition, kInsetSize, PlateStyle::Smoke, 30);
    auto line = [&](const char* name, int row, const engine::Vec4f& colour) {
        engine::GameObject* area = hud::element(e, std::string(name) + "Area", inset, Vec2(0.5, 1.0),
                                                Vec2(0.0, -16.0 - row * kLineHeight), Vec2(kInsetSize.x - 2.0 * kLineInset, kLineHeight));
        return hud::label(e, name, area, "", kLineFont, colour);
    };
    gc.goCoin = line("goCoin", 0, hud::kCream);
    gc.goScore = line("goScore", 1, hud::kCream);
    gc.goBScore = line("goBScore", 2, hud::kGold);

    GameControll* control = &gc;
    engine::Button* coinsVideo =
        hud::button(e, runButton::videoCoins, card, Vec2(0.5, 0.0), kVideoCoinsPosition, kVideoSize, PlateStyle::Turquoise,
                    "Video: +500 coins", [control] { control->ShowVideoForCoins(); }, hudPlayIcon());
    coinsVideo->gameObject().addComponent<VideoReadyTint>();
    engine::Button* livesVideo =
        hud::button(e, runButton::videoLives, card, Vec2(0.5, 0.0), kVideoLivesPosition, kVideoSize, PlateStyle::Turquoise,
                    "Video: +1 lamp", [control] { control->ShowVideoForLives(); }, hudPlayIcon());
    livesVideo->gameObject().addComponent<VideoReadyTint>();
    hud::button(e, runButton::restart, card, Vec2(0.5, 0.0), kRestartPosition, kSmallButtonSize, PlateStyle::Brass, "Restart",
                [control] { control->isRestart(); });
    hud::button(e, runButton::menu, card, Vec2(0.5, 0.0), kMenuPosition, kSmallButtonSize, PlateStyle::Brass, "Menu",
                [control] { control->isMainMenu(); });
    panel->setActive(false);
    return panel;
}

} // namespace game
