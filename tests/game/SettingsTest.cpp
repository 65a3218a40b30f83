// The settings panel: every choice is saved, read back after a restart (a new engine on the
// store's file reopened) and has its effect: volumes reach the mixer, "Mute" still silences
// both, the street holds still, the window is asked for fullscreen, the text grows.
#include "RunLifecycleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DeviceFeatures.h"
#include "engine/core/WindowMode.h"
#include "engine/ui/Ui.h"
#include "engine/render/Material.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiTextScale.h"
#include "game/menu/SettingsMenu.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/AudiosManager.h"
#include "game/services/PlayerSettings.h"
#include "tests/engine/PrefTestDir.h"

#include <cmath>

namespace {

using game::PlayerSettings;
namespace button = game::settingsButton;
namespace keys = game::keys;

class SettingsTest : public runtest::RunLifecycle {
protected:
    void TearDown() override {
        engine::PreferenceStore::instance().close();
        RunLifecycle::TearDown();
    }
    // Opens the run's settings from the pause panel.
    void openFromPause() {
        ASSERT_TRUE(press(game::runButton::pause));
        frame();
        ASSERT_TRUE(press(button::openFromPause));
        frame();
        ASSERT_TRUE(shown("SettingsPanel"));
    }
    // Back to the run: the settings and the pause panel closed.
    void closeAndResume() {
        if (shown("SettingsPanel")) {
            ASSERT_TRUE(press(button::back));
        }
        frame();
        ASSERT_TRUE(press(game::runButton::resume));
        countdown();
        ASSERT_FALSE(game::GameControll::pause);
    }
    void pressTimes(const char* name, int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(press(name)) << name;
            frame();
        }
    }
    // The voice of the run's music, and what the mixer plays it at.
    double musicHeard() {
        engine::AudioSource* music = game::AudiosManager::instance->musicSource();
        return music ? sounds().audibleVolume(music->voice()) : -1.0;
    }
    // The volume a "Coin" started at, played now.
    double coinVolume() {
        const size_t before = sounds().started().size();
        game::AudiosManager::instance->PlayingSound("Coin");
        frame();
        for (size_t i = before; i < sounds().started().size(); ++i)
            if (sounds().started()[i].clip == "Coin") return sounds().started()[i].volume;
        return -1.0;
    }
    game::SettingsMenu* settingsMenu() { return eng.componentsOfType<game::SettingsMenu>().at(0); }
    preftest::TempDir dir;
};

TEST_F(SettingsTest, DefaultsAreTheGameAsItWas) {
    start();
    frames(12);
    EXPECT_DOUBLE_EQ(musicHeard(), 0.5);
    EXPECT_DOUBLE_EQ(coinVolume(), 0.75);
    EXPECT_DOUBLE_EQ(eng.system<engine::UiTextScale>().growth, 1.0);
    EXPECT_FALSE(eng.system<engine::WindowMode>().wanted());
    frames(120);
    EXPECT_NE(shader()->xPos, 0.0f) << "the street sways";
    // Nothing is written until the player chooses.
    for (const game::SavedKey* k : {&keys::MusicVolume, &keys::EffectsVolume, &keys::Fullscreen, &keys::ReducedMotion, &keys::LargeText})
        EXPECT_FALSE(keys::has(*k)) << k->name;
}

