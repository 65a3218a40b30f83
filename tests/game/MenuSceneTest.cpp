// The real "menu" scene headless: it opens the game, pays the day's gift, sells upgrades that
// the next run uses, pays a mission once, keeps the music setting across loads, plays its music
// after a run that ended in death, and its buttons open and close their panels.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DeviceFeatures.h"
#include "engine/core/LocalClock.h"
#include "engine/ui/Ui.h"
#include "game/Game.h"
#include "game/menu/Menu.h"
#include "game/services/AudiosManager.h"
#include "game/services/LeaderBoard.h"
#include "game/services/SavedKeys.h"
#include "tests/game/RunSceneFixture.h"

#include <gtest/gtest.h>

namespace keys = game::keys;

namespace {

// Fixture that loads the real menu on a fixed day with a recording audio backend. The tests act by
// button name, key or pointer, run frames so that the menu can respond, then check what is shown
// and what is saved.
class MenuScene : public runtest::RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        // A new recorder for each test, so that counts such as the number of "MenuMusic" starts
        // begin at zero.
        engine::Audio::setBackend(std::make_unique<engine::RecordingAudioBackend>());
        // Must come before openMenu, since the menu decides about the day's gift while it starts.
        engine::LocalClock::setFixed(engine::CalendarDate::make(2026, 12, 24, 10, 0));
    }
    void TearDown() override {
        engine::LocalClock::setFixed(std::nullopt);
        RunScene::TearDown();
    }
    // Can be called repeatedly in one test to act as a new start of the game. Pointers taken from
    // the earlier scene must be fetched again afterwards.
    void openMenu() {
        eng.loadSceneNow("menu");
        frames(10);
    }
    // A missing object and an inactive one both count as not shown, so a misspelt name would make
    // an EXPECT_FALSE pass. Most tests also check the same name as shown.
    bool shown(const char* name) {
        engine::GameObject* o = eng.find(name);
        return o && o->activeInHierarchy();
    }
    game::Menu* menu() { return eng.componentsOfType<game::Menu>().at(0); }
};

TEST_F(MenuScene, TheGameOpensOnTheMenuWhichPaysTheDayOneGift) {
    EXPECT_EQ(game::firstScene(), "menu");
    openMenu();
    EXPECT_EQ(engine::Ui::textOf(eng, "GiftText"), "DAY 1: Your bonus + 300 Coin");
    EXPECT_EQ(keys::getInt(keys::Coins), 300);
    EXPECT_EQ(engine::Ui::textOf(eng, "Coins"), "300");
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("QuitPanel"));
}

TEST_F(MenuScene, AMagnetLevelBoughtInTheMenuLengthensTheNextRunsMagnet) {
    keys::setInt(keys::Coins, 1000);
    keys::setString(keys::LastGiftDateTime, engine::LocalClock::now().longDate()); // today's gift was paid
    openMenu();
    EXPECT_TRUE(engine::Ui::pressButton(eng, "UpgradesButton"));
    frame();
    EXPECT_TRUE(shown("UpgradesPanel"));
    EXPECT_TRUE(engine::Ui::pressButton(eng, "MagnetBuy"));
    frame();
    EXPECT_EQ(keys::getInt(keys::m_LvL), 1);
    // The first level costs 750 of the 1000 coins. The label checked below already names the price
    // of the second level, 2 500.
    EXPECT_EQ(keys::getInt(keys::Coins), 250);
    EXPECT_EQ(engine::Ui::textOf(eng, "Coins"), "250");
    EXPECT_EQ(menu()->tMagnit->text, "2 500");
    EXPECT_TRUE(engine::Ui::pressButton(eng, "PlayButton"));
    frame();
    EXPECT_EQ(eng.activeScene(), "main");
    frames(2);
    // One level adds 5 seconds to the base of 10. The flight time, whose level was not bought,
    // stays at 10 and shows that the purchase reached the magnet alone.
    EXPECT_FLOAT_EQ(game::Controller::magnetTime, 15.0f);
    EXPECT_FLOAT_EQ(game::Controller::flyTime, 10.0f);
}

