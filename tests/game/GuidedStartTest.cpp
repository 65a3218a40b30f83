// The guided start of a fresh install's first run: the lessons laid after a free stretch, the
// hint of each move before its obstacle, a missed lesson shielded and laid again, a move made
// during its hint learnt, the end remembered in the saves, SKIP, the settings' replay, and the
// runs that skip it (no guidance asked for, or done already).
#include "RunLifecycleFixture.h"
#include "UiMeasure.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTextScale.h"
#include "game/services/PlayerSettings.h"
#include "game/art/StreetObstaclesCalm.h"
#include "engine/ui/Text.h"
#include "game/scenes/GuidedStart.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/SettingsPanel.h"
#include "game/services/SavedKeys.h"

#include <vector>

namespace {

using game::GuidedStart;
using runtest::RunLifecycle;
using Move = GuidedStart::Move;
namespace keys = game::keys;

class GuidedStartTest : public RunLifecycle {
protected:
    void SetUp() override {
        RunLifecycle::SetUp();
        guided.guidance = true;
    }
    // The run as a player's window has it: with the newcomer's guidance.
    void startGuided() {
        game::registerGame(eng, guided);
        eng.loadSceneNow("main");
        frame();
        ads->answerInit(true);
        frame();
        control = eng.componentsOfType<game::GameControll>().at(0);
    }
    GuidedStart* guide() {
        const auto all = eng.componentsOfType<GuidedStart>();
        return all.empty() ? nullptr : all.front();
    }
    // Runs until the hint of a move shows; false when it does not within the time.
    bool untilHint(Move m, double maxSeconds = 20.0) {
        return until([&] { return guide()->hinting() == int(m); }, maxSeconds);
    }
    void make(Move m) {
        if (m == Move::Lane) swipeLeft();
        if (m == Move::Jump) swipeUp();
        if (m == Move::Roll) swipeDown();
    }
    game::GameSettings guided;
};

TEST_F(GuidedStartTest, AFreshInstallLearnsEachMoveBeforeItsObstacleAndTheEndIsRemembered) {
    startGuided();
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->active());
    // The first hint comes only after the free stretch: several seconds of plain running.
    const double started = eng.time().time;
    ASSERT_TRUE(untilHint(Move::Lane));
    EXPECT_GT(eng.time().time - started, 3.0);
    const int playedBefore = played("Select");
    for (Move m : {Move::Lane, Move::Jump, Move::Roll}) {
        SCOPED_TRACE(int(m));
        ASSERT_TRUE(untilHint(m));
        EXPECT_TRUE(shown("GuideHint"));
        // Just before the obstacle the run holds for the move, however long it takes.
        ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
        const engine::Vec3 at = heroPos();
        seconds(2.0);
        EXPECT_EQ(heroPos(), at);
        EXPECT_TRUE(game::GameControll::pause);
        // The wrong move does not let it go.
        if (m == Move::Jump) swipeDown(); else swipeUp();
        frames(5);
        EXPECT_TRUE(guide()->holding());
        EXPECT_FALSE(guide()->moveDone(m));
        make(m);
        EXPECT_TRUE(guide()->moveDone(m));
        EXPECT_FALSE(guide()->holding());
        EXPECT_FALSE(game::GameControll::pause);
        // The hero makes the move and clears the obstacle.
        seconds(1.5);
        EXPECT_FALSE(game::Controller::iDie);
        EXPECT_GT(heroPos().z, at.z + 10.0);
    }
    EXPECT_EQ(played("Select") - playedBefore, 3) << "each learnt move is acknowledged";
    EXPECT_FLOAT_EQ(hero()->curPosition, -2.5f) << "the lane lesson's swipe went left";
    EXPECT_EQ(game::RunTally::deaths, 0);
    EXPECT_FALSE(guide()->active());
    EXPECT_TRUE(shown("GuideDone"));
    EXPECT_EQ(keys::getInt(keys::GuideDone), 1);
    // The street is the usual one from here on, and the next run has no guided start.
    EXPECT_EQ(generation()->nextObstacle(0.0), nullptr);
    startGuided();
    EXPECT_EQ(guide(), nullptr);
}

