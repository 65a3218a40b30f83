// The layout of the HUD and of every panel, measured as drawn: with the game's own font (the
// bold and regular faces fontconfig finds, at the pixel size the renderer picks, larger text
// grown as far as the renderer grows it), at the two reference sizes and at window shapes
// from 9:21 to 21:9. The longest numbers stay inside their plates, clear of the rims and icons;
// no text runs into another or to its button's edges; every element stays inside its parent
// and the screen.
#include "RunLifecycleFixture.h"
#include "UiMeasure.h"
#include "engine/ui/UiTree.h"
#include "game/menu/ButtonHints.h"
#include "game/menu/LeaderBoardList.h"
#include "game/services/LeaderBoard.h"
#include "game/services/PlayerSettings.h"

#include <map>
#include <set>

namespace {

using engine::Vec4;
using uimeasure::Box;

struct Size {
    int w, h;
};
std::string str(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
const Size kReferenceSizes[] = {{540, 960}, {1080, 1920}};
// 9:21, 9:16, 3:4, 16:9 (a maximised desktop window), 21:9.
const Size kShapes[] = {{540, 1260}, {540, 960}, {1080, 1920}, {1200, 1600}, {1920, 1080}, {2520, 1080}};

class UiLayoutFit : public runtest::RunLifecycle {
protected:
    void setLargeText(bool on) {
        game::keys::setInt(game::keys::LargeText, on ? 1 : 0);
        game::PlayerSettings::apply(eng);
    }
    double growth() { return eng.system<engine::UiTextScale>().growth; }
    void openMenu() {
        eng.loadSceneNow("menu");
        frames(3);
    }
    void screen(const Size& s) {
        eng.input().setScreenSize(s.w, s.h);
        list.build(eng, s.w, s.h);
    }
    // An object by name, or by a path below a named object ("LeaderBoard/Window/Place10").
    engine::GameObject* object(const std::string& name) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos) return findAny(name);
        engine::GameObject* root = findAny(name.substr(0, slash));
        return root ? root->findChild(name.substr(slash + 1)) : nullptr;
    }
    // The window rect of a live object (the screen size set by screen()).
    Vec4 rectOf(const std::string& name) {
        engine::GameObject* o = object(name);
        EXPECT_NE(o, nullptr) << name;
        Vec4 r(0.0);
        if (o) {
            EXPECT_TRUE(engine::Ui::screenRectOf(eng, *o, r)) << name;
        }
        return r;
    }
    // The drawn letters of the live text on the object of this name.
    Box drawn(const std::string& name) {
        engine::GameObject* o = object(name);
        EXPECT_NE(o, nullptr) << name;
        for (const engine::UiDrawItem& item : list.items)
            if (item.kind == engine::UiDrawItem::Kind::Text && o && item.text == o->getComponent<engine::Text>())
                return uimeasure::drawnText(item, growth());
        ADD_FAILURE() << name << " is not drawn";
        return Box{};
    }
    void setText(const std::string& name, const std::string& value) {
        engine::GameObject* o = findAny(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<engine::Text>()->text = value;
    }
    // Only this modal panel of the menu shown over the main panel.
    void showOnly(const char* panel) {
        for (const char* p : kMenuPanels)
            if (engine::GameObject* o = findAny(p)) o->setActive(std::string(p) == panel);
    }
    static constexpr const char* kMenuPanels[] = {"UpgradesPanel", "MissionsPanel", "LeaderBoard", "SocialPanel", "QuitPanel",
                                                  "SettingsPanel"};
    engine::UiDrawList list;
};

// ---- The longest numbers inside their plates.

// A number's place: its text, the plate it stands on, the icon beside it (if any), the value.
struct NumberCase {
    const char* text;
    const char* plate;
    const char* icon;
    const char* value;
};

// Letters inside the plate with a margin at the ends (past the rim and the rounded corners)
// and clear of the icon.
void expectInPlate(const Box& ink, const Vec4& plate, const Vec4& icon, bool hasIcon, double scale) {
    ASSERT_TRUE(ink.any);
    // Past the gold rim and a little more.
    const double margin = 16.0 * scale;
    EXPECT_GE(ink.x0, plate.x + margin) << "passes the plate's left end";
    EXPECT_LE(ink.x1, plate.x + plate.z - margin) << "passes the plate's right end";
    EXPECT_GE(ink.y0, plate.y) << "below the plate";
    EXPECT_LE(ink.y1, plate.y + plate.w) << "above the plate";
    if (hasIcon) {
        EXPECT_GE(ink.x0, icon.x + icon.z + 4.0 * scale) << "runs over the icon";
    }
}

TEST_F(UiLayoutFit, EveryNumberTheRunShowsFitsItsPlate) {
    const NumberCase hud[] = {
        {"DistanceText", "ScorePlate", "", "999999999"},
        {"CoinsPlateText", "CoinsPlate", "CoinsPlateIcon", "999999"},
        {"LampsPlateText", "LampsPlate", "LampsPlateIcon", "99999"},
    };
    const NumberCase gameOver[] = {
        {"goCoin", "GameOverInset", "", "Coins: 999999"},
        {"goScore", "GameOverInset", "", "Score: 999999999"},
        {"goBScore", "GameOverInset", "", "Best Score: 999999999"},
    };
    for (bool large : {false, true}) {
        start();
        setLargeText(large);
        frames(2);
        control->GameOverPanel->setActive(true);
        for (const Size& s : kReferenceSizes)
            for (const auto* table : {&hud, &gameOver})
                for (const NumberCase& c : *table) {
                    SCOPED_TRACE(str(s) + (large ? " larger text " : " ") + c.text + " " + c.value);
                    setText(c.text, c.value);
                    screen(s);
                    const bool icon = *c.icon != 0;
                    expectInPlate(drawn(c.text), rectOf(c.plate), icon ? rectOf(c.icon) : Vec4(0.0), icon, s.w / 720.0);
                }
    }
}

TEST_F(UiLayoutFit, EveryBalanceTheMenuShowsFitsItsPlate) {
    const NumberCase cases[] = {
        {"Coins", "Balance", "Coin", "2147483647"},
        {"ShopCoinsText", "ShopCoins", "ShopCoinsIcon", "2147483647"},
        {"ShopLampsText", "ShopLamps", "ShopLampsIcon", "99999"},
        {"ShopPriceText", "ShopPriceRow", "ShopPriceCoin", "1 500 000"},
    };
    for (bool large : {false, true}) {
        openMenu();
        setLargeText(large);
        findAny("ShopWindow")->setActive(true);
        frames(2);
        for (const Size& s : kReferenceSizes)
            for (const NumberCase& c : cases) {
                SCOPED_TRACE(str(s) + (large ? " larger text " : " ") + c.text + " " + c.value);
                setText(c.text, c.value);
                screen(s);
                expectInPlate(drawn(c.text), rectOf(c.plate), rectOf(c.icon), true, s.w / 720.0);
            }
    }
}

// ---- Texts clear of each other and of their buttons' edges.

// The nearest object at or above o with a component of type T.
template <class T> engine::GameObject* nearestWith(engine::GameObject* o) {
    for (engine::Transform* t = &o->transform(); t; t = t->parent())
        if (t->gameObject().getComponent<T>()) return &t->gameObject();
    return nullptr;
}

// The button, or else the plate, pill or badge (a picture smaller than the screen), a text
// stands on: the nearest such object at or above it.
engine::GameObject* plateUnder(engine::Engine& eng, engine::GameObject* o, const Size& s) {
    for (engine::Transform* t = &o->transform(); t; t = t->parent()) {
        engine::GameObject* g = &t->gameObject();
        if (g->getComponent<engine::Button>()) return g;
        const engine::Image* img = g->getComponent<engine::Image>();
        if (!img || !img->sprite.texture) continue;
        Vec4 r;
        if (engine::Ui::screenRectOf(eng, *g, r) && r.z < s.w * 0.9) return g;
    }
    return nullptr;
}

// Every drawn text of the screen: inside the screen; clear of the ends of the button or plate
// it stands on; no two texts overlapping.
void checkTexts(UiLayoutFit& fixture, engine::Engine& eng, const engine::UiDrawList& list, const Size& s, double growth) {
    struct Drawn {
        const engine::Text* text;
        Box ink;
        const engine::GameObject* layer;
    };
    // The layer a text belongs to: the panel over the whole canvas that holds it (a modal
    // panel covers what lies under it), or its canvas for the loose pieces of a HUD.
    auto layerOf = [&](engine::GameObject* o) -> const engine::GameObject* {
        const engine::GameObject* layer = nullptr;
        for (engine::Transform* t = &o->transform(); t; t = t->parent()) {
            engine::GameObject* g = &t->gameObject();
            if (g->getComponent<engine::Canvas>()) return layer ? layer : g;
            auto* r = g->getComponent<engine::RectTransform>();
            if (r && r->anchorMin == engine::Vec2(0.0) && r->anchorMax == engine::Vec2(1.0) && t->parent() &&
                t->parent()->gameObject().getComponent<engine::Canvas>())
                layer = g;
        }
        return layer;
    };
    std::vector<Drawn> texts;
    for (const engine::UiDrawItem& item : list.items) {
        if (item.kind != engine::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
        const Box ink = uimeasure::drawnText(item, growth);
        if (!ink.any) continue;
        engine::GameObject* o = &item.text->gameObject();
        SCOPED_TRACE(o->name() + " \"" + item.text->text + "\"");
        EXPECT_GE(ink.x0, -0.5);
        EXPECT_LE(ink.x1, s.w + 0.5);
        EXPECT_GE(ink.y0, -0.5);
        EXPECT_LE(ink.y1, s.h + 0.5);
        // A text wrapped onto more lines than its rect holds spills over what lies above and
        // below it (a card's rim); one line may stand out of its rect by a fifth of its height.
        {
            const double height = ink.y1 - ink.y0;
            const bool lines = height > 1.8 * item.text->fontSize * item.scale;
            const double slack = lines ? 0.5 : height * 0.2;
            EXPECT_GE(ink.y0, item.rect.y - slack) << "runs below its rect" << (lines ? " (wrapped)" : "");
            EXPECT_LE(ink.y1, item.rect.y + item.rect.w + slack) << "runs above its rect" << (lines ? " (wrapped)" : "");
        }
        if (engine::GameObject* b = plateUnder(eng, o, s)) {
            Vec4 r;
            ASSERT_TRUE(engine::Ui::screenRectOf(eng, *b, r));
            // Clear of the rim and the rounded ends: an eighth of the height, at most 20 units.
            const double margin = std::min(0.12 * r.w, 20.0 * item.scale);
            EXPECT_GE(ink.x0, r.x + margin) << "fills " << b->name() << " to its left edge";
            EXPECT_LE(ink.x1, r.x + r.z - margin) << "fills " << b->name() << " to its right edge";
        }
        texts.push_back({item.text, ink, layerOf(o)});
    }
    (void)fixture;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].layer != texts[j].layer) continue;
            const Box& a = texts[i].ink;
            const Box& b = texts[j].ink;
            // Letters of one line sit on its baseline: boxes a fifth of a line apart in height may
            // touch (a caption above a bar), letters side by side may not.
            const double h = std::min(a.y1 - a.y0, b.y1 - b.y0) * 0.2;
            const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 - h <= b.y0 || b.y1 - h <= a.y0;
            EXPECT_TRUE(apart) << texts[i].text->gameObject().name() << " \"" << texts[i].text->text << "\" runs into "
                               << texts[j].text->gameObject().name() << " \"" << texts[j].text->text << "\"";
        }
}