TEST_F(MenuScene, AMissionIsPaidOnceAndTheDaysGiftIsKeptBesideIt) {
    keys::setInt(keys::mBook, 230);
    keys::setInt(keys::Coins, 1000);
    openMenu();
    // Day-1 gift on the balance read at creation, then the book reward on top.
    EXPECT_EQ(keys::getInt(keys::Coins), 1000 + 300 + 10000);
    EXPECT_TRUE(engine::Ui::pressButton(eng, "MissionsButton"));
    frame();
    EXPECT_TRUE(shown("MissionsPanel"));
    EXPECT_EQ(engine::Ui::textOf(eng, "Progress"), "compleit");
    // A second start on the same day, with the mission's count still at 230: neither the gift nor
    // the reward is added again, so the total stays at 11300.
    openMenu();
    EXPECT_EQ(keys::getInt(keys::Coins), 11300);
}

TEST_F(MenuScene, MusicSwitchedOffStaysOffAtTheNextStart) {
    openMenu();
    auto* music = eng.componentsOfType<game::AudiosManager>().at(0)->musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->mute);
    EXPECT_TRUE(shown("SoundOn"));
    // The button shows the present state, not the action: "SoundOn" is visible while the music is
    // heard, and pressing it turns the music off and brings up "SoundOff".
    EXPECT_TRUE(engine::Ui::pressButton(eng, "SoundOn"));
    frame();
    EXPECT_TRUE(music->mute);
    EXPECT_FALSE(shown("SoundOn"));
    EXPECT_TRUE(shown("SoundOff"));
    // The key reads 0 when the sound is off, the reverse of what its name suggests. Code that
    // takes 0 for "not muted" would turn the music back on.
    EXPECT_EQ(keys::getInt(keys::Mute), 0);
    openMenu();
    // The reload replaced the scene's objects, so the earlier pointer must not be used any more.
    music = eng.componentsOfType<game::AudiosManager>().at(0)->musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(shown("SoundOff"));
    EXPECT_FALSE(shown("SoundOn"));
}

TEST_F(MenuScene, TheMenuMusicPlaysAfterARunThatEndedInDeath) {
    // This flag is static and outlives the scene of the run, so the menu has to start its music in
    // spite of it.
    game::Controller::iDie = true; // left over from the run
    openMenu();
    frames(30);
    auto* music = eng.componentsOfType<game::AudiosManager>().at(0)->musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->mute);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_DOUBLE_EQ(engine::Audio::recording()->audibleVolume(music->voice()), 0.5);
    // The menu's own tune, started once, in a loop.
    EXPECT_EQ(engine::Audio::recording()->count("MenuMusic"), 1);
    EXPECT_EQ(engine::Audio::recording()->count("Background"), 0);
    // Looks at the sound started last, so it also relies on no other sound starting after the
    // music in these frames.
    EXPECT_TRUE(engine::Audio::recording()->started().back().loop);
}

TEST_F(MenuScene, PanelsOpenAndCloseAndEscapeAsksToQuit) {
    openMenu();
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    } cases[] = {
        {"UpgradesButton", "UpgradesPanel", "UpgradesClose"}, {"MissionsButton", "MissionsPanel", "MissionsClose"},
        {"LeaderBoardButton", "LeaderBoard", "LeaderBoardClose"}, {"SocialButton", "SocialPanel", "SocialClose"},
        {"QuitButton", "QuitPanel", "QuitNo"},
    };
    // Each panel is closed before the next opens, and the main panel must be there after each
    // close; otherwise the next button could not be pressed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        EXPECT_TRUE(engine::Ui::pressButton(eng, c.open));
        frame();
        EXPECT_TRUE(shown(c.panel));
        EXPECT_TRUE(engine::Ui::pressButton(eng, c.close));
        frame();
        EXPECT_FALSE(shown(c.panel));
        EXPECT_TRUE(shown("MainPanel"));
    }
    // The social panel opens again after being closed.
    EXPECT_TRUE(engine::Ui::pressButton(eng, "SocialButton"));
    frame();
    EXPECT_TRUE(shown("SocialPanel"));
    EXPECT_TRUE(shown("NotLoggedIn"));
    // Escape: the quit question over everything; closing it brings the main panel back.
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    // Press and release go into separate frames, as with a real key. The panel is checked after
    // the release, so letting go must not dismiss the question.
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    EXPECT_TRUE(shown("QuitPanel"));
    EXPECT_FALSE(shown("MainPanel"));
    EXPECT_FALSE(shown("SocialPanel"));
    EXPECT_TRUE(engine::Ui::pressButton(eng, "QuitNo"));
    frame();
    EXPECT_TRUE(shown("MainPanel"));
    // Answering no must leave no quit request behind, or the later check after "QuitYes" would
    // prove nothing.
    EXPECT_FALSE(eng.quitRequested());
    EXPECT_TRUE(engine::Ui::pressButton(eng, "QuitButton"));
    frame();
    EXPECT_TRUE(engine::Ui::pressButton(eng, "QuitYes"));
    EXPECT_TRUE(eng.quitRequested());
}

