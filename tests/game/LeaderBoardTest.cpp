// The leader board: ten best scores with their dates, kept sorted, read defensively.
#include "game/services/LeaderBoard.h"
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

using engine::CalendarDate;
using game::LeaderBoard;
namespace keys = game::keys;

namespace {

// Gives the date n days after 1 December 2026, so equal scores can be told apart by their dates.
// The star applies to what addDays returns, since the arrow binds first.
CalendarDate day(int n) { return *CalendarDate::make(2026, 12, 1)->addDays(n); }

class LeaderBoardTest : public preftest::ProtectedPrefsFixture {};

TEST_F(LeaderBoardTest, KeepsTheTenBestInOrderWithTheirDates) {
    EXPECT_TRUE(LeaderBoard::entries().empty());
    struct Case {
        int64_t score;
        int place;
    } cases[] = {{500, 1}, {900, 1}, {700, 2}, {700, 3}, {100, 5}, {0, 6}};
    // The index doubles as the day: 900 is recorded on day(1), the two 700s on day(2) and day(3).
    // The second 700 lands at place 3, under 900 and the first 700.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(LeaderBoard::record(cases[i].score, day(int(i))), cases[i].place) << i;
    const auto list = LeaderBoard::entries();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].score, 900);
    EXPECT_EQ(list[0].date, day(1));
    // Of two equal scores the earlier stays above.
    EXPECT_EQ(list[1].date, day(2));
    EXPECT_EQ(list[2].date, day(3));
    EXPECT_EQ(list[5].score, 0);
    // Four scores from 1000 to 1003 bring the six entries to ten. The last two are then 100 and 0,
    // so the next 0 only ties with the tenth and gets place 0, meaning not listed.
    for (int i = 0; i < 4; ++i) LeaderBoard::record(1000 + i, day(10));
    EXPECT_EQ(LeaderBoard::entries().size(), 10u);
    // Full: a score below the tenth does not reach it; one above pushes the last out.
    EXPECT_EQ(LeaderBoard::record(0, day(11)), 0);
    EXPECT_EQ(LeaderBoard::record(50, day(12)), 10);
    const auto full = LeaderBoard::entries();
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.back().score, 50);
    EXPECT_EQ(full.front().score, 1003);
    EXPECT_EQ(LeaderBoard::record(-5, day(13)), 0);
}

TEST_F(LeaderBoardTest, TheDateIsKeptWithoutItsTimeOfDay) {
    LeaderBoard::record(1230, *CalendarDate::make(2026, 12, 24, 23, 59, 59));
    EXPECT_EQ(LeaderBoard::entries().at(0).date, *CalendarDate::make(2026, 12, 24));
    // The distance is rounded to a whole number before it is multiplied by ten: 123.4 becomes 123
    // and 1230, 123.5 becomes 124 and 1240. A negative distance scores 0.
    EXPECT_EQ(LeaderBoard::scoreOfDistance(123.4f), 1230);
    EXPECT_EQ(LeaderBoard::scoreOfDistance(123.5f), 1240);
    EXPECT_EQ(LeaderBoard::scoreOfDistance(-3.0f), 0);
}

TEST_F(LeaderBoardTest, SavedTextsThatDoNotReadAreSkipped) {
    // An unreadable entry is dropped alone: in the third text the number 5 counts and the quoted
    // "7" does not, which leaves one.
    struct Case {
        const char* text;
        size_t entries;
    } cases[] = {
        {"not json", 0},
        {"{\"score\":5}", 0},
        {"[{\"score\":5,\"date\":\"2026-12-24\"},{\"score\":\"7\",\"date\":\"2026-12-24\"}]", 1},
        {"[{\"score\":-1,\"date\":\"2026-12-24\"},{\"score\":9,\"date\":\"2026-02-30\"}]", 0},
        {"[{\"score\":9,\"date\":\"2026-12-24T10:00:00Z\"},{\"score\":8.5,\"date\":\"2026-12-24\"},7,null]", 0},
        {"[{\"score\":3,\"date\":\"2026-12-24\"},{\"score\":4,\"date\":\"2026-12-25\"}]", 2},
    };
    for (const Case& c : cases) {
        keys::setString(keys::LeaderBoard, c.text);
        EXPECT_EQ(LeaderBoard::entries().size(), c.entries) << c.text;
    }
    // This reads what the last case saved, so that row has to stay last. Its scores are stored as
    // 3, 4 and come back with 4 in front: reading sorts too.
    ASSERT_EQ(LeaderBoard::entries().size(), 2u);
    EXPECT_EQ(LeaderBoard::entries().front().score, 4);
    // A broken list is replaced by a good one at the next record.
    keys::setString(keys::LeaderBoard, "][");
    EXPECT_EQ(LeaderBoard::record(77, day(0)), 1);
    EXPECT_EQ(LeaderBoard::entries().size(), 1u);
}

} // namespace
