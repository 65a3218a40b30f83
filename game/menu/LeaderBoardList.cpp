/*
 * Copies the saved scores into a fixed set of scene rows by position. The rows set the limit:
 * entries beyond them are not shown, and rows beyond the entries are hidden with their old text
 * left in place.
 */
#include "game/menu/LeaderBoardList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/services/LeaderBoard.h"

#include <fmt/format.h>

namespace game {

void LeaderBoardList::refresh() {
    const std::vector<LeaderBoardEntry> list = LeaderBoard::entries();
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool used = i < list.size();
        if (rows[i].line) rows[i].line->setActive(used);
        if (!used) continue;
        const LeaderBoardEntry& e = list[i];
        if (rows[i].score) rows[i].score->text = std::to_string(e.score);
        // Day and month are padded to two digits, as in 07.03.2024.
        if (rows[i].date) rows[i].date->text = fmt::format("{:02}.{:02}.{:04}", e.date.day, e.date.month, e.date.year);
    }
    if (emptyNotice) emptyNotice->setActive(list.empty());
}

} // namespace game