TEST_F(MenuScene, AScreenUnderTheQuitQuestionClosesAndNoneIsLeftHalfHiddenAfterStay) {
    openMenu();
    const struct {
        const char* open;
        const char* panel;
        const char* close;
    } cases[] = {{"MissionsButton", "MissionsPanel", "MissionsClose"}, {"UpgradesButton", "UpgradesPanel", "UpgradesClose"},
                 {"LeaderBoardButton", "LeaderBoard", "LeaderBoardClose"}, {"SocialButton", "SocialPanel", "SocialClose"}};
    // All rounds use the same menu without a reload, so a state left wrong by one screen shows up
    // when the next one is opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(engine::Ui::pressButton(eng, c.open));
        frame();
        ASSERT_TRUE(shown(c.panel));
        // Escape held for a few frames, then let go.
        for (int i = 0; i < 3; ++i) frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
        // After three frames of holding and the release, the question must still be up: a held key
        // counts as one press and does not open and close it in turn.
        frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
        frame();
        EXPECT_TRUE(shown("QuitPanel"));
        EXPECT_FALSE(shown(c.panel)) << "closed, not left behind the question";
        // STAY: the main panel alone, the screen stays closed.
        ASSERT_TRUE(engine::Ui::pressButton(eng, "QuitNo"));
        // Several frames, so that a screen brought back with a delay by the menu's own update
        // would be noticed too.
        frames(3);
        EXPECT_FALSE(shown("QuitPanel"));
        EXPECT_TRUE(shown("MainPanel"));
        EXPECT_FALSE(shown(c.panel));
        // And it opens again with one press.
        ASSERT_TRUE(engine::Ui::pressButton(eng, c.open));
        frame();
        EXPECT_TRUE(shown(c.panel));
        ASSERT_TRUE(engine::Ui::pressButton(eng, c.close));
        frame();
        EXPECT_FALSE(shown(c.panel));
    }
}

// A browser page cannot close itself: no quit button, and Escape closes the screens over the
// main panel instead of asking to quit.
TEST_F(MenuScene, WhereTheProgramCannotQuitEscapeClosesScreensAndNoQuitIsOffered) {
    // Set before the menu loads, so that the scene already starts without a way to quit.
    eng.system<engine::DeviceFeatures>().canQuit = false;
    openMenu();
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("QuitButton"));
    // pressButton reports false for a button that is not shown, so the hidden button cannot be
    // used by name either.
    EXPECT_FALSE(engine::Ui::pressButton(eng, "QuitButton"));
    const char* screens[][2] = {{"UpgradesButton", "UpgradesPanel"}, {"MissionsButton", "MissionsPanel"}, {"SocialButton", "SocialPanel"},
                                {"LeaderBoardButton", "LeaderBoard"}, {"ShopButton", "ShopWindow"}};
    // The shop belongs in this list although it hides the main panel while open: Escape must close
    // it and also bring the main panel back.
    for (const auto& s : screens) {
        SCOPED_TRACE(s[1]);
        EXPECT_TRUE(engine::Ui::pressButton(eng, s[0]));
        frame();
        EXPECT_TRUE(shown(s[1]));
        frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
        frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
        frames(3);
        EXPECT_FALSE(shown(s[1]));
        EXPECT_FALSE(shown("QuitPanel"));
        EXPECT_TRUE(shown("MainPanel"));
    }
    // Escape on the bare main panel leaves it as it is, and the game goes on.
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    frame();
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("QuitPanel"));
    EXPECT_FALSE(eng.quitRequested());
    // A last proof that Escape left the menu usable: Play still leads into the run.
    EXPECT_TRUE(engine::Ui::pressButton(eng, "PlayButton"));
    frames(2);
    EXPECT_EQ(eng.activeScene(), "main");
}