TEST_F(UiLayoutFit, MenuTextsKeepClearOfEachOtherAndOfTheirButtonsEdgesWithLargerText) {
    // Ten scores of nine digits on the board.
    for (int i = 0; i < 10; ++i)
        game::LeaderBoard::recordRun(uint64_t(1000 + i), 999999990 - i, *engine::CalendarDate::make(2026, 12, 31 - i, 10, 0));
    game::keys::setInt(game::keys::Coins, 2147483647);
    openMenu();
    setLargeText(true);
    frames(2);
    for (const Size& s : kReferenceSizes) {
        for (const char* panel : {"", "UpgradesPanel", "MissionsPanel", "LeaderBoard", "SocialPanel", "QuitPanel", "SettingsPanel"}) {
            SCOPED_TRACE(str(s) + " " + (*panel ? panel : "MainPanel"));
            showOnly(panel);
            // The guided start's row as it reads before ("READY") and after ("REPLAY") it is played.
            for (int guideDone = 0; guideDone < 2; ++guideDone) {
                SCOPED_TRACE(guideDone ? "guided start played" : "guided start due");
                game::keys::setInt(game::keys::GuideDone, guideDone);
                frame();
                // The hint lines as the keys and the pad have them, the longest.
                for (int device = 0; device < 2; ++device) {
                    SCOPED_TRACE(device ? "pad hints" : "keys hints");
                    for (game::ButtonHints* h : eng.componentsOfType<game::ButtonHints>())
                        if (h->line) h->line->text = device ? h->padHint : h->keysHint;
                    screen(s);
                    checkTexts(*this, eng, list, s, growth());
                }
            }
        }
        showOnly("");
        findAny("MainPanel")->setActive(false);
        findAny("ShopWindow")->setActive(true);
        for (const char* tab : {"ShopHeroes", "ShopCaps", "ShopKnives", "ShopItems"}) {
            SCOPED_TRACE(str(s) + " " + tab);
            ASSERT_TRUE(press(tab));
            frames(2);
            screen(s);
            checkTexts(*this, eng, list, s, growth());
        }
        findAny("ShopWindow")->setActive(false);
        findAny("MainPanel")->setActive(true);
        frame();
    }
}

