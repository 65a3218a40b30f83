// The revive offer: a lamp button whose gauge drains over the offer's 1.8 seconds, and a
// button that revives with a video instead.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/art/Pickups.h"
#include "game/run/GameControll.h"
#include "game/scenes/HudWidgets.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/VideoReadyTint.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout on the 720x1280 canvas (positions relative to each element's anchor).
constexpr float kBackdropAlpha = 0.45f;
const Vec2 kCardPosition(0.0, 20.0);
const Vec2 kCardSize(560.0, 660.0);
constexpr int kCardRadius = 48;
const Vec2 kTitlePosition(0.0, -30.0);
const Vec2 kTitleSize(500.0, 96.0);
constexpr double kTitleFont = 64.0;
// The lamp button with its gauge, its lamp and the caption under it.
const Vec2 kGaugePosition(0.0, 50.0);
const Vec2 kGaugeSize(260.0, 260.0);
const Vec2 kLampSize(150.0, 150.0);
const Vec2 kCaptionPosition(0.0, -112.0);
const Vec2 kCaptionSize(500.0, 56.0);
constexpr double kCaptionFont = 40.0;
// The video button along the card's bottom.
const Vec2 kVideoPosition(0.0, 40.0);
const Vec2 kVideoSize(440.0, 110.0);

} // namespace

engine::GameObject* buildReviveOffer(engine::Engine& e, engine::GameObject* canvas, GameControll& gc) {
    engine::GameObject* panel = hud::stretched(e, "SaveLifePanel", canvas);
    hud::backdrop(e, "ReviveBackdrop", panel, kBackdropAlpha);
    engine::GameObject* card =
        hud::plate(e, "ReviveCard", panel, Vec2(0.5, 0.5), kCardPosition, kCardSize, PlateStyle::Wood, kCardRadius);
    hud::label(e, "ReviveTitle", hud::element(e, "ReviveTitleArea", card, Vec2(0.5, 1.0), kTitlePosition, kTitleSize), "Revive?",
               kTitleFont, hud::kGold);

    hud::picture(hud::element(e, "ReviveGaugeBack", card, Vec2(0.5, 0.5), kGaugePosition, kGaugeSize), hudGaugeBack());
    gc.saveButton = hud::element(e, runButton::reviveLamp, card, Vec2(0.5, 0.5), kGaugePosition, kGaugeSize);
    engine::Image* gauge = hud::picture(gc.saveButton, hudGauge());
    gauge->raycastTarget = true;
    gauge->filled = true;
    gauge->fillMethod = engine::FillMethod::Radial;
    gauge->setFillAmount(1.0);
    hud::picture(hud::element(e, "ReviveLamp", gc.saveButton, Vec2(0.5, 0.5), Vec2(0.0), kLampSize), treasureIcon("Lamp"));
    GameControll* control = &gc;
    gc.saveButton->addComponent<engine::Button>()->onClick = [control] { control->SaveLife(); };
    hud::label(e, "ReviveCaption", hud::element(e, "ReviveCaptionArea", card, Vec2(0.5, 0.5), kCaptionPosition, kCaptionSize),
               "Use a lamp", kCaptionFont, hud::kCream);

    // Dimmed while no video is ready (a press then spends a lamp, as the lamp button does).
    hud::button(e, runButton::reviveVideo, card, Vec2(0.5, 0.0), kVideoPosition, kVideoSize, PlateStyle::Turquoise,
                "Watch a video", [control] { control->SaveLifeWithAd(); }, hudPlayIcon())
        ->gameObject()
        .addComponent<VideoReadyTint>();
    panel->setActive(false);
    return panel;
}

} // namespace game
