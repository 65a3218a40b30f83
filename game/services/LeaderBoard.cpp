/*
 * Turns the leader board into JSON text and back, and adds scores to it. Each change is a full
 * round trip: the saved text is decoded into a sorted list, the score is inserted, the list is
 * trimmed and the whole text is written again. The list itself is not held between calls. Just the
 * last run's id and entry stay in memory, so replacing a run's earlier score works only within one
 * start of the program.
 */
#include "game/services/LeaderBoard.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "game/services/SavedKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace game {
namespace {

// Scores above this cannot come from a run (and keep the text small).
constexpr int64_t kMaxScore = int64_t(1) << 50;

void sortAndTrim(std::vector<LeaderBoardEntry>& list) {
    // Stable: of equal scores the one recorded first stays above.
    std::stable_sort(list.begin(), list.end(), [](const LeaderBoardEntry& a, const LeaderBoardEntry& b) { return a.score > b.score; });
    if (list.size() > LeaderBoard::kSize) list.resize(LeaderBoard::kSize);
}

} // namespace

std::string LeaderBoard::encode(const std::vector<LeaderBoardEntry>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const LeaderBoardEntry& e : list) {
        // Ten characters are the yyyy-mm-dd part; decode() skips an entry whose date has any other
        // length.
        const std::string date = e.date.iso().substr(0, 10);
        out.push_back({{"score", e.score}, {"date", date}});
    }
    return out.dump();
}

std::vector<LeaderBoardEntry> LeaderBoard::decode(const std::string& text) {
    std::vector<LeaderBoardEntry> list;
    if (text.empty()) return list;
    // With exceptions turned off, a syntax error gives a discarded value, which is not an array
    // and so takes the warning path below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        engine::Log::warn("LeaderBoard: the saved list does not read; starting an empty one");
        return list;
    }
    for (const nlohmann::json& item : doc) {
        if (!item.is_object() || !item.contains("score") || !item.contains("date")) continue;
        const nlohmann::json& score = item["score"];
        const nlohmann::json& date = item["date"];
        if (!score.is_number_integer() || !date.is_string()) continue;
        const int64_t value = score.get<int64_t>();
        if (value < 0 || value > kMaxScore) continue;
        const std::string day = date.get<std::string>();
        if (day.size() != 10) continue;
        const std::optional<engine::CalendarDate> when = engine::CalendarDate::parseIsoUtc(day);
        if (!when) continue;
        list.push_back({value, *when});
        if (list.size() > 4 * kSize) break; // a list this long was not written by us
    }
    sortAndTrim(list);
    return list;
}

std::vector<LeaderBoardEntry> LeaderBoard::entries() { return decode(keys::getString(keys::LeaderBoard)); }

// The list is sorted, so place counts the entries at or above the score: against 50, 30, 30, 10 a
// score of 30 gets index 3 and returns 4. On a full board a tie with the last entry gives index
// 10, which returns 0 and writes nothing.
int LeaderBoard::record(int64_t score, const engine::CalendarDate& date) {
    if (score < 0 || score > kMaxScore) return 0;
    std::vector<LeaderBoardEntry> list = entries();
    size_t place = 0;
    while (place < list.size() && list[place].score >= score) ++place;
    if (place >= kSize) return 0;
    list.insert(list.begin() + long(place), LeaderBoardEntry{score, date.dateOnly()});
    // The insertion already keeps the order; what matters here is the cut, since a full board
    // holds eleven entries at this point.
    sortAndTrim(list);
    keys::setString(keys::LeaderBoard, encode(list));
    return int(place) + 1;
}

int LeaderBoard::recordToday(int64_t score) { return record(score, engine::LocalClock::now()); }

namespace {

// The last run recorded by this program and the entry it made (if it reached the board).
uint64_t lastRunId = 0;
std::optional<LeaderBoardEntry> lastRunEntry;

} // namespace

int LeaderBoard::recordRun(uint64_t runId, int64_t score, const engine::CalendarDate& date) {
    // Run id 0 never matches, so its score is simply added. For a matching id the old entry must
    // go before record() runs, or it would count towards the new score's place.
    if (runId != 0 && runId == lastRunId && lastRunEntry) {
        std::vector<LeaderBoardEntry> list = entries();
        // The run's newest place for an equal score is the lowest one: remove that one.
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == *lastRunEntry) {
                list.erase(list.begin() + long(i));
                keys::setString(keys::LeaderBoard, encode(list));
                break;
            }
    }
    const int place = record(score, date);
    // The id is kept even when the score missed the board; the cleared entry then tells the next
    // call that there is nothing to remove.
    lastRunId = runId;
    if (place > 0)
        lastRunEntry = LeaderBoardEntry{score, date.dateOnly()};
    else
        lastRunEntry.reset();
    return place;
}

// Halves round away from zero: 12.5 becomes 13 and scores 130. NaN, infinite, zero and negative
// distances score 0.
int64_t LeaderBoard::scoreOfDistance(float distance) {
    if (!std::isfinite(distance) || distance <= 0.0f) return 0;
    return std::llround(double(distance)) * 10;
}

} // namespace game