TEST_F(UiLayoutFit, TheTenthPlaceStandsClearOfItsScoreWithLargerText) {
    game::LeaderBoard::recordRun(7, 999999990, *engine::CalendarDate::make(2026, 12, 31, 10, 0));
    for (int i = 0; i < 9; ++i) game::LeaderBoard::recordRun(uint64_t(100 + i), 999999999 - i, *engine::CalendarDate::make(2026, 12, 1, 10, 0));
    openMenu();
    setLargeText(true);
    findAny("LeaderBoard")->setActive(true);
    frames(2);
    for (const Size& s : kReferenceSizes) {
        SCOPED_TRACE(str(s));
        screen(s);
        const Box place = drawn("LeaderBoard/Window/Place10/Place");
        const Box score = drawn("LeaderBoard/Window/Place10/Score");
        ASSERT_TRUE(place.any && score.any);
        // A gap of at least a third of the letters' height: "10." never reads as "10.0".
        EXPECT_GE(score.x0 - place.x1, (place.y1 - place.y0) / 3.0);
    }
}

TEST_F(UiLayoutFit, RunTextsKeepClearOfEachOtherAndOfTheirButtonsEdgesWithLargerText) {
    start();
    setLargeText(true);
    frames(2);
    for (const Size& s : kReferenceSizes)
        for (const char* panel : {"", "SaveLifePanel", "GameOverPanel", "PausePanel"}) {
            SCOPED_TRACE(str(s) + " " + (*panel ? panel : "HUD"));
            for (engine::GameObject* p : {control->SaveLifePanel, control->GameOverPanel, findAny("PausePanel")})
                p->setActive(p->name() == panel);
            // The hint lines as each device has them: the keys' and the pad's are the longest.
            for (int device = 0; device < 2; ++device) {
                SCOPED_TRACE(device ? "pad hints" : "keys hints");
                for (game::ButtonHints* h : eng.componentsOfType<game::ButtonHints>())
                    if (h->line) h->line->text = device ? h->padHint : h->keysHint;
                screen(s);
                checkTexts(*this, eng, list, s, growth());
            }
        }
}