TEST_F(MenuScene, ButtonsTakeTheMouseAndTheFinger) {
    openMenu();
    // Finds the middle of a button on the screen from its rectangle, given as x, y, width and
    // height. A missing button is reported with ADD_FAILURE and a zero point, because a fatal
    // ASSERT cannot be used in a function that returns a value.
    auto centre = [&](const char* name) {
        engine::Vec4 r(0.0);
        engine::GameObject* o = eng.find(name);
        if (!o) {
            ADD_FAILURE() << name << " is not shown";
            return engine::Vec2(0.0);
        }
        EXPECT_TRUE(engine::Ui::screenRectOf(eng, *o, r)) << name;
        return engine::Vec2(r.x + r.z / 2.0, r.y + r.w / 2.0);
    };
    const engine::Vec2 upgrades = centre("UpgradesButton");
    frame([&](engine::Input& in) { in.pointerDown(upgrades); });
    EXPECT_FALSE(shown("UpgradesPanel")); // a press is a down and an up on the button
    frame([&](engine::Input& in) { in.pointerUp(upgrades); });
    frame();
    EXPECT_TRUE(shown("UpgradesPanel"));
    // The panel's veil takes the pointer: the main panel's buttons below it do not react.
    const engine::Vec2 play = centre("PlayButton");
    // Aims at the place of the Play button while the upgrades panel covers it. The scene must stay
    // "menu".
    frame([&](engine::Input& in) { in.pointerDown(play); });
    frame([&](engine::Input& in) { in.pointerUp(play); });
    frames(2);
    EXPECT_EQ(eng.activeScene(), "menu");
    const engine::Vec2 close = centre("UpgradesClose");
    frame([&](engine::Input& in) { in.pointerDown(close); });
    frame([&](engine::Input& in) { in.pointerUp(close); });
    frame();
    EXPECT_FALSE(shown("UpgradesPanel"));
    // The same point as before, now with the panel closed. That it starts the run proves the
    // earlier press was stopped by the panel and did not simply miss the button.
    frame([&](engine::Input& in) { in.pointerDown(play); });
    frame([&](engine::Input& in) { in.pointerUp(play); });
    frames(2);
    EXPECT_EQ(eng.activeScene(), "main");
}

TEST_F(MenuScene, TheShopReplacesTheMainPanelUntilItCloses) {
    keys::setInt(keys::Coins, 777);
    openMenu();
    EXPECT_FALSE(game::Shops::store);
    EXPECT_TRUE(engine::Ui::pressButton(eng, "ShopButton"));
    frame();
    EXPECT_TRUE(game::Shops::store);
    EXPECT_TRUE(shown("ShopWindow"));
    EXPECT_FALSE(shown("MainPanel"));
    // Compared with the saved value and not with 777, because the day's gift was added when the
    // menu opened.
    EXPECT_EQ(menu()->coins->text, std::to_string(keys::getInt(keys::Coins)));
    // The shop closes itself: the main panel comes back.
    eng.find("ShopWindow")->setActive(false);
    // The window was switched off directly, without its close button. The menu has to notice this
    // by itself in its next frame.
    frame();
    EXPECT_TRUE(shown("MainPanel"));
    // Escape while the shop is open: the quit question stays alone until it is answered.
    EXPECT_TRUE(engine::Ui::pressButton(eng, "ShopButton"));
    frame();
    frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Escape); });
    // Escape closes the shop, and a closed shop brings back the main panel, as seen above. While
    // the question is open that return must not happen, and the extra frames give it time to show.
    frames(3);
    EXPECT_FALSE(shown("ShopWindow"));
    EXPECT_FALSE(shown("MainPanel"));
    EXPECT_TRUE(shown("QuitPanel"));
    EXPECT_TRUE(engine::Ui::pressButton(eng, "QuitNo"));
    frame();
    EXPECT_TRUE(shown("MainPanel"));
}

TEST_F(MenuScene, RunsAndMenusInTurnLeaveNothingBehind) {
    openMenu();
    // The number of objects after the first menu is the measure for each later round; one object
    // left over per round would already break the equality.
    const size_t menuObjects = eng.objectCount();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(engine::Ui::pressButton(eng, "PlayButton"));
        frames(30);
        EXPECT_EQ(eng.activeScene(), "main");
        eng.loadScene("menu");
        frames(12);
        EXPECT_EQ(eng.activeScene(), "menu");
        EXPECT_EQ(eng.objectCount(), menuObjects) << "round " << i;
        EXPECT_EQ(eng.componentsOfType<game::Menu>().size(), 1u);
        // The static pointer must follow the manager of the scene now loaded. One still pointing
        // at an earlier scene's manager would refer to a destroyed object.
        EXPECT_EQ(game::AudiosManager::instance, eng.componentsOfType<game::AudiosManager>().at(0));
    }
    // The day's gift was paid once over all those menus.
    EXPECT_EQ(keys::getInt(keys::Coins), 300);
}

