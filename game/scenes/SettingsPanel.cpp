#include "game/scenes/SettingsPanel.h"

#include "engine/core/DeviceFeatures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/menu/ButtonHints.h"
#include "game/menu/SettingsMenu.h"
#include "game/scenes/GuidedStart.h"
#include "game/scenes/MenuWidgets.h"

namespace game {
namespace {

using engine::Vec2;

// ---- Layout on the 720x1280 canvas; rows are placed from the card's top-left corner.
const Vec2 kCardSize(640.0, 1160.0);
const Vec2 kTitlePos(0.0, -36.0), kTitleSize(560.0, 100.0);
constexpr double kTitleFont = 64.0;
constexpr double kFirstRowTop = 160.0;
constexpr double kRowPitch = 130.0;
constexpr double kRowHeight = 110.0;
constexpr double kLabelX = 36.0;
constexpr double kLabelFont = 40.0;
const Vec2 kVolumeLabelSize(200.0, kRowHeight);
const Vec2 kToggleLabelSize(380.0, kRowHeight);
// A volume: minus, a bar with the percentage, plus.
const Vec2 kStepButtonSize(96.0, 96.0);
constexpr double kStepFont = 56.0;
constexpr double kMinusX = 244.0, kBarX = 352.0, kPlusX = 520.0;
// The percentage stands on the card above a slim bar, never on the bar's gold and notches.
const Vec2 kBarSize(156.0, 30.0);
constexpr double kBarDrop = 66.0;
const Vec2 kValueSize(156.0, 50.0);
constexpr double kValueDrop = 12.0;
constexpr double kValueFont = 30.0;
// A switch: its state as the caption of a button at the right.
constexpr double kSwitchX = 424.0;
const Vec2 kSwitchSize(192.0, 96.0);
constexpr double kSwitchFont = 40.0;
// "REPLAY" is the longest caption: smaller, it keeps clear of its button's ends.
constexpr double kReplayFont = 33.0;
const Vec2 kHintPos(0.0, 180.0), kHintSize(600.0, 48.0);
constexpr double kHintFont = 24.0;
const Vec2 kBackPos(0.0, 36.0), kBackSize(320.0, 110.0);
constexpr double kBackFont = 48.0;

// Y points up, so the top edge is 1 and offsets down from it are negative, as rowY returns them.
const Vec2 kTopLeft(0.0, 1.0);

// The guided start's row says whether the next run plays it ("READY") or it was played.
class GuideReplayCaption : public engine::Component {
public:
    engine::Text* caption = nullptr;
    void onUpdate() override {
        const char* now = GuidedStart::due() ? "READY" : "REPLAY";
        if (caption && caption->text != now) caption->text = now;
    }
    const char* typeName() const override { return "GuideReplayCaption"; }
};

// The buttons that open it: a gear left of the menu's play button; a row on the pause card.
const Vec2 kMenuGearPos(24.0, 248.0), kMenuGearSize(100.0, 100.0);
constexpr double kMenuGearFont = 60.0;
const Vec2 kPauseButtonPos(0.0, 88.0), kPauseButtonSize(400.0, 112.0);
constexpr double kPauseButtonFont = 44.0;
// The pause card's hint line, under its settings button.
const Vec2 kPauseHintPos(0.0, 32.0), kPauseHintSize(460.0, 40.0);
constexpr double kPauseHintFont = 19.0;

// The top of row i, as a position below the card's top edge.
double rowY(int i) { return -(kFirstRowTop + kRowPitch * i); }

// The row index counts over the whole card, volumes and switches together, so the two loops must
// not use the same one.
engine::Text* rowLabel(engine::Engine& e, engine::GameObject* card, int row, const char* name, const char* text, const Vec2& size) {
    engine::Text* t = menuui::label(e, card, name, text, kLabelFont, menuInk::cream, kTopLeft, Vec2(kLabelX, rowY(row)), size);
    t->alignment = engine::TextAlign::Left;
    return t;
}

} // namespace

SettingsMenu* buildSettingsPanel(engine::Engine& e, engine::GameObject* canvas) {
    engine::GameObject* panel = menuui::modal(e, canvas, "SettingsPanel");
    auto* menu = panel->addComponent<SettingsMenu>();
    menu->panel = panel;
    engine::GameObject* card = menuui::plate(e, panel, "SettingsCard", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kCardSize);
    menuui::label(e, card, "SettingsTitle", "Settings", kTitleFont, menuInk::gold, Vec2(0.5, 1.0), kTitlePos, kTitleSize);

    const double buttonDrop = (kRowHeight - kStepButtonSize.y) / 2.0;
    struct Volume {
        const char* label;
        const char* down;
        const char* up;
        void (SettingsMenu::*lower)();
        void (SettingsMenu::*raise)();
        engine::Text** value;
        engine::Image** bar;
    };
    const Volume volumes[] = {
        {"Music", settingsButton::musicDown, settingsButton::musicUp, &SettingsMenu::MusicDown, &SettingsMenu::MusicUp, &menu->musicValue,
         &menu->musicBar},
        {"Effects", settingsButton::effectsDown, settingsButton::effectsUp, &SettingsMenu::EffectsDown, &SettingsMenu::EffectsUp,
         &menu->effectsValue, &menu->effectsBar},
    };
    for (int i = 0; i < 2; ++i) {
        const Volume& v = volumes[i];
        rowLabel(e, card, i, (std::string(v.label) + "Label").c_str(), v.label, kVolumeLabelSize);
        const auto lower = v.lower, raise = v.raise;
        menuui::button(e, card, v.down, MenuSkin::Sand, "\u2212", kStepFont, kTopLeft, Vec2(kMinusX, rowY(i) - buttonDrop), kStepButtonSize,
                       [menu, lower] { (menu->*lower)(); });
        *v.bar = menuui::bar(e, card, std::string(v.label) + "Bar", kTopLeft, Vec2(kBarX, rowY(i) - kBarDrop), kBarSize);
        *v.value = menuui::label(e, card, std::string(v.label) + "Value", "100%", kValueFont, menuInk::cream, kTopLeft,
                                 Vec2(kBarX, rowY(i) - kValueDrop), kValueSize);
        menuui::button(e, card, v.up, MenuSkin::Sand, "+", kStepFont, kTopLeft, Vec2(kPlusX, rowY(i) - buttonDrop), kStepButtonSize,
                       [menu, raise] { (menu->*raise)(); });
    }

    struct Switch {
        const char* label;
        const char* button;
        void (SettingsMenu::*toggle)();
        engine::Text** state;
    };
    const Switch switches[] = {
        {"Fullscreen", settingsButton::fullscreen, &SettingsMenu::ToggleFullscreen, &menu->fullscreenState},
        {"Reduced motion", settingsButton::reducedMotion, &SettingsMenu::ToggleReducedMotion, &menu->reducedMotionState},
        {"Larger text", settingsButton::largeText, &SettingsMenu::ToggleLargeText, &menu->largeTextState},
    };
    // Without fullscreen on the device (a phone's browser may have none) its row is left out
    // and the rows below move up.
    const bool fullscreen = e.system<engine::DeviceFeatures>().canFullscreen;
    int row = 2;
    for (int i = 0; i < 3; ++i) {
        const Switch& s = switches[i];
        if (s.state == &menu->fullscreenState && !fullscreen) continue;
        rowLabel(e, card, row, (std::string(s.button) + "Label").c_str(), s.label, kToggleLabelSize);
        const auto toggle = s.toggle;
        engine::GameObject* b = menuui::button(e, card, s.button, MenuSkin::Sand, "OFF", kSwitchFont, kTopLeft,
                                               Vec2(kSwitchX, rowY(row) - (kRowHeight - kSwitchSize.y) / 2.0), kSwitchSize,
                                               [menu, toggle] { (menu->*toggle)(); });
        *s.state = menuui::captionOf(b);
        if (s.state == &menu->fullscreenState) menu->fullscreenButton = b;
        ++row;
    }

    // The guided start once more: from the next run on, until its moves are made again.
    // It takes the next row: without a fullscreen row it moves up with the others.
    {
        rowLabel(e, card, row, "GuidedStartLabel", "Guided start", kToggleLabelSize);
        engine::GameObject* b = menuui::button(e, card, settingsButton::replayGuide, MenuSkin::Sand, "", kReplayFont, kTopLeft,
                                               Vec2(kSwitchX, rowY(row) - (kRowHeight - kSwitchSize.y) / 2.0), kSwitchSize, {});
        b->addComponent<GuideReplayCaption>()->caption = menuui::captionOf(b);
        b->getComponent<engine::Button>()->onClick = [] { GuidedStart::replay(); };
    }

    engine::Text* hint = menuui::label(e, card, "SettingsHint", "", kHintFont, menuInk::cream, Vec2(0.5, 0.0), kHintPos, kHintSize);
    card->addComponent<ButtonHints>()->line = hint;
    menuui::button(e, card, settingsButton::back, MenuSkin::Turquoise, "BACK", kBackFont, Vec2(0.5, 0.0), kBackPos, kBackSize,
                   [menu] { menu->Close(); });
    return menu;
}

engine::GameObject* addMenuSettingsButton(engine::Engine& e, engine::GameObject* mainPanel, SettingsMenu& settings) {
    SettingsMenu* menu = &settings;
    return menuui::button(e, mainPanel, settingsButton::openFromMenu, MenuSkin::Sand, "\u2699", kMenuGearFont, Vec2(0.0, 0.0), kMenuGearPos,
                          kMenuGearSize, [menu] { menu->Open(); });
}

// Adds both the button and a hint line to the pause card, but returns the button alone.
engine::GameObject* addPauseSettingsButton(engine::Engine& e, engine::GameObject* pauseCard, SettingsMenu& settings) {
    SettingsMenu* menu = &settings;
    engine::GameObject* b = menuui::button(e, pauseCard, settingsButton::openFromPause, MenuSkin::Sand, "Settings", kPauseButtonFont,
                                           Vec2(0.5, 0.0), kPauseButtonPos, kPauseButtonSize, [menu] { menu->Open(); });
    engine::Text* hint = menuui::label(e, pauseCard, "PauseHint", "", kPauseHintFont, menuInk::cream, Vec2(0.5, 0.0), kPauseHintPos, kPauseHintSize);
    auto* hints = pauseCard->addComponent<ButtonHints>();
    hints->line = hint;
    // These are fixed strings, so they have to be edited by hand when the keys or pad buttons they
    // name change.
    hints->pointerHint = "";
    hints->keysHint = "Arrows: move \u00B7 Enter: choose \u00B7 P: resume";
    hints->padHint = "D-pad: move \u00B7 A: choose \u00B7 Start: resume";
    return b;
}

} // namespace game