// ---- The run's feedback: what rises, pulses and names itself over the HUD and the cards.

bool intersects(const Box& a, const Vec4& r) {
    return a.x0 < r.x + r.z && r.x < a.x1 && a.y0 < r.y + r.w && r.y < a.y1;
}
bool intersects(const Vec4& a, const Vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The pieces of feedback shown together: each text's letters stay inside its own element, clear
// of the HUD's plates and of every other text drawn; a badge (a plate of its own) stays clear of
// the HUD's plates too.
struct FeedbackCase {
    const char* label;
    const char* panel; // the run panel under it, or ""
    std::vector<std::pair<const char*, std::string>> texts; // feedback element -> its longest text
    std::vector<const char*> badges;                        // elements that are plates
    int videoCoins = 0, videoLamps = 0;                     // a video's reward that shows them
};

TEST_F(UiLayoutFit, TheRunsFeedbackKeepsClearOfTheHudsPlatesAndOfEveryTextAtEveryWindowShape) {
    start();
    frames(2);
    const std::vector<FeedbackCase> cases = {
        {"new best in the run", "", {{"NewBest", "NEW BEST!"}, {"PickupName", "FLYING CARPET"}}, {}},
        {"countdown", "", {{"Countdown", "3"}}, {}},
        {"new best on the card", "GameOverPanel", {{"GameOverNewBest", "NEW BEST!"}}, {"GameOverNewBest"}},
        {"video coins on the card", "GameOverPanel",
         {{"VideoReward", "+500 coins"}, {"VideoRewardBalance", "Balance: 2147483647"}}, {"VideoReward"}, 500, 0},
        {"video lamp on the card", "GameOverPanel", {{"VideoReward", "+1 lamp"}}, {"VideoReward"}, 0, 1},
    };
    const char* const plates[] = {"ScorePlate", "CoinsPlate", "LampsPlate", "PauseButton"};
    for (bool large : {false, true}) {
        setLargeText(large);
        for (const FeedbackCase& c : cases)
            for (const Size& s : kShapes) {
                SCOPED_TRACE(std::string(c.label) + " " + str(s) + (large ? " larger text" : ""));
                for (engine::GameObject* p : {control->SaveLifePanel, control->GameOverPanel, findAny("PausePanel")})
                    p->setActive(p->name() == std::string(c.panel));
                for (const char* n : {"NewBest", "PickupName", "Countdown", "GameOverNewBest", "VideoReward", "VideoRewardBalance"})
                    findAny(n)->setActive(false);
                // Hidden, a piece leaves nothing of itself drawn (its plate's shadow goes with it).
                for (const char* n : {"NewBest", "PickupName", "Countdown", "GameOverNewBest", "VideoReward"}) {
                    std::vector<engine::GameObject*> stack = eng.roots();
                    while (!stack.empty()) {
                        engine::GameObject* o = stack.back();
                        stack.pop_back();
                        if (!o->activeInHierarchy()) continue;
                        EXPECT_NE(o->name().rfind(n, 0), 0u) << o->name() << " is still shown";
                        for (engine::Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
                    }
                }
                // A reward is paid as the game pays it; the rest is shown as it is.
                control->lcoin += c.videoCoins;
                control->lCount += c.videoLamps;
                frame();
                for (const auto& [name, value] : c.texts) {
                    if (!c.videoCoins && !c.videoLamps) findAny(name)->setActive(true);
                    ASSERT_TRUE(findAny(name)->activeInHierarchy());
                    setText(std::string(name) + "Text", value);
                }
                // The celebrations pulse: measure them at their largest.
                for (const char* n : {"NewBestText", "GameOverNewBestText"})
                    if (findAny(n)->activeInHierarchy()) {
                        auto* t = findAny(n)->getComponent<engine::Text>();
                        t->fontSize = std::string(n) == "NewBestText" ? 56.0 * 1.08 : 50.0 * 1.05;
                    }
                screen(s);
                std::vector<std::pair<const engine::Text*, Box>> inks;
                for (const engine::UiDrawItem& item : list.items)
                    if (item.kind == engine::UiDrawItem::Kind::Text && !item.text->text.empty())
                        if (const Box b = uimeasure::drawnText(item, growth()); b.any) inks.push_back({item.text, b});
                for (const auto& [name, value] : c.texts) {
                    SCOPED_TRACE(name);
                    const Box ink = drawn(std::string(name) + "Text");
                    ASSERT_TRUE(ink.any);
                    const Vec4 own = rectOf(std::string(name) + "Text");
                    EXPECT_GE(ink.x0, own.x - 0.5) << "passes its element's left end";
                    EXPECT_LE(ink.x1, own.x + own.z + 0.5) << "passes its element's right end";
                    for (const char* plate : plates)
                        EXPECT_FALSE(intersects(ink, rectOf(plate))) << "covers the HUD's " << plate;
                    const engine::Text* mine = findAny(std::string(name) + "Text")->getComponent<engine::Text>();
                    for (const auto& [other, box] : inks) {
                        if (other == mine) continue;
                        // Letters of another text may not touch these (a tenth of a line of slack).
                        const double h = std::min(ink.y1 - ink.y0, box.y1 - box.y0) * 0.1;
                        const bool apart = ink.x1 <= box.x0 || box.x1 <= ink.x0 || ink.y1 - h <= box.y0 || box.y1 - h <= ink.y0;
                        EXPECT_TRUE(apart) << "runs into " << other->gameObject().name() << " \"" << other->text << "\"";
                    }
                }
                for (const char* badge : c.badges)
                    for (const char* plate : plates)
                        EXPECT_FALSE(intersects(rectOf(badge), rectOf(plate))) << badge << " covers the HUD's " << plate;
            }
    }
}

// ---- Every element inside its parent and the screen, at every window shape.

// Elements may reach past their parent by this (window pixels): the plates' baked shadows.
bool isShadow(const engine::GameObject& o) {
    const std::string& n = o.name();
    return n == "Picture" || n.find("Shadow") != std::string::npos;
}

void checkContainment(engine::Engine& eng, const Size& s) {
    std::vector<engine::UiElement> elements;
    engine::UiTree::collect(eng, s.w, s.h, elements);
    std::map<const engine::GameObject*, Vec4> rects;
    for (const engine::UiElement& e : elements) rects[e.object] = e.rect;
    int checked = 0;
    for (const engine::UiElement& e : elements) {
        if (isShadow(*e.object) || !e.object->getComponent<engine::RectTransform>()) continue;
        const Vec4& r = e.rect;
        SCOPED_TRACE(e.object->name());
        const double slack = 1.0;
        EXPECT_GE(r.x, -slack);
        EXPECT_GE(r.y, -slack);
        EXPECT_LE(r.x + r.z, s.w + slack);
        EXPECT_LE(r.y + r.w, s.h + slack);
        const engine::Transform* parent = e.object->transform().parent();
        auto it = parent ? rects.find(&parent->gameObject()) : rects.end();
        if (it == rects.end()) continue;
        const Vec4& p = it->second;
        ++checked;
        EXPECT_GE(r.x, p.x - slack) << "left of " << parent->gameObject().name();
        EXPECT_GE(r.y, p.y - slack) << "below " << parent->gameObject().name();
        EXPECT_LE(r.x + r.z, p.x + p.z + slack) << "right of " << parent->gameObject().name();
        EXPECT_LE(r.y + r.w, p.y + p.w + slack) << "above " << parent->gameObject().name();
    }
    EXPECT_GT(checked, 10);
    // Buttons side by side on one card never cover each other.
    std::vector<const engine::UiElement*> buttons;
    for (const engine::UiElement& e : elements)
        if (e.object->getComponent<engine::Button>()) buttons.push_back(&e);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i]->object->transform().parent() != buttons[j]->object->transform().parent()) continue;
            const Vec4& a = buttons[i]->rect;
            const Vec4& b = buttons[j]->rect;
            const bool apart = a.x + a.z <= b.x + 0.5 || b.x + b.z <= a.x + 0.5 || a.y + a.w <= b.y + 0.5 || b.y + b.w <= a.y + 0.5;
            EXPECT_TRUE(apart) << buttons[i]->object->name() << " covers " << buttons[j]->object->name();
        }
}

