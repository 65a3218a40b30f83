/*
 * Builds the missions window: a modal with a wooden plate, nine rows and a close button. Each row
 * joins three sources by one index: the picture tag and task text from the table here, the reward
 * from MissionsList::kMissions, and the field of the list that receives the row's progress label.
 * The progress labels start empty, and the list passed in holds the pointers to them after the
 * build.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/art/MenuArt.h"
#include "game/art/Pickups.h"
#include "game/menu/MissionsList.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/MenuWidgets.h"

#include <string>

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the missions panel.
const Vec2 kPanelSize(676.0, 1180.0);
const Vec2 kTitlePos(0.0, -22.0), kTitleSize(600.0, 76.0);
constexpr double kTitleFont = 48.0;
constexpr double kFirstRowY = -104.0;
// Rows are 96 high, so 8 units part them. The ninth starts at -104 - 8 * 104 = -936 and ends at
// -1032, which leaves 148 of the panel's 1180 for the close button, whose top is 26 + 92 = 118
// above the bottom edge.
constexpr double kRowHeight = 104.0;
const Vec2 kRowSize(620.0, 96.0);
const Vec2 kIconSize(84.0, 84.0);
constexpr double kTaskFont = 26.0;
constexpr double kRewardFont = 22.0;
constexpr double kProgressFont = 28.0;
const Vec2 kClosePos(0.0, 26.0), kCloseSize(300.0, 92.0);

// What each mission asks, in the order of the list's table, with its picture.
struct Task {
    const char* tag; // the treasure's tag; empty for the coin balance
    const char* text;
};
// The amounts in these texts are plain literals, while the rewards are read from
// MissionsList::kMissions; a changed goal must be rewritten here by hand.
const Task kTasks[9] = {
    {"Book", "Collect 230 books"},      {"Pipe", "Collect 300 pipes"},   {"Emerald", "Collect 350 emeralds"},
    {"Gold", "Collect 500 gold bars"},  {"Kalyan", "Collect 550 hookahs"}, {"Rubin", "Collect 650 rubies"},
    {"Urna", "Collect 750 urns"},       {"Vaza", "Collect 800 vases"},   {"", "Have 500 000 coins"},
};

} // namespace

engine::GameObject* buildMenuMissionsPanel(engine::Engine& engine, engine::GameObject* canvas, MissionsList& list) {
    engine::GameObject* modal = menuui::modal(engine, canvas, "MissionsPanel");
    engine::GameObject* panel = menuui::plate(engine, modal, "Window", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kPanelSize);
    menuui::label(engine, panel, "Title", "MISSIONS", kTitleFont, menuInk::gold, Vec2(0.5, 1.0), kTitlePos, kTitleSize);

    // Addresses of the list's own pointer fields, so that the loop can fill them by index. The
    // order must match kTasks, or a row would show another mission's progress.
    engine::Text** labels[9] = {&list.book, &list.pipe, &list.emerald, &list.gold, &list.kalyan,
                                &list.rubine, &list.urna, &list.vaze, &list.coincollect};
    for (int i = 0; i < 9; ++i) {
        const Task& t = kTasks[i];
        // An empty tag marks the coin mission: its row is named "CoinsMission", and the same test
        // below picks the coin picture instead of looking up a treasure.
        const std::string name = *t.tag ? t.tag : "Coins";
        engine::GameObject* row = menuui::plate(engine, panel, name + "Mission", MenuSkin::Sand, Vec2(0.5, 1.0),
                                                Vec2(0.0, kFirstRowY - i * kRowHeight), kRowSize);
        menuui::picture(engine, row, "Picture", *t.tag ? treasureIcon(t.tag) : menuCoinPicture(), Vec2(0.0, 0.5), Vec2(8.0, 0.0), kIconSize);
        // The task spans 100 to 430, right of the picture that ends at 92; the progress label
        // starts at 620 - 12 - 176 = 432, so widening either makes them overlap.
        engine::Text* task = menuui::label(engine, row, "Task", t.text, kTaskFont, menuInk::dark, Vec2(0.0, 1.0), Vec2(100.0, -6.0),
                                           Vec2(330.0, 50.0));
        task->alignment = engine::TextAlign::Left;
        const std::string reward = "reward " + menuui::thousands(MissionsList::kMissions[i].reward) + " coins";
        engine::Text* pay = menuui::label(engine, row, "Reward", reward, kRewardFont, engine::Vec4f(0.42f, 0.22f, 0.05f, 1.0f),
                                          Vec2(0.0, 0.0), Vec2(104.0, 6.0), Vec2(330.0, 40.0));
        pay->alignment = engine::TextAlign::Left;
        engine::Text* progress = menuui::label(engine, row, "Progress", "", kProgressFont, engine::Vec4f(0.04f, 0.32f, 0.32f, 1.0f),
                                               Vec2(1.0, 0.5), Vec2(-12.0, 0.0), Vec2(176.0, 70.0));
        progress->alignment = engine::TextAlign::Right;
        *labels[i] = progress;
    }
    // Hides the whole modal, not just the window, so its veil goes too; the rows and the list's
    // label pointers stay valid for the next opening.
    menuui::button(engine, panel, "MissionsClose", MenuSkin::Crimson, "CLOSE", 38.0, Vec2(0.5, 0.0), kClosePos, kCloseSize,
                   [modal] { modal->setActive(false); });
    return modal;
}

} // namespace game