TEST_F(SettingsTest, ChoicesSurviveARestartAndTakeEffect) {
    engine::PreferenceStore::instance().open(dir.path());
    start();
    frames(12);
    openFromPause();
    pressTimes(button::musicDown, 3);   // 70 %
    pressTimes(button::effectsDown, 6); // 40 %
    pressTimes(button::effectsUp, 1);   // 50 %
    pressTimes(button::fullscreen, 1);
    pressTimes(button::reducedMotion, 1);
    pressTimes(button::largeText, 1);
    EXPECT_EQ(text("MusicValue"), "70%");
    EXPECT_EQ(text("EffectsValue"), "50%");
    EXPECT_EQ(settingsMenu()->fullscreenState->text, "ON");
    // Effects at once, in this run.
    EXPECT_TRUE(eng.system<engine::WindowMode>().wanted());
    EXPECT_DOUBLE_EQ(eng.system<engine::UiTextScale>().growth, PlayerSettings::largeTextGrowth);
    ASSERT_TRUE(press(button::back));
    frame();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(shown("PausePanel")) << "back goes back to the pause panel";
    closeAndResume();
    EXPECT_NEAR(musicHeard(), 0.5 * 0.7, 1e-9);

    // A restart: the file read again by a new engine.
    engine::PreferenceStore::instance().close();
    engine::PreferenceStore::instance().open(dir.path());
    {
        engine::Engine again;
        game::registerGame(again, game::GameSettings{});
        again.loadSceneNow("menu");
        EXPECT_DOUBLE_EQ(again.system<engine::UiTextScale>().growth, PlayerSettings::largeTextGrowth);
    }
    EXPECT_EQ(PlayerSettings::musicPercent(), 70);
    EXPECT_EQ(PlayerSettings::effectsPercent(), 50);
    EXPECT_TRUE(PlayerSettings::fullscreenChosen());
    EXPECT_TRUE(PlayerSettings::fullscreen());
    EXPECT_TRUE(PlayerSettings::reducedMotion());
    EXPECT_TRUE(PlayerSettings::largeText());

    runtest::resetSharedRunState();
    start();
    frames(12);
    EXPECT_NEAR(musicHeard(), 0.5 * 0.7, 1e-9);
    EXPECT_NEAR(coinVolume(), 0.75 * 0.5, 1e-9);
    // The street holds a still bend: the offsets and the materials do not move for seconds.
    const engine::MaterialPtr m = shader()->blocksMaterialList.at(0);
    const engine::Vec4f held = m->getVector("_QOffset", engine::Vec4f(9.0f));
    EXPECT_FLOAT_EQ(held.x, 0.0f);
    EXPECT_FLOAT_EQ(held.y, shader()->moveY / -3.0f);
    EXPECT_FLOAT_EQ(m->getFloat("_Dist", 0.0f), shader()->distance) << "the bend itself stays";
    seconds(5);
    const engine::Vec4f later = m->getVector("_QOffset", engine::Vec4f(9.0f));
    EXPECT_FLOAT_EQ(later.x, held.x);
    EXPECT_FLOAT_EQ(later.y, held.y);
    // Turned off in the run, the sway starts again.
    openFromPause();
    pressTimes(button::reducedMotion, 1);
    ASSERT_TRUE(press(button::back));
    frame();
    ASSERT_TRUE(press(game::runButton::resume));
    countdown();
    seconds(2);
    EXPECT_NE(m->getVector("_QOffset", engine::Vec4f(9.0f)).x, 0.0f);
}

TEST_F(SettingsTest, VolumesStayWithinTheirRangeAndMuteStillSilencesBoth) {
    start();
    frames(12);
    openFromPause();
    pressTimes(button::musicUp, 2);
    EXPECT_EQ(PlayerSettings::musicPercent(), 100) << "no louder than full";
    pressTimes(button::musicDown, 12);
    EXPECT_EQ(PlayerSettings::musicPercent(), 0);
    closeAndResume();
    EXPECT_DOUBLE_EQ(musicHeard(), 0.0);
    openFromPause();
    pressTimes(button::musicUp, 1);
    closeAndResume();
    EXPECT_NEAR(musicHeard(), 0.05, 1e-9) << "the bottom step back up";
    // A stored value out of range (an old or edited file) is read clamped.
    keys::setInt(keys::EffectsVolume, 250);
    EXPECT_EQ(PlayerSettings::effectsPercent(), 100);
    keys::setInt(keys::EffectsVolume, -3);
    EXPECT_EQ(PlayerSettings::effectsPercent(), 0);
    EXPECT_DOUBLE_EQ(coinVolume(), 0.0);

    // "Mute" off: whatever the volumes, the music starts muted and no effect plays.
    keys::setInt(keys::Mute, 0);
    keys::setInt(keys::MusicVolume, 80);
    keys::setInt(keys::EffectsVolume, 80);
    runtest::resetSharedRunState();
    start();
    frames(12);
    EXPECT_DOUBLE_EQ(musicHeard(), 0.0);
    EXPECT_DOUBLE_EQ(coinVolume(), -1.0) << "no effect started";
}