TEST_F(UiLayoutFit, EveryMenuPanelLaysOutInsideItsCardAtEveryWindowShape) {
    openMenu();
    frames(2);
    for (const Size& s : kShapes) {
        for (const char* panel : {"", "UpgradesPanel", "MissionsPanel", "LeaderBoard", "SocialPanel", "QuitPanel", "SettingsPanel"}) {
            SCOPED_TRACE(str(s) + " " + (*panel ? panel : "MainPanel"));
            showOnly(panel);
            frame();
            eng.input().setScreenSize(s.w, s.h);
            checkContainment(eng, s);
        }
        showOnly("");
        findAny("MainPanel")->setActive(false);
        findAny("ShopWindow")->setActive(true);
        for (const char* tab : {"ShopHeroes", "ShopKnives"}) {
            SCOPED_TRACE(str(s) + " " + tab);
            ASSERT_TRUE(press(tab));
            frames(2);
            eng.input().setScreenSize(s.w, s.h);
            checkContainment(eng, s);
            // The shop's tabs, arrows and badges stand beside the stand, in the middle column,
            // not at the far edges of a wide window.
            const Vec4 left = rectOf("ShopLeft"), right = rectOf("ShopRight"), panelRect = rectOf("ShopPanel");
            const double scale = std::min(s.w / 720.0, s.h / 1280.0);
            EXPECT_LE(panelRect.z, 720.0 * scale + 1.0);
            EXPECT_NEAR(panelRect.x + panelRect.z / 2.0, s.w / 2.0, 1.0);
            EXPECT_LE(right.x + right.z - left.x, 720.0 * scale + 1.0);
        }
        findAny("ShopWindow")->setActive(false);
        findAny("MainPanel")->setActive(true);
        frame();
    }
}

