/*
 * Builds the best-scores window once, as a wooden plate inside a modal, with one row per place of
 * the leader board. No scores are read here: the score and date labels start empty, and their
 * pointers go to a LeaderBoardList component on the window, together with the notice for an empty
 * board. The modal is returned so that the caller can show it, and the close button hides that
 * same object.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/menu/LeaderBoardList.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/MenuWidgets.h"
#include "game/services/LeaderBoard.h"

#include <string>

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the leader board.
const Vec2 kPanelSize(640.0, 1060.0);
const Vec2 kTitlePos(0.0, -24.0), kTitleSize(600.0, 76.0);
constexpr double kTitleFont = 48.0;
constexpr double kFirstRowY = -112.0;
// The step exceeds the row height of 70 by 8, which is the gap between rows; a taller row needs a
// larger step.
constexpr double kRowHeight = 78.0;
const Vec2 kRowSize(580.0, 70.0);
constexpr double kRowFont = 32.0;
// A row: the place right-aligned in its column, a gap (so that "10." never runs into the
// score, even with larger text), the score, and the date at the right.
const Vec2 kPlacePos(16.0, 0.0), kPlaceSize(62.0, 60.0);
// The score spans 102 to 352 in a row 580 wide; the date, 200 wide and 16 in from the right,
// starts at 364, so 12 units part them.
const Vec2 kScorePos(102.0, 0.0), kScoreSize(250.0, 60.0);
const Vec2 kClosePos(0.0, 28.0), kCloseSize(300.0, 92.0);

} // namespace

engine::GameObject* buildMenuLeaderBoardPanel(engine::Engine& engine, engine::GameObject* canvas) {
    engine::GameObject* modal = menuui::modal(engine, canvas, "LeaderBoard");
    engine::GameObject* panel = menuui::plate(engine, modal, "Window", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kPanelSize);
    menuui::label(engine, panel, "Title", "BEST SCORES", kTitleFont, menuInk::gold, Vec2(0.5, 1.0), kTitlePos, kTitleSize);

    auto* list = panel->addComponent<LeaderBoardList>();
    for (size_t i = 0; i < LeaderBoard::kSize; ++i) {
        const std::string n = std::to_string(i + 1);
        engine::GameObject* line = menuui::plate(engine, panel, "Place" + n, i < 3 ? MenuSkin::Brass : MenuSkin::Sand, Vec2(0.5, 1.0),
                                                 Vec2(0.0, kFirstRowY - double(i) * kRowHeight), kRowSize);
        engine::Text* place = menuui::label(engine, line, "Place", n + ".", kRowFont, menuInk::dark, Vec2(0.0, 0.5), kPlacePos, kPlaceSize);
        place->alignment = engine::TextAlign::Right;
        LeaderBoardList::Row row;
        row.line = line;
        row.score = menuui::label(engine, line, "Score", "", kRowFont, menuInk::dark, Vec2(0.0, 0.5), kScorePos, kScoreSize);
        row.score->alignment = engine::TextAlign::Left;
        row.date = menuui::label(engine, line, "Date", "", 26.0, engine::Vec4f(0.36f, 0.2f, 0.07f, 1.0f), Vec2(1.0, 0.5), Vec2(-16.0, 0.0),
                                 Vec2(200.0, 60.0));
        row.date->alignment = engine::TextAlign::Right;
        // The row is copied into the list, so its pointers must be set before this; index i holds
        // place i + 1.
        list->rows.push_back(row);
    }
    // This shares the area of the upper rows and is created after them, so it is drawn over them.
    engine::Text* empty = menuui::label(engine, panel, "NoScores", "No scores yet.\nRun down the bazaar to make one!", 34.0, menuInk::cream,
                                        Vec2(0.5, 1.0), Vec2(0.0, -200.0), Vec2(520.0, 160.0));
    list->emptyNotice = &empty->gameObject();
    menuui::button(engine, panel, "LeaderBoardClose", MenuSkin::Crimson, "CLOSE", 38.0, Vec2(0.5, 0.0), kClosePos, kCloseSize,
                   [modal] { modal->setActive(false); });
    return modal;
}

} // namespace game