TEST_F(SettingsTest, BackAndThePadCloseThePanelWithoutResumingTheRun) {
    start();
    frames(12);
    openFromPause();
    // Escape closes the settings; the pause panel stays, and so does the pause.
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(game::GameControll::pause);
    ASSERT_TRUE(press(button::openFromPause));
    frame();
    // The pad: the first move shows the focus on the panel's first button, south presses it.
    frame([](engine::Input& in) { in.padButtonDown(engine::PadButton::DpadDown); });
    frame([](engine::Input& in) { in.padButtonUp(engine::PadButton::DpadDown); });
    ASSERT_NE(eng.system<engine::UiFocus>().focused(), nullptr);
    EXPECT_EQ(eng.system<engine::UiFocus>().focused()->gameObject().name(), button::musicDown);
    frame([](engine::Input& in) { in.padButtonDown(engine::PadButton::South); });
    frame([](engine::Input& in) { in.padButtonUp(engine::PadButton::South); });
    EXPECT_EQ(PlayerSettings::musicPercent(), 90);
    EXPECT_EQ(text("SettingsHint"), "D-pad: move  \u00B7  A: choose  \u00B7  B: back");
    frame([](engine::Input& in) { in.padButtonDown(engine::PadButton::East); });
    frame([](engine::Input& in) { in.padButtonUp(engine::PadButton::East); });
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(game::GameControll::pause);
}

TEST_F(SettingsTest, LargerTextGrowsInsideItsPlaceOnEveryPanelAt540x960) {
    // A font about as wide as the bold face the game draws with.
    engine::UiTextScale::Metrics font;
    font.advance = [](double size, uint32_t c) { return (c == ' ' ? 0.32 : 0.68) * size; };
    font.lineHeight = 1.17;
    font.ascent = 0.93;
    eng.input().setScreenSize(540, 960);
    start();
    frames(5);
    openFromPause();
    ASSERT_TRUE(press(button::largeText));
    frame();
    const double growth = eng.system<engine::UiTextScale>().growth;
    ASSERT_GT(growth, 1.0);
    engine::UiDrawList list;
    list.build(eng, 540, 960);
    int texts = 0, grown = 0;
    for (const engine::UiDrawItem& item : list.items) {
        if (item.kind != engine::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
        ++texts;
        const double base = item.text->fontSize * item.scale;
        const double f = engine::UiTextScale::factorFor(*item.text, base, item.rect, font, growth);
        SCOPED_TRACE(item.text->gameObject().name() + ": " + item.text->text);
        EXPECT_GE(f, 1.0);
        EXPECT_LE(f, growth);
        // What grew fits the text's own place (inside its button or card), and the card
        // itself stays on the screen.
        if (f > 1.0) {
            ++grown;
            EXPECT_TRUE(engine::UiTextScale::fits(*item.text, base * f, item.rect, font));
        }
        EXPECT_GE(item.rect.x, -0.5);
        EXPECT_LE(item.rect.x + item.rect.z, 540.5);
    }
    EXPECT_GE(texts, 12) << "the settings panel's texts are drawn";
    EXPECT_GE(grown, 8) << "most texts grow";
    // The labels of the panel all grow; the longest wraps rather than leaving its place.
    for (const char* name : {"MusicLabel", "EffectsLabel", "FullscreenButtonLabel", "LargeTextButtonLabel"}) {
        engine::GameObject* o = findAny(name);
        ASSERT_NE(o, nullptr) << name;
        for (const engine::UiDrawItem& item : list.items)
            if (item.kind == engine::UiDrawItem::Kind::Text && item.text == o->getComponent<engine::Text>()) {
                EXPECT_GT(engine::UiTextScale::factorFor(*item.text, item.text->fontSize * item.scale, item.rect, font, growth), 1.0) << name;
            }
    }
}

TEST_F(SettingsTest, TheFullscreenChoiceFollowsTheWindowTheGameClosedWith) {
    engine::WindowMode& window = eng.system<engine::WindowMode>();
    // Never chosen: F11 leaves no choice behind (the remembered window keeps it).
    window.reported(true);
    PlayerSettings::keepWindowState(eng);
    EXPECT_FALSE(keys::has(keys::Fullscreen));
    // Chosen on the panel, then left with F11: the choice follows the window.
    PlayerSettings::setFullscreen(eng, true);
    bool asked = false;
    ASSERT_TRUE(window.takeRequest(asked));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(window.takeRequest(asked)) << "a request is taken once";
    window.reported(false);
    PlayerSettings::keepWindowState(eng);
    EXPECT_TRUE(keys::has(keys::Fullscreen));
    EXPECT_FALSE(PlayerSettings::fullscreen());
}

TEST_F(SettingsTest, TheMenuOpensTheSamePanel) {
    eng.loadSceneNow("menu");
    frames(3);
    ASSERT_TRUE(press(button::openFromMenu));
    frame();
    ASSERT_TRUE(shown("SettingsPanel"));
    ASSERT_TRUE(press(button::largeText));
    frame();
    EXPECT_EQ(settingsMenu()->largeTextState->text, "ON");
    EXPECT_DOUBLE_EQ(eng.system<engine::UiTextScale>().growth, PlayerSettings::largeTextGrowth);
    ASSERT_TRUE(press(button::largeText));
    frame();
    EXPECT_DOUBLE_EQ(eng.system<engine::UiTextScale>().growth, 1.0);
    // Escape held closes the settings, not the menu: the quit question waits for a new press.
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frames(5);
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("QuitPanel"));
    EXPECT_TRUE(shown("MainPanel"));
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    EXPECT_TRUE(shown("QuitPanel")) << "then Escape asks to quit, as ever";
}

} // namespace