TEST_F(UiLayoutFit, EveryRunPanelLaysOutInsideItsCardAtEveryWindowShape) {
    start();
    frames(2);
    for (const Size& s : kShapes)
        for (const char* panel : {"", "SaveLifePanel", "GameOverPanel", "PausePanel", "SettingsPanel"}) {
            SCOPED_TRACE(str(s) + " " + (*panel ? panel : "HUD"));
            for (engine::GameObject* p : {control->SaveLifePanel, control->GameOverPanel, findAny("PausePanel"), findAny("SettingsPanel")})
                p->setActive(p->name() == panel);
            eng.input().setScreenSize(s.w, s.h);
            checkContainment(eng, s);
        }
}

} // namespace

namespace {

// ---- Readable contrast: every text against what is drawn under its letters.

// WCAG's relative luminance of a display colour, and the contrast ratio of two.
double luminance(const engine::Vec3& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.x) + 0.7152 * lin(c.y) + 0.0722 * lin(c.z);
}
double contrast(const engine::Vec3& a, const engine::Vec3& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the UI paints at a window point with items [0, end), over a world of one colour, and how
// much of the world it covers.
struct Paint {
    engine::Vec3 colour{0.0};
    double cover = 0.0;
};
Paint paintAt(const engine::UiDrawList& list, size_t end, const engine::Vec2& p, const engine::Vec3& world) {
    Paint out{world, 0.0};
    for (size_t i = 0; i < end; ++i) {
        const engine::UiDrawItem& item = list.items[i];
        if (item.kind != engine::UiDrawItem::Kind::Shape) continue;
        for (uint32_t v = item.firstVertex; v + 2 < item.firstVertex + item.vertexCount; v += 3) {
            const engine::UiVertex &a = list.vertices[v], &b = list.vertices[v + 1], &c = list.vertices[v + 2];
            const double det = (double(b.pos.y) - c.pos.y) * (a.pos.x - c.pos.x) + (double(c.pos.x) - b.pos.x) * (a.pos.y - c.pos.y);
            if (std::abs(det) < 1e-9) continue;
            const double w0 = ((double(b.pos.y) - c.pos.y) * (p.x - c.pos.x) + (double(c.pos.x) - b.pos.x) * (p.y - c.pos.y)) / det;
            const double w1 = ((double(c.pos.y) - a.pos.y) * (p.x - c.pos.x) + (double(a.pos.x) - c.pos.x) * (p.y - c.pos.y)) / det;
            const double w2 = 1.0 - w0 - w1;
            if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0) continue;
            engine::Vec4 src = engine::Vec4(a.color) * w0 + engine::Vec4(b.color) * w1 + engine::Vec4(c.color) * w2;
            if (item.texture && !item.texture->painted().empty()) {
                const double u = a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2, t = a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2;
                const engine::Texture& tex = *item.texture;
                const int x = std::clamp(int(u * tex.width), 0, tex.width - 1), y = std::clamp(int(t * tex.height), 0, tex.height - 1);
                const uint8_t* px = &tex.pixels[(size_t(y) * tex.width + x) * 4];
                src *= engine::Vec4(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0, px[3] / 255.0);
            }
            out.colour = engine::Vec3(src) * src.w + out.colour * (1.0 - src.w);
            out.cover = src.w + out.cover * (1.0 - src.w);
            break;
        }
    }
    return out;
}