TEST_F(GuidedStartTest, ALessonReachedInTheAirIsShieldedThroughAndComesAgain) {
    startGuided();
    ASSERT_TRUE(untilHint(Move::Lane));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    make(Move::Lane);
    ASSERT_TRUE(untilHint(Move::Jump));
    // Jumping early: in the air when the run would hold, down again only at the fence.
    seconds(1.5);
    swipeUp();
    ASSERT_TRUE(game::Controller::iJump);
    bool held = false, shielded = false;
    for (int i = 0; i < 90; ++i) {
        frame();
        held = held || guide()->holding();
        shielded = shielded || game::GameControll::SaveMe;
    }
    EXPECT_FALSE(held);
    EXPECT_TRUE(shielded);
    EXPECT_FALSE(game::Controller::iDie);
    EXPECT_FALSE(guide()->moveDone(Move::Jump));
    // After the roll's lesson, the jump's comes again.
    ASSERT_TRUE(untilHint(Move::Roll));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    make(Move::Roll);
    ASSERT_TRUE(untilHint(Move::Jump, 30.0));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    make(Move::Jump);
    EXPECT_FALSE(guide()->active());
    EXPECT_EQ(keys::getInt(keys::GuideDone), 1);
}

TEST_F(GuidedStartTest, SkipEndsItAtOnceAndTheSettingsBringItBack) {
    startGuided();
    ASSERT_TRUE(untilHint(Move::Lane));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    ASSERT_TRUE(press("GuideSkipButton"));
    EXPECT_FALSE(guide()->active());
    EXPECT_FALSE(game::GameControll::pause) << "the run goes on";
    EXPECT_EQ(guide()->hinting(), -1);
    EXPECT_FALSE(shown("GuideHint"));
    EXPECT_FALSE(shown("GuideSkipButton"));
    EXPECT_FALSE(shown("GuideSkipButtonShadow")) << "no ghost of the button is left";
    EXPECT_EQ(keys::getInt(keys::GuideDone), 1);
    // From the pause panel's settings: the next run plays it again.
    frame();
    ASSERT_TRUE(press(game::runButton::pause));
    ASSERT_TRUE(press(game::settingsButton::openFromPause));
    frame();
    EXPECT_EQ(game::menuui::captionOf(findAny(game::settingsButton::replayGuide))->text, "REPLAY");
    ASSERT_TRUE(press(game::settingsButton::replayGuide));
    frame();
    EXPECT_EQ(game::menuui::captionOf(findAny(game::settingsButton::replayGuide))->text, "READY");
    EXPECT_EQ(keys::getInt(keys::GuideDone), 0);
    startGuided();
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->active());
}

TEST_F(GuidedStartTest, TheHintShowsAFingerOrTheArrowKeyByTheDeviceUsedLast) {
    startGuided();
    ASSERT_TRUE(untilHint(Move::Lane));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    make(Move::Lane);
    ASSERT_TRUE(untilHint(Move::Jump, 30.0));
    frame();
    EXPECT_TRUE(shown("GuideFinger"));
    EXPECT_FALSE(shown("GuideKey"));
    EXPECT_EQ(text("GuideText"), "Swipe up to jump");
    // A key pressed (one that is no move): the hint names the key.
    frame([](engine::Input& in) { in.keyDown(engine::Key::Tab); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Tab); });
    ASSERT_FALSE(game::GameControll::pause);
    ASSERT_EQ(guide()->hinting(), int(Move::Jump));
    EXPECT_TRUE(shown("GuideKey"));
    EXPECT_FALSE(shown("GuideFinger"));
    EXPECT_EQ(text("GuideText"), "Press \u2191 to jump");
    EXPECT_EQ(text("GuideKeyGlyph"), "\u2191");
}

TEST_F(GuidedStartTest, TheArrowKeysSteerAndAnswerTheLessons) {
    startGuided();
    frames(30);
    // During the free stretch the right arrow changes lanes (SKIP takes no focus).
    frame([](engine::Input& in) { in.keyDown(engine::Key::Right); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Right); });
    frames(10);
    EXPECT_FLOAT_EQ(hero()->curPosition, 2.5f);
    // While the run holds, the left arrow is the lesson's move.
    ASSERT_TRUE(untilHint(Move::Lane));
    ASSERT_TRUE(until([&] { return guide()->holding(); }, 5.0));
    frame([](engine::Input& in) { in.keyDown(engine::Key::Left); });
    frame([](engine::Input& in) { in.keyUp(engine::Key::Left); });
    frames(10);
    EXPECT_TRUE(guide()->moveDone(Move::Lane));
    EXPECT_FALSE(guide()->holding());
    EXPECT_FLOAT_EQ(hero()->curPosition, 0.0f);
}

