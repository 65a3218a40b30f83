/*
 * Builds the upgrades window from a local table with one entry per row: four power-ups and the
 * ad-free mode. An entry carries pointers to the Menu fields that receive its bar and price label,
 * so a single loop can fill them all. Power-up rows also register a saved level and a duration
 * label with the UpgradeDurations component on the panel. A press on a buy button calls the
 * matching Menu method, and Menu must outlive the buttons because the handlers hold it by
 * reference.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/art/Pickups.h"
#include "game/menu/Menu.h"
#include "game/menu/UpgradeDurations.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/MenuWidgets.h"
#include "game/services/SavedKeys.h"

#include <functional>
#include <string>

namespace game {
namespace {

using engine::Vec2;

// ---- Layout of the upgrades panel.
const Vec2 kPanelSize(668.0, 1000.0);
const Vec2 kTitlePos(0.0, -26.0), kTitleSize(600.0, 80.0);
constexpr double kTitleFont = 50.0;
constexpr double kFirstRowY = -124.0; // top of the first row, from the panel's top
// Rows are 136 high on a step of 150. The fifth starts at -124 - 4 * 150 = -724 and ends at -860,
// only 14 above CLOSE, so another row needs a taller panel.
constexpr double kRowHeight = 150.0;
const Vec2 kRowSize(612.0, 136.0);
const Vec2 kIconSize(100.0, 100.0);
constexpr double kNameFont = 32.0;
const Vec2 kBarSize(220.0, 34.0);
const Vec2 kDurationSize(92.0, 44.0);
constexpr double kDurationFont = 26.0;
const Vec2 kBuySize(176.0, 96.0);
constexpr double kPriceFont = 34.0;
const Vec2 kClosePos(0.0, 30.0), kCloseSize(300.0, 96.0);

} // namespace

engine::GameObject* buildMenuUpgradesPanel(engine::Engine& engine, engine::GameObject* canvas, Menu& menu) {
    engine::GameObject* modal = menuui::modal(engine, canvas, "UpgradesPanel");
    engine::GameObject* panel = menuui::plate(engine, modal, "Window", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kPanelSize);
    menuui::label(engine, panel, "Title", "POWER-UPS", kTitleFont, menuInk::gold, Vec2(0.5, 1.0), kTitlePos, kTitleSize);
    auto* durations = panel->addComponent<UpgradeDurations>();

    struct Row {
        const char* name;
        const char* title;
        const char* icon; // power-up tag; empty for the ad-free mode
        // Null for a row without levels. The loop takes this pointer as the sign of a power-up, so
        // a row with a bar must have a level key too.
        engine::Image** bar;
        engine::Text** price;
        const SavedKey* level;
        std::function<void()> buy;
    } rows[] = {
        {"Magnet", "Magnet", "Magnet", &menu.magnetP, &menu.tMagnit, &keys::m_LvL, [&menu] { menu.MagnetUp(); }},
        {"Boots", "Jump boots", "Bots", &menu.ShouseP, &menu.tShouses, &keys::b_LvL, [&menu] { menu.ShousUp(); }},
        {"Carpet", "Flying carpet", "Kover", &menu.KoverP, &menu.tKover, &keys::k_LvL, [&menu] { menu.KoverUp(); }},
        {"DoubleCoins", "Double coins", "Star", &menu.dcP, &menu.tdoublecoin, &keys::d_LvL, [&menu] { menu.DoubleUp(); }},
        {"NoAds", "No ads", "", nullptr, &menu.tnoAds, nullptr, [&menu] { menu.noADS(); }},
    };
    for (int i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        engine::GameObject* row = menuui::rect(engine, panel, std::string(r.name) + "Row", Vec2(0.5, 1.0),
                                               Vec2(0.0, kFirstRowY - i * kRowHeight), kRowSize);
        if (*r.icon)
            menuui::picture(engine, row, "Icon", powerUpPicture(r.icon), Vec2(0.0, 0.5), Vec2(0.0, 0.0), kIconSize);
        else
            menuui::label(engine, row, "Icon", "AD\u2715", 30.0, menuInk::gold, Vec2(0.0, 0.5), Vec2(0.0, 0.0), kIconSize);
        // Horizontal layout of a row: text and bar start at 116, the bar ends at 336, the duration
        // label fills 342 to 434, and the buy button begins at 612 - 176 = 436. Widening any of
        // them makes neighbours overlap.
        const double textX = kIconSize.x + 16.0;
        engine::Text* title = menuui::label(engine, row, "Name", r.title, kNameFont, menuInk::cream, Vec2(0.0, 1.0),
                                            Vec2(textX, r.bar ? -10.0 : -20.0), Vec2(310.0, 56.0));
        title->alignment = engine::TextAlign::Left;
        if (r.bar) {
            *r.bar = menuui::bar(engine, row, "Bar", Vec2(0.0, 0.0), Vec2(textX, 22.0), kBarSize);
            engine::Text* lasts = menuui::label(engine, row, "Duration", "", kDurationFont, menuInk::gold, Vec2(0.0, 0.0),
                                                Vec2(textX + kBarSize.x + 6.0, 17.0), kDurationSize);
            // Indexed by the row number, so the order of the table decides the slot. With the
            // ad-free row last, the power-ups fill entries 0 to 3 without a gap.
            durations->entries[i] = {r.level, lasts};
        } else {
            engine::Text* hint = menuui::label(engine, row, "Hint", "once, for good", 24.0, menuInk::gold, Vec2(0.0, 0.0),
                                               Vec2(textX, 16.0), Vec2(310.0, 44.0));
            hint->alignment = engine::TextAlign::Left;
        }
        // The caption is created empty; the assignment below gives Menu the label, through which
        // the price text is set.
        engine::GameObject* button = menuui::button(engine, row, "Buy", MenuSkin::Sand, "", kPriceFont, Vec2(1.0, 0.5), Vec2(0.0, 0.0),
                                                    kBuySize, r.buy);
        // Each button is built as "Buy" and then renamed after its row, for example "MagnetBuy",
        // so that the five can be told apart by name.
        button->setName(std::string(r.name) + "Buy");
        *r.price = menuui::captionOf(button);
    }
    menuui::button(engine, panel, "UpgradesClose", MenuSkin::Crimson, "CLOSE", 38.0, Vec2(0.5, 0.0), kClosePos, kCloseSize,
                   [modal] { modal->setActive(false); });
    return modal;
}

} // namespace game