// The worst contrast of each drawn text against what lies under its letters (over a black and
// a white world); texts over the world itself need an outline instead.
// Only the texts under `top` (the panel on top; null: every text outside the named panels).
bool below(const engine::GameObject& o, const engine::GameObject* top) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == top) return true;
    return false;
}

void checkContrast(engine::UiDrawList& list, double growth, const engine::GameObject* top, int& checked) {
    for (size_t i = 0; i < list.items.size(); ++i) {
        const engine::UiDrawItem& item = list.items[i];
        if (item.kind != engine::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
        if (top && !below(item.text->gameObject(), top)) continue;
        const Box ink = uimeasure::drawnText(item, growth);
        if (!ink.any) continue;
        const engine::Text& t = *item.text;
        SCOPED_TRACE(t.gameObject().name() + " \"" + t.text + "\"");
        double worst = 1e9;
        bool overWorld = false;
        // Sample under the letters' middle band (where strokes are), across the whole line.
        for (int sx = 0; sx < 9; ++sx)
            for (int sy = 0; sy < 3; ++sy) {
                const engine::Vec2 p(ink.x0 + (ink.x1 - ink.x0) * (0.05 + 0.9 * sx / 8.0),
                                     ink.y0 + (ink.y1 - ink.y0) * (0.3 + 0.2 * sy));
                for (const engine::Vec3& world : {engine::Vec3(0.0), engine::Vec3(1.0)}) {
                    const Paint bg = paintAt(list, i, p, world);
                    if (bg.cover < 0.5) {
                        overWorld = true;
                        continue;
                    }
                    const engine::Vec3 fill = engine::Vec3(t.color) * double(t.color.w) + bg.colour * (1.0 - t.color.w);
                    worst = std::min(worst, contrast(fill, bg.colour));
                }
            }
        ++checked;
        if (overWorld) {
            EXPECT_GE(t.outlineColor.w, 0.6f) << t.gameObject().name() << " \"" << t.text << "\" over the street without an outline";
        }
        if (worst < 1e9) {
            EXPECT_GE(worst, 4.5) << t.gameObject().name() << " \"" << t.text << "\"";
        }
    }
}

TEST_F(UiLayoutFit, EveryMenuTextReadsAgainstWhatLiesUnderIt) {
    game::keys::setInt(game::keys::Coins, 1000);
    for (int i = 0; i < 10; ++i)
        game::LeaderBoard::recordRun(uint64_t(1000 + i), 999999990 - i, *engine::CalendarDate::make(2026, 12, 31 - i, 10, 0));
    openMenu();
    const Size s{540, 960};
    int checked = 0;
    for (const char* panel : {"", "UpgradesPanel", "MissionsPanel", "LeaderBoard", "SocialPanel", "QuitPanel", "SettingsPanel"}) {
        SCOPED_TRACE(*panel ? panel : "MainPanel");
        showOnly(panel);
        frame();
        screen(s);
        checkContrast(list, growth(), findAny(*panel ? panel : "MainPanel"), checked);
    }
    showOnly("");
    findAny("MainPanel")->setActive(false);
    findAny("ShopWindow")->setActive(true);
    for (const char* tab : {"ShopHeroes", "ShopCaps", "ShopKnives", "ShopItems"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(press(tab));
        press("ShopRight");
        frames(2);
        screen(s);
        checkContrast(list, growth(), findAny("ShopWindow"), checked);
    }
    EXPECT_GT(checked, 80);
}

TEST_F(UiLayoutFit, EveryRunTextReadsAgainstWhatLiesUnderIt) {
    start();
    frames(2);
    const Size s{540, 960};
    int checked = 0;
    for (const char* panel : {"", "SaveLifePanel", "GameOverPanel", "PausePanel", "SettingsPanel"}) {
        SCOPED_TRACE(*panel ? panel : "HUD");
        for (engine::GameObject* p : {control->SaveLifePanel, control->GameOverPanel, findAny("PausePanel"), findAny("SettingsPanel")})
            p->setActive(p->name() == panel);
        frame();
        screen(s);
        checkContrast(list, growth(), *panel ? findAny(panel) : findAny("HUD"), checked);
    }
    EXPECT_GT(checked, 20);
}

} // namespace