// Works without the fixture, since it needs engines registered with its own settings. It therefore
// quiets the log, clears the saved keys and resets the shared run state itself, and restores the
// log and clears the keys at the end.
TEST(MenuAutopilotTest, TheBotStartsItsRunFromTheMenuWithATapOnPlay) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    runtest::resetSharedRunState();
    // The pass without the bot is the control: after the same 90 frames, 1.5 seconds, it is still
    // on the menu, so nothing but the bot starts the run. The saved keys are not wiped between the
    // passes.
    for (bool bot : {false, true}) {
        SCOPED_TRACE(bot);
        engine::Engine e;
        game::GameSettings settings;
        settings.autopilot = bot;
        game::registerGame(e, settings);
        e.loadSceneNow("menu");
        for (int i = 0; i < 90; ++i) {
            e.input().beginFrame();
            e.runFrame(1.0 / 60.0);
        }
        EXPECT_EQ(e.activeScene(), bot ? "main" : "menu");
    }
    engine::PreferenceStore::instance().deleteAll();
    engine::Log::setStderr(true);
}

TEST_F(MenuScene, EachUpgradeShowsHowLongItsPowerUpLasts) {
    keys::setInt(keys::m_LvL, 1);
    keys::setInt(keys::b_LvL, 3);
    keys::setInt(keys::d_LvL, 5);
    openMenu();
    EXPECT_TRUE(engine::Ui::pressButton(eng, "UpgradesButton"));
    frames(2);
    const struct {
        const char* row;
        const char* lasts;
    } rows[] = {{"MagnetRow", "15 s"}, {"BootsRow", "25 s"}, {"CarpetRow", "10 s"}, {"DoubleCoinsRow", "35 s"}};
    // Each power-up lasts 10 seconds plus 5 per level: level 1 gives 15, level 3 gives 25 and
    // level 5 gives 35. The carpet has no saved level, so it shows the base of 10.
    for (const auto& r : rows) {
        engine::GameObject* row = eng.find(r.row);
        ASSERT_NE(row, nullptr) << r.row;
        EXPECT_EQ(row->findChild("Duration")->getComponent<engine::Text>()->text, r.lasts) << r.row;
    }
    // A level bought shows its longer time at once.
    keys::setInt(keys::Coins, 750);
    // The coins were set after the menu had opened, which replaces the gift just paid. They cover
    // one carpet level, taking it from 10 to 15 seconds without a reload.
    EXPECT_TRUE(engine::Ui::pressButton(eng, "CarpetBuy"));
    frames(2);
    EXPECT_EQ(eng.find("CarpetRow")->findChild("Duration")->getComponent<engine::Text>()->text, "15 s");
}

TEST_F(MenuScene, TheLeaderBoardShowsTheSavedScoresBestFirst) {
    // The lower score is recorded first, so the order on the screen cannot simply be the order of
    // recording. Both are saved before the menu loads.
    game::LeaderBoard::record(4560, *engine::CalendarDate::make(2026, 12, 20));
    game::LeaderBoard::record(12340, *engine::CalendarDate::make(2026, 12, 22));
    openMenu();
    EXPECT_TRUE(engine::Ui::pressButton(eng, "LeaderBoardButton"));
    frame();
    EXPECT_TRUE(shown("Place1"));
    EXPECT_TRUE(shown("Place2"));
    // Rows beyond the saved scores stay hidden, and the "NoScores" note gives way as soon as there
    // are entries.
    EXPECT_FALSE(shown("Place3"));
    EXPECT_FALSE(shown("NoScores"));
    engine::GameObject* first = eng.find("Place1");
    EXPECT_EQ(first->findChild("Score")->getComponent<engine::Text>()->text, "12340");
    EXPECT_EQ(first->findChild("Date")->getComponent<engine::Text>()->text, "22.12.2026");
}

} // namespace
