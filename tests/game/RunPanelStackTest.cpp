// Panels over panels in the run: a revive offer that a lamp won on the game-over panel opens
// hides that panel's card (its buttons cannot be pressed while the offer is up), and the card
// comes back when the offer runs out; and the score's highlight, cut short by the game over
// that saves the best, ends in its final colour.
#include "RunLifecycleFixture.h"
#include "engine/ui/UiDrawList.h"

namespace {

using game::Controller;
using game::GameControll;
namespace button = game::runButton;
namespace keys = game::keys;

class RunPanelStack : public runtest::RunLifecycle {
protected:
    // The window rect's centre of an object.
    engine::Vec2 centreOf(const char* name) {
        engine::Vec4 r(0.0);
        EXPECT_TRUE(engine::Ui::screenRectOf(eng, *findAny(name), r)) << name;
        return engine::Vec2(r.x + r.z / 2.0, r.y + r.w / 2.0);
    }
    // True when a text of the game-over card is drawn.
    bool gameOverTextDrawn() {
        engine::UiDrawList list;
        list.build(eng, 540, 960);
        const engine::GameObject* card = findAny("GameOverCard");
        for (const engine::UiDrawItem& item : list.items)
            if (item.kind == engine::UiDrawItem::Kind::Text)
                for (const engine::Transform* t = &item.text->gameObject().transform(); t; t = t->parent())
                    if (&t->gameObject() == card) return true;
        return false;
    }
};

TEST_F(RunPanelStack, AReviveOfferOverTheGameOverPanelHidesItsCardUntilTheOfferRunsOut) {
    eng.input().setScreenSize(540, 960);
    start();
    die();
    frames(31);
    ASSERT_TRUE(shown("GameOverPanel"));
    const char* cardButtons[] = {button::restart, button::menu, button::videoCoins, button::videoLives};
    std::vector<engine::Vec2> where;
    for (const char* b : cardButtons) {
        EXPECT_TRUE(shown(b)) << b;
        where.push_back(centreOf(b));
    }
    EXPECT_TRUE(gameOverTextDrawn());
    // A lamp won by video opens the offer on top.
    ads->rewardedReady = true;
    ASSERT_TRUE(press(button::videoLives));
    payReward();
    frames(2);
    ASSERT_TRUE(shown("SaveLifePanel"));
    EXPECT_TRUE(shown("GameOverPanel")) << "its backdrop stays";
    for (size_t i = 0; i < std::size(cardButtons); ++i) {
        SCOPED_TRACE(cardButtons[i]);
        EXPECT_FALSE(shown(cardButtons[i]));
        EXPECT_FALSE(press(cardButtons[i]));
        engine::Button* under = engine::Ui::buttonAt(eng, where[i]);
        EXPECT_TRUE(under == nullptr || under->gameObject().name() != cardButtons[i]);
    }
    EXPECT_FALSE(gameOverTextDrawn());
    EXPECT_FALSE(findAny("GameOverPanel")->findChild("PanelHint")->activeSelf()) << "its hint goes with it";
    // Every frame of the offer, not only its first.
    frames(60);
    EXPECT_TRUE(shown("SaveLifePanel"));
    EXPECT_FALSE(shown(button::restart));
    // Not taken: the offer runs out (1.8 s), the game over comes back with its card.
    frames(60 + 40);
    EXPECT_FALSE(shown("SaveLifePanel"));
    ASSERT_TRUE(shown("GameOverPanel"));
    for (const char* b : cardButtons) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(gameOverTextDrawn());
    EXPECT_TRUE(press(button::restart));
}

TEST_F(RunPanelStack, TheScoreEndsInItsFinalColourWhenTheGameOverSavesTheBestMidHighlight) {
    // Cut short at each of the highlight's colours: red, white, red again (the game over comes
    // half a second after the death).
    const struct {
        double death;
        engine::Vec4f cut;
    } cases[] = {{0.2, GameControll::kRed}, {0.8, GameControll::kWhite}, {1.2, GameControll::kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.death);
        keys::setFloat(keys::HighScore, 40.0f);
        keys::setInt(keys::mLamp, 0);
        start();
        GameControll::pause = true;
        Controller::Distance = 50.0f;
        frames(int(c.death * 60.0));
        die();
        frames(28);
        ASSERT_FALSE(control->changeScorecolor);
        ASSERT_EQ(control->distance->color, c.cut);
        // The game over saves the best: the distance no longer beats it.
        frames(4);
        ASSERT_TRUE(shown("GameOverPanel"));
        ASSERT_FLOAT_EQ(keys::getFloat(keys::HighScore), 50.0f);
        frames(2);
        EXPECT_EQ(control->distance->color, GameControll::kYellow);
        EXPECT_TRUE(control->changeScorecolor);
        frames(120);
        EXPECT_EQ(control->distance->color, GameControll::kYellow) << "and stays";
    }
}

TEST_F(RunPanelStack, ARunThatNeverBeatsTheBestKeepsItsScoreWhiteThroughTheGameOver) {
    keys::setFloat(keys::HighScore, 500.0f);
    start();
    GameControll::pause = true;
    Controller::Distance = 50.0f;
    frames(30);
    die();
    frames(40);
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(control->distance->color, GameControll::kWhite);
    EXPECT_FALSE(control->changeScorecolor);
}

} // namespace