namespace {

using game::PlayerSettings;
namespace button = game::settingsButton;
namespace keys = game::keys;

// What is written for a volume is always within 0 to 100: the panel's buttons pressed past
// either end, and a value out of range handed to the setting, both save the bound.
TEST_F(SettingsTest, SavedVolumesStayWithinTheirRange) {
    start();
    frames(12);
    openFromPause();
    struct Press {
        const char* button;
        int times;
        const game::SavedKey* key;
        int saved;
    };
    const Press presses[] = {
        {button::musicUp, 3, &keys::MusicVolume, 100},  {button::musicDown, 12, &keys::MusicVolume, 0},
        {button::effectsUp, 3, &keys::EffectsVolume, 100}, {button::effectsDown, 12, &keys::EffectsVolume, 0},
    };
    for (const Press& p : presses) {
        pressTimes(p.button, p.times);
        EXPECT_EQ(keys::getInt(*p.key), p.saved) << p.button;
    }
    struct Set {
        void (*set)(int);
        const game::SavedKey* key;
        int value, saved;
    };
    const Set sets[] = {
        {&PlayerSettings::setMusicPercent, &keys::MusicVolume, 130, 100},
        {&PlayerSettings::setMusicPercent, &keys::MusicVolume, -20, 0},
        {&PlayerSettings::setMusicPercent, &keys::MusicVolume, 37, 37},
        {&PlayerSettings::setEffectsPercent, &keys::EffectsVolume, 101, 100},
        {&PlayerSettings::setEffectsPercent, &keys::EffectsVolume, -1, 0},
        {&PlayerSettings::setEffectsPercent, &keys::EffectsVolume, 63, 63},
    };
    for (const Set& s : sets) {
        s.set(s.value);
        EXPECT_EQ(keys::getInt(*s.key), s.saved) << s.key->name << " " << s.value;
    }
}

// The screen rectangle of a shown object.
engine::Vec4 rectOf(engine::Engine& eng, const char* name) {
    engine::Vec4 r(0.0);
    engine::GameObject* o = eng.find(name);
    EXPECT_TRUE(o && engine::Ui::screenRectOf(eng, *o, r)) << name;
    return r;
}

TEST_F(SettingsTest, TheFullscreenSwitchIsNamedToThePlatformOnlyWhileItIsShown) {
    engine::DeviceFeatures& device = eng.system<engine::DeviceFeatures>();
    eng.loadSceneNow("menu");
    frames(3);
    const auto centre = [](const engine::Vec4& r) { return engine::Vec2(r.x + r.z / 2.0, r.y + r.w / 2.0); };
    device.clearFullscreenSwitch();
    frame();
    EXPECT_FALSE(device.onFullscreenSwitch(centre(rectOf(eng, button::openFromMenu)))) << "no switch while the panel is closed";
    ASSERT_TRUE(press(button::openFromMenu));
    frame();
    device.clearFullscreenSwitch();
    frame();
    const engine::Vec4 r = rectOf(eng, button::fullscreen);
    EXPECT_TRUE(device.onFullscreenSwitch(centre(r)));
    // Both edges of the switch, and just outside it on every side.
    EXPECT_TRUE(device.onFullscreenSwitch(engine::Vec2(r.x + 1.0, r.y + 1.0)));
    EXPECT_TRUE(device.onFullscreenSwitch(engine::Vec2(r.x + r.z - 1.0, r.y + r.w - 1.0)));
    for (const engine::Vec2 out : {engine::Vec2(r.x - 1.0, r.y + 5.0), engine::Vec2(r.x + r.z + 1.0, r.y + 5.0), engine::Vec2(r.x + 5.0, r.y - 1.0),
                                   engine::Vec2(r.x + 5.0, r.y + r.w + 1.0)})
        EXPECT_FALSE(device.onFullscreenSwitch(out)) << out.x << "," << out.y;
    // The switch below it is not the fullscreen switch.
    EXPECT_FALSE(device.onFullscreenSwitch(centre(rectOf(eng, button::reducedMotion))));
    ASSERT_TRUE(press(button::back));
    frame();
    device.clearFullscreenSwitch();
    frame();
    EXPECT_FALSE(device.onFullscreenSwitch(centre(r))) << "closed again: no switch";
}

TEST_F(SettingsTest, WithoutFullscreenOnTheDeviceItsRowIsLeftOutAndTheRowsMoveUp) {
    eng.loadSceneNow("menu");
    frames(3);
    ASSERT_TRUE(press(button::openFromMenu));
    frame();
    const engine::Vec4 fullscreenRow = rectOf(eng, button::fullscreen), motionRow = rectOf(eng, button::reducedMotion);
    const engine::Vec4 largeRow = rectOf(eng, button::largeText);
    eng.system<engine::DeviceFeatures>().canFullscreen = false;
    eng.loadSceneNow("menu");
    frames(3);
    ASSERT_TRUE(press(button::openFromMenu));
    frame();
    EXPECT_EQ(eng.find(button::fullscreen), nullptr);
    EXPECT_EQ(eng.find("FullscreenButtonLabel"), nullptr);
    EXPECT_EQ(settingsMenu()->fullscreenState, nullptr);
    EXPECT_EQ(settingsMenu()->fullscreenButton, nullptr);
    // Reduced motion takes the fullscreen row's place, larger text the one after it.
    const engine::Vec4 moved = rectOf(eng, button::reducedMotion);
    EXPECT_DOUBLE_EQ(moved.y, fullscreenRow.y);
    EXPECT_DOUBLE_EQ(rectOf(eng, button::largeText).y, motionRow.y);
    // The guided start's row, the last, moves up too: no empty row is left above it.
    EXPECT_DOUBLE_EQ(rectOf(eng, button::replayGuide).y, largeRow.y);
    EXPECT_DOUBLE_EQ(rectOf(eng, "GuidedStartLabel").y, rectOf(eng, "LargeTextButtonLabel").y + (largeRow.y - motionRow.y));
    // The other switches still work.
    ASSERT_TRUE(press(button::reducedMotion));
    frame();
    EXPECT_TRUE(PlayerSettings::reducedMotion());
}

} // namespace
