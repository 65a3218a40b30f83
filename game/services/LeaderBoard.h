#pragma once
// This device's ten best scores with the dates they were made, kept in the saved key
// "LeaderBoard". The run's game over records its score once; the menu's leader board shows
// the list. The saved text is read defensively: entries that do not read are skipped.
#include "engine/core/CalendarDate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One line of the leader board.
struct LeaderBoardEntry {
    // The score as the game-over screen shows it (ten times the distance).
    int64_t score = 0;
    // The local date the score was made (midnight).
    engine::CalendarDate date;
    bool operator==(const LeaderBoardEntry&) const = default;
};

class LeaderBoard {
public:
    // How many scores are kept.
    static constexpr size_t kSize = 10;

    // The saved scores, best first (an equal score made earlier stays above).
    static std::vector<LeaderBoardEntry> entries();
    // Adds a score made on a date; returns its place (1 = best) or 0 when it does not reach
    // the board (or is negative). Call it once per finished run.
    static int record(int64_t score, const engine::CalendarDate& date);
    // Adds a score made today (the local clock).
    static int recordToday(int64_t score);
    // The score of a run that may end more than once (a revive on the game-over panel lets it
    // go on): the run's earlier score, if this program recorded one under the same run id,
    // is replaced rather than kept beside the new one. Returns the place as record() does.
    static int recordRun(uint64_t runId, int64_t score, const engine::CalendarDate& date);
    // The score the game-over screen shows for a run's distance: the distance rounded to
    // whole units, times ten.
    static int64_t scoreOfDistance(float distance);

    // The saved text of a list, and the list of a saved text (unreadable entries skipped,
    // sorted, at most kSize kept).
    static std::string encode(const std::vector<LeaderBoardEntry>& list);
    static std::vector<LeaderBoardEntry> decode(const std::string& text);
};

} // namespace game