TEST_F(GuidedStartTest, RunsWithoutGuidanceOrAfterItLayTheStreetAsAlways) {
    struct Case {
        const char* what;
        bool guidance;
        int done;
    };
    for (const Case c : {Case{"no guidance asked for", false, 0}, Case{"done already", true, 1}}) {
        guided.guidance = c.guidance;
        keys::setInt(keys::GuideDone, c.done);
        startGuided();
        EXPECT_EQ(guide(), nullptr) << c.what;
        EXPECT_FALSE(generation()->nextObstacle) << c.what;
    }
}

} // namespace

namespace {

bool overlaps(const uimeasure::Box& a, const uimeasure::Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Every hint line, as the finger and as the keys have it, fits the hint's width inside the
// screen at both reference sizes and with larger text, and keeps clear of SKIP and the HUD.
TEST_F(GuidedStartTest, EveryHintLineFitsItsPlaceAndKeepsClearOfSkipAndTheHud) {
    startGuided();
    ASSERT_NE(guide(), nullptr);
    engine::GameObject* hint = eng.roots().front();
    for (engine::GameObject* root : eng.roots())
        if (engine::GameObject* h = root->name() == "GuideHint" ? root : root->findChild("GuideHint")) hint = h;
    ASSERT_EQ(hint->name(), "GuideHint");
    hint->setActive(true);
    engine::Text* line = hint->findChild("GuideLine/GuideText")->getComponent<engine::Text>();
    for (bool large : {false, true}) {
        keys::setInt(keys::LargeText, large ? 1 : 0);
        game::PlayerSettings::apply(eng);
        const double growth = eng.system<engine::UiTextScale>().growth;
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1920, 1080}})
            for (Move m : {Move::Lane, Move::Jump, Move::Roll})
                for (bool byKeys : {false, true}) {
                    line->text = GuidedStart::hintText(m, byKeys);
                    SCOPED_TRACE(line->text + " " + std::to_string(w) + "x" + std::to_string(h) + (large ? " larger text" : ""));
                    eng.input().setScreenSize(w, h);
                    engine::UiDrawList list;
                    list.build(eng, w, h);
                    uimeasure::Box text, skip;
                    std::vector<uimeasure::Box> hud;
                    engine::Vec4 rect(0.0);
                    for (const engine::UiDrawItem& item : list.items) {
                        if (item.kind != engine::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
                        const uimeasure::Box b = uimeasure::drawnText(item, growth);
                        const std::string& name = item.text->gameObject().name();
                        if (item.text == line) text = b, rect = item.rect;
                        else if (name.rfind("GuideSkipButton", 0) == 0) skip = b;
                        else if (name.find("Plate") != std::string::npos) hud.push_back(b);
                    }
                    ASSERT_TRUE(text.any);
                    const double margin = 16.0 * std::min(w / 720.0, h / 1280.0);
                    EXPECT_GE(text.x0, rect.x) << "passes the hint's left end";
                    EXPECT_LE(text.x1, rect.x + rect.z) << "passes the hint's right end";
                    EXPECT_GE(text.x0, margin) << "reaches the screen's edge";
                    EXPECT_LE(text.x1, w - margin) << "reaches the screen's edge";
                    // The key cap (shown when the keys were used last) stands clear of the line.
                    engine::Vec4 key(0.0);
                    ASSERT_TRUE(engine::Ui::screenRectOf(eng, *hint->findChild("GuideKey"), key));
                    EXPECT_FALSE(overlaps(text, uimeasure::Box{key.x, key.y, key.x + key.z, key.y + key.w, true}))
                        << "the key cap covers the line";
                    if (skip.any) {
                        EXPECT_FALSE(overlaps(text, skip));
                    }
                    for (const uimeasure::Box& b : hud) {
                        EXPECT_FALSE(overlaps(text, b));
                    }
                }
    }
}

} // namespace
