// The daily gift: the five-day cycle over real calendar dates (month and year ends, the time
// of day, skipped days, a date in the future), the balance it writes, the saved date text, and
// the online time from a real server on 127.0.0.1 (answering, failing, hanging).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "game/services/DailyGift.h"
#include "game/services/SavedKeys.h"
#include "tests/engine/LoopbackServers.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using engine::CalendarDate;
using game::DailyGift;
namespace keys = game::keys;

namespace {

// Noon is the default hour, for tests where the time of day plays no part. The result of make is
// dereferenced without a check, so pass only dates that exist in the calendar.
CalendarDate at(int y, int m, int d, int h = 12, int min = 0) { return *CalendarDate::make(y, m, d, h, min); }

// Each start in these tests gets an engine of its own, so what one start hands to the next passes
// through the saved keys alone: balance, day count and date of the last gift. The fixed clock and
// the preference store are shared by the whole process, while the list of payments belongs to the
// fixture and keeps growing over all starts of one test.
class DailyGiftTest : public preftest::ProtectedPrefsFixture {
protected:
    void SetUp() override {
        ProtectedPrefsFixture::SetUp();
        engine::Log::setStderr(false);
    }
    void TearDown() override {
        // The fixed date is static state: left in place, it would still be the local date for
        // whichever test runs next in this process.
        engine::LocalClock::setFixed(std::nullopt);
        engine::Log::setStderr(true);
        ProtectedPrefsFixture::TearDown();
    }

    // Copies of what the player would see, taken while the engine still exists, since startOn
    // destroys it on return. coinsPaid is the change in the saved balance, not the amount the gift
    // announced; announced payments go to the paid list.
    struct Shown {
        std::string text;
        double progress;
        int coinsPaid;
    };
    // Starts the menu's gift on a local date and time, as a scene load does, and runs frames
    // until an online answer (when one is asked) has been dealt with.
    Shown startOn(const CalendarDate& now, const std::string& url = "") {
        // The clock has to be fixed before the gift is built: the gift already decides at creation
        // whether today can pay, so a later change would come too late for it.
        engine::LocalClock::setFixed(now);
        const int before = keys::getInt(keys::Coins);
        engine::Engine e;
        DailyGift* gift = build(e, url);
        // An offline gift is paid in this first frame; building the scene alone does not touch the
        // balance.
        e.runFrame(1.0 / 60.0);
        // The limit is in real time because the answer comes over a real socket, however fast the
        // frames run. Ten seconds leaves room for the gift's own 3 s bound, so a start that gets
        // no answer still ends in the gift's failure state and not in this limit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gift->waitingForOnlineTime() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            e.runFrame(1.0 / 60.0);
        }
        // Tells a loop that ran out of time from one that ended with an answer or a failure;
        // without it the values below could be those of a gift still waiting.
        EXPECT_FALSE(gift->waitingForOnlineTime());
        return {gift->giftText->text, gift->giftProgress->size, keys::getInt(keys::Coins) - before};
    }
    // The gift with its label and bar, as the menu builds it.
    DailyGift* build(engine::Engine& e, const std::string& url = "") {
        DailyGift* gift = nullptr;
        e.buildBatch([&] {
            gift = e.createObject("DailyGift")->addComponent<DailyGift>();
            gift->giftText = e.createObject("GiftText")->addComponent<engine::Text>();
            // This text and the bar size 0.05 are markers that no gift day produces (the bar goes
            // from 0.2 to 1.0), so a test can tell that the gift left the label and bar as the
            // scene had them.
            gift->giftText->text = "scene text";
            gift->giftProgress = e.createObject("GiftBar")->addComponent<engine::ScrollBar>();
            gift->giftProgress->size = 0.05;
            // With an empty address the online settings keep their defaults and the gift goes by
            // the fixed local clock.
            if (!url.empty()) {
                gift->UseOnlineTime = true;
                gift->OnlineTimeUrl = url;
            }
            // The handler captures the fixture, which outlives the engines: they are locals of
            // startOn or of a test body.
            gift->OnGiftPaid.subscribe([this](DailyGift::Payment p) { paid.push_back(p); });
        });
        return gift;
    }
    // Every payment the gift announced, in order.
    std::vector<DailyGift::Payment> paid;
};

// An empty store counts as day 1. The saved count is the number of gifts paid so far in the cycle,
// so it is 1 afterwards, and the bar shows that count out of five: 1 / 5 = 0.2.
TEST_F(DailyGiftTest, FirstStartPaysTheDayOneGiftAndSavesToday) {
    const Shown s = startOn(at(2026, 12, 24, 9, 30));
    EXPECT_EQ(s.text, "DAY 1: Your bonus + 300 Coin");
    EXPECT_DOUBLE_EQ(s.progress, 0.2);
    EXPECT_EQ(s.coinsPaid, 300);
    EXPECT_EQ(keys::getInt(keys::DaysCount), 1);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Thursday, 24 December 2026");
    // Again the same day: nothing paid, the day-1 text again.
    const Shown again = startOn(at(2026, 12, 24, 22, 0));
    // On a day already paid, the label is rebuilt from the saved count: 1 gives the day-1 text and
    // not a preview of day 2.
    EXPECT_EQ(again.coinsPaid, 0);
    EXPECT_EQ(again.text, "DAY 1: Your bonus + 300 Coin");
    EXPECT_EQ(keys::getInt(keys::DaysCount), 1);
}

TEST_F(DailyGiftTest, FiveConsecutiveDaysPayTheCycleAndTheSixthStartsIt) {
    // savedCount is the value expected after the start. It also picks the next gift: 1 leads to
    // 900, 2 to 1500, and so on. Day 5 saves 0 instead of 5, which is why the sixth row equals the
    // first.
    struct Day {
        int paid;
        const char* text;
        double progress;
        int savedCount;
    } days[] = {
        {300, "DAY 1: Your bonus + 300 Coin", 0.2, 1},   {900, "DAY 2: Your bonus + 900 Coin", 0.4, 2},
        {1500, "DAY 3: Your bonus + 1500 Coin", 0.6, 3}, {2000, "DAY 4: Your bonus + 2000 Coin", 0.8, 4},
        {5000, "DAY 5: Your bonus + 5000 Coin", 1.0, 0}, {300, "DAY 1: Your bonus + 300 Coin", 0.2, 1},
    };
    // Over a year end, and at different hours: only the calendar day counts.
    const CalendarDate first = at(2026, 12, 29, 23, 59);
    int total = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // From 29 December, i = 3 lands on 1 January and i = 5 on Sunday, 3 January 2027, the date
        // checked after the loop.
        const Shown s = startOn(*first.addDays(i));
        EXPECT_EQ(s.coinsPaid, days[i].paid);
        EXPECT_EQ(s.text, days[i].text);
        EXPECT_DOUBLE_EQ(s.progress, days[i].progress);
        EXPECT_EQ(keys::getInt(keys::DaysCount), days[i].savedCount);
        total += s.coinsPaid;
    }
    EXPECT_EQ(total, 9700 + 300);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Sunday, 03 January 2027");
    // After day 5 a later start the same day keeps the scene's text (the count has wrapped).
    keys::setInt(keys::DaysCount, 0);
    // Sets up by hand the state that day 5 leaves behind: today's date with a count of 0. The loop
    // itself ended one day further, with a count of 1, where the day-1 text would be shown.
    keys::setString(keys::LastGiftDateTime, "Sunday, 03 January 2027");
    const Shown later = startOn(at(2027, 1, 3, 18, 0));
    EXPECT_EQ(later.coinsPaid, 0);
    EXPECT_EQ(later.text, "scene text");
    EXPECT_DOUBLE_EQ(later.progress, 0.05);
}

TEST_F(DailyGiftTest, CalendarEdgesAndMissedDays) {
    // savedCount is the count before the start. A last gift dated yesterday continues the cycle,
    // so 2 pays the third gift, 1500, and becomes 3. A gap, or a date that does not read, starts
    // again with 300 and a count of 1. In the weekday row the date is yesterday's, but 23 December
    // 2026 is a Wednesday, so the text is rejected and the 1500 of day 3 is lost.
    struct Case {
        const char* what;
        const char* lastGift;
        int savedCount;
        CalendarDate now;
        int paid;
        int countAfter;
    } cases[] = {
        {"year end", "Thursday, 31 December 2026", 2, at(2027, 1, 1, 0, 1), 1500, 3},
        {"23:59 to 00:01", "Tuesday, 24 February 2026", 3, at(2026, 2, 25, 0, 1), 2000, 4},
        {"leap day", "Friday, 28 February 2025", 1, at(2025, 3, 1), 900, 2},
        {"leap year", "Thursday, 29 February 2024", 1, at(2024, 3, 1), 900, 2},
        {"month end", "Monday, 30 November 2026", 4, at(2026, 12, 1), 5000, 0},
        {"a day skipped", "Monday, 21 December 2026", 3, at(2026, 12, 23), 300, 1},
        {"a year skipped", "Tuesday, 23 December 2025", 3, at(2026, 12, 24), 300, 1},
        {"unreadable date", "yesterday-ish", 2, at(2026, 12, 24), 300, 1},
        {"weekday does not match", "Monday, 23 December 2026", 2, at(2026, 12, 24), 300, 1},
        {"same day", "thursday, 24 december 2026", 2, at(2026, 12, 24, 23, 59), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows must not inherit the date and count that the previous row's start saved.
        engine::PreferenceStore::instance().deleteAll();
        keys::setString(keys::LastGiftDateTime, c.lastGift);
        keys::setInt(keys::DaysCount, c.savedCount);
        EXPECT_EQ(startOn(c.now).coinsPaid, c.paid);
        EXPECT_EQ(keys::getInt(keys::DaysCount), c.countAfter);
        // After a paying start the saved date is today. Otherwise it is the old date in its
        // standard spelling: the lower-case text of the last row must come back with capitals. The
        // parse result is dereferenced only where paid is 0, so a new row with an unreadable date
        // needs a payment other than 0.
        EXPECT_EQ(keys::getString(keys::LastGiftDateTime), c.paid ? c.now.longDate() : CalendarDate::parseLongDate(c.lastGift)->longDate());
    }
}

TEST_F(DailyGiftTest, AClockMovedBackPaysNothingAndOneFarAheadIsPutRight) {
    // A saved date one or two days ahead of the clock is kept along with the count. At three days
    // ahead it is replaced by today and the count drops to 0, so that a wrong date far in the
    // future cannot block gifts until that day comes.
    struct Case {
        const char* what;
        const char* lastGift;
        CalendarDate now;
        const char* savedAfter;
        int countAfter;
        // Then a start the day after `now`.
        int nextDayPays;
    } cases[] = {
        {"one day back", "Friday, 25 December 2026", at(2026, 12, 24), "Friday, 25 December 2026", 3, 0},
        {"two days back", "Saturday, 26 December 2026", at(2026, 12, 24), "Saturday, 26 December 2026", 3, 0},
        {"three days back", "Sunday, 27 December 2026", at(2026, 12, 24), "Thursday, 24 December 2026", 0, 300},
        {"a year back", "Monday, 27 December 2027", at(2026, 12, 24), "Thursday, 24 December 2026", 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        keys::setString(keys::LastGiftDateTime, c.lastGift);
        keys::setInt(keys::DaysCount, 3);
        EXPECT_EQ(startOn(c.now).coinsPaid, 0);
        EXPECT_EQ(keys::getString(keys::LastGiftDateTime), c.savedAfter);
        EXPECT_EQ(keys::getInt(keys::DaysCount), c.countAfter);
        // With the saved date kept at 25 or 26 December, a start on the 25th is the same day or
        // still a day early and pays nothing. With the date put back to the 24th, the 25th is the
        // next day and pays the first gift, 300.
        EXPECT_EQ(startOn(*c.now.addDays(1)).coinsPaid, c.nextDayPays);
    }
    // The list is not cleared between rows, so it holds the payments of all four: one each from
    // the last two. The day in a payment counts from 0, so 0 is the 300 gift.
    EXPECT_TRUE(paid.size() == 2 && paid[0].day == 0 && paid[1].day == 0);
}

TEST_F(DailyGiftTest, AClockMovedBackAndForthPaysOnlyTheHonestDays) {
    int total = 0;
    // Even steps start on the 24th and odd ones on the 25th. The first two pay 300 and 900; from
    // then on the saved date is the 25th, and each start is either the same day or one day back.
    for (int i = 0; i < 10; ++i) total += startOn(at(2026, 12, i % 2 ? 25 : 24, 8 + i, 0)).coinsPaid;
    EXPECT_EQ(total, 1200);
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Friday, 25 December 2026");
}

// The earliest date the calendar has must work as a real saved date and not be taken for "no gift
// yet", which would pay 300 at every start. The 900 on the next day shows that the cycle goes on
// from it.
TEST_F(DailyGiftTest, YearOnePaysOnceADayLikeAnyOther) {
    int paidOn[7];
    for (int& p : paidOn) p = startOn(at(1, 1, 1)).coinsPaid;
    EXPECT_EQ(paidOn[0], 300);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(paidOn[i], 0) << i;
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), CalendarDate::earliest().longDate());
    EXPECT_EQ(startOn(at(1, 1, 2)).coinsPaid, 900);
    // And the calendar's last day, with no day after it.
    engine::PreferenceStore::instance().deleteAll();
    EXPECT_EQ(startOn(at(9999, 12, 31)).coinsPaid, 300);
    EXPECT_EQ(startOn(at(9999, 12, 31)).coinsPaid, 0);
}

TEST_F(DailyGiftTest, ASavedCountOutsideTheCycleReadsAsDayOne) {
    // Valid counts run from 0 to 4; 5 is already outside, because day 5 saves 0. The values around
    // the 32-bit limits would go wrong if the count were used as an index or increased before the
    // range check. The smallest one is written as a difference because 2147483648 does not fit in
    // a 32-bit int.
    struct Case {
        int32_t saved;
        int paid;
        int32_t after;
    } cases[] = {
        {-1, 300, 1}, {5, 300, 1}, {7, 300, 1}, {2147483647, 300, 1}, {-2147483647 - 1, 300, 1}, {4, 5000, 0}, {0, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        engine::PreferenceStore::instance().deleteAll();
        keys::setString(keys::LastGiftDateTime, "Wednesday, 23 December 2026");
        keys::setInt(keys::DaysCount, c.saved);
        EXPECT_EQ(startOn(at(2026, 12, 24)).coinsPaid, c.paid);
        EXPECT_EQ(keys::getInt(keys::DaysCount), c.after);
    }
    // Read as day 1 on a day that pays nothing, too: the label shows nothing out of range.
    keys::setInt(keys::DaysCount, 2147483647);
    keys::setString(keys::LastGiftDateTime, "Thursday, 24 December 2026");
    EXPECT_EQ(startOn(at(2026, 12, 24)).coinsPaid, 0);
    // The corrected count is saved even though this start pays nothing, so the bad value does not
    // stay in the store.
    EXPECT_EQ(keys::getInt(keys::DaysCount), 0);
}

TEST_F(DailyGiftTest, AGiftAtOneMinuteToMidnightAndAStartTwoMinutesLaterAreConsecutiveDays) {
    // Two minutes pass between the paying starts, far from a full day, and the second still gets
    // day 2: the gift compares dates, not elapsed hours.
    EXPECT_EQ(startOn(at(2026, 12, 31, 23, 59)).coinsPaid, 300);
    EXPECT_EQ(startOn(at(2026, 12, 31, 23, 59)).coinsPaid, 0);
    const Shown next = startOn(at(2027, 1, 1, 0, 1));
    EXPECT_EQ(next.coinsPaid, 900);
    EXPECT_EQ(next.text, "DAY 2: Your bonus + 900 Coin");
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Friday, 01 January 2027");
}

TEST_F(DailyGiftTest, TheBalanceWrittenIsTheOneAtCreationPlusTheGift) {
    keys::setInt(keys::Coins, 1000);
    keys::setInt(keys::DaysCount, 2);
    keys::setString(keys::LastGiftDateTime, "Wednesday, 23 December 2026");
    engine::LocalClock::setFixed(at(2026, 12, 24));
    engine::Engine e;
    DailyGift* gift = nullptr;
    // Built without build(), so this gift is given no label and no bar, and it must pay all the
    // same.
    e.buildBatch([&] { gift = e.createObject("DailyGift")->addComponent<DailyGift>(); });
    EXPECT_EQ(gift->coinGift, 1000);
    EXPECT_TRUE(gift->CanUserGetGift);
    // Coins that arrive between creation and the first frame are written over: the gift is
    // paid on the balance read at creation.
    keys::setInt(keys::Coins, 1200);
    e.runFrame(1.0 / 60.0);
    // A count of 2 selects the third gift: 1000 + 1500 = 2500. Starting from the later balance
    // would give 2700.
    EXPECT_EQ(keys::getInt(keys::Coins), 2500);
    EXPECT_FALSE(gift->CanUserGetGift);
}

TEST_F(DailyGiftTest, AnUnreadableSavedDateIsLoggedOnceAtEachCheck) {
    engine::LogCapture log;
    keys::setString(keys::LastGiftDateTime, "Thursday, 24 December 2026");
    startOn(at(2026, 12, 24));
    EXPECT_EQ(log.count("does not read"), 0);
    // The explicit length 13 takes in the 12 characters written plus the literal's closing zero
    // byte, so the saved text has bytes that are not valid UTF-8, a control character and an
    // embedded zero.
    keys::setString(keys::LastGiftDateTime, std::string("\xff\xfe garbage \x01", 13));
    startOn(at(2026, 12, 24));
    // The capture covers both starts, and the readable date logged nothing, so this one entry
    // belongs to the second start.
    EXPECT_EQ(log.count("does not read"), 1);
    // What is logged is its length, not the saved text itself.
    EXPECT_FALSE(log.contains("garbage"));
}

// The same fixture under a second suite name, which lets the tests that open real sockets be
// selected or left out with a filter.
class OnlineGiftTest : public DailyGiftTest {};

TEST_F(OnlineGiftTest, AnAnsweredDateReplacesTheDeviceDate) {
    looptest::TimeServer server;
    // The device clock says 1 March; the service says it is 10 March (noon UTC, the same day
    // in every time zone from -11 to +11).
    keys::setString(keys::LastGiftDateTime, "Tuesday, 09 March 2027");
    keys::setInt(keys::DaysCount, 1);
    server.answer = "2027-03-10T12:00:00Z";
    const Shown s = startOn(at(2027, 3, 1), server.url("/utc/now"));
    EXPECT_EQ(server.requests("/utc/now"), 1);
    // The 900 can come only from the service's date: 10 March follows the saved 9 March. By the
    // device's 1 March the saved date would lie eight days ahead, and nothing would be paid.
    EXPECT_EQ(s.coinsPaid, 900);
    EXPECT_EQ(s.text, "DAY 2: Your bonus + 900 Coin");
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Wednesday, 10 March 2027");
}

TEST_F(OnlineGiftTest, NoDateMeansNoGiftTheErrorTextAndTheCycleAtZero) {
    looptest::TimeServer server;
    struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"server error", 500, "2027-03-10T12:00:00Z"},
        {"not a date", 200, "<html>hello</html>"},
        {"a date out of range", 200, "2027-02-30T12:00:00Z"},
        {"empty", 200, ""},
        {"too long", 200, std::string(200000, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PreferenceStore::instance().deleteAll();
        keys::setString(keys::LastGiftDateTime, "Tuesday, 09 March 2027");
        keys::setInt(keys::DaysCount, 3);
        keys::setInt(keys::Coins, 40);
        server.status = c.status;
        server.answer = c.body;
        // The device clock stands at 10 March, the day after the last gift, and would pay 2000
        // with a count of 3. Getting nothing shows that a failed question does not fall back on
        // the device date.
        const Shown s = startOn(at(2027, 3, 10), server.url("/utc/now"));
        EXPECT_EQ(s.text, DailyGift::kNoInternet);
        EXPECT_EQ(s.coinsPaid, 0);
        EXPECT_EQ(keys::getInt(keys::DaysCount), 0);
        EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Tuesday, 09 March 2027");
    }
}

TEST_F(OnlineGiftTest, AServerThatNeverAnswersHoldsNoFrameAndFailsAfterTheBound) {
    looptest::SilentServer silent;
    keys::setString(keys::LastGiftDateTime, "Tuesday, 09 March 2027");
    keys::setInt(keys::DaysCount, 2);
    keys::setInt(keys::Coins, 70);
    engine::LocalClock::setFixed(at(2027, 3, 10));
    engine::Engine e;
    // Taken before the gift is built, so that the measured wait cannot come out shorter than the
    // gift's own.
    const auto t0 = std::chrono::steady_clock::now();
    DailyGift* gift = build(e, silent.url("/utc/now"));
    e.runFrame(1.0 / 60.0);
    const double firstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The menu goes on while the question is out: a waiting label, nothing paid or saved yet.
    EXPECT_LT(firstFrame, 1.0);
    EXPECT_TRUE(gift->waitingForOnlineTime());
    EXPECT_EQ(gift->giftText->text, DailyGift::kAskingDate);
    EXPECT_EQ(keys::getInt(keys::Coins), 70);
    EXPECT_EQ(keys::getInt(keys::DaysCount), 2);
    int frames = 1;
    while (gift->waitingForOnlineTime() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        e.runFrame(1.0 / 60.0);
        ++frames;
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Sleeps of 5 ms allow up to about 600 frames in 3 s; 100 leaves room for a slow machine, yet
    // rules out a request that blocks the loop.
    EXPECT_GT(frames, 100) << "frames ran while the question was out";
    EXPECT_EQ(gift->giftText->text, DailyGift::kNoInternet);
    EXPECT_EQ(keys::getInt(keys::Coins), 70);
    EXPECT_EQ(keys::getInt(keys::DaysCount), 0);
    EXPECT_TRUE(paid.empty());
    // It gives up after its 3 s, and no later (the margin is for a loaded machine).
    EXPECT_GE(waited, 2.9);
    EXPECT_LT(waited, 6.0);
}

TEST_F(OnlineGiftTest, TheGiftIsPaidInTheFrameTheAnswerArrivesOnTheBalanceOfThatMoment) {
    looptest::TimeServer server;
    server.answer = "2027-03-10T12:00:00Z";
    keys::setString(keys::LastGiftDateTime, "Tuesday, 09 March 2027");
    keys::setInt(keys::DaysCount, 3);
    keys::setInt(keys::Coins, 1000);
    engine::LocalClock::setFixed(at(2027, 3, 1));
    engine::Engine e;
    DailyGift* gift = build(e, server.url("/utc/now"));
    // Spent in the menu before the answer came: the gift must not write it back.
    keys::setInt(keys::Coins, 400);
    e.runFrame(1.0 / 60.0);
    // This loop needs no time limit of its own, since the gift stops waiting after its 3 s bound
    // even without an answer.
    while (gift->waitingForOnlineTime()) {
        EXPECT_EQ(keys::getInt(keys::Coins), 400) << "nothing is paid before the answer";
        EXPECT_EQ(gift->giftText->text, DailyGift::kAskingDate);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        e.runFrame(1.0 / 60.0);
    }
    // 400 + 2000, the balance at the time of the answer plus the fourth gift; the balance at
    // creation would give 3000. Online gifts thus differ from offline ones, which pay on the
    // balance read at creation.
    EXPECT_EQ(keys::getInt(keys::Coins), 2400);
    EXPECT_EQ(gift->giftText->text, "DAY 4: Your bonus + 2000 Coin");
    EXPECT_EQ(keys::getInt(keys::DaysCount), 4);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Wednesday, 10 March 2027");
    ASSERT_EQ(paid.size(), 1u);
    // day counts from 0 and streak from 1, so the fourth gift is announced as 3 and 4; streak
    // equals the count saved above.
    EXPECT_EQ(paid[0].day, 3);
    EXPECT_EQ(paid[0].amount, 2000);
    EXPECT_EQ(paid[0].streak, 4);
    // Later frames pay nothing more.
    for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60.0);
    EXPECT_EQ(keys::getInt(keys::Coins), 2400);
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(server.requests("/utc/now"), 1);
}

TEST_F(OnlineGiftTest, LeavingTheMenuBeforeTheAnswerPaysNothing) {
    looptest::SilentServer silent;
    keys::setString(keys::LastGiftDateTime, "Tuesday, 09 March 2027");
    keys::setInt(keys::Coins, 5);
    engine::LocalClock::setFixed(at(2027, 3, 10));
    {
        // The inner scope destroys the engine while the question is still out. The store is read
        // afterwards, so a payment made during shutdown would show up too.
        engine::Engine e;
        build(e, silent.url("/utc/now"));
        e.runFrame(1.0 / 60.0);
    }
    EXPECT_EQ(keys::getInt(keys::Coins), 5);
    EXPECT_EQ(keys::getString(keys::LastGiftDateTime), "Tuesday, 09 March 2027");
    EXPECT_TRUE(paid.empty());
}

TEST_F(OnlineGiftTest, NobodyListeningFailsAtOnce) {
    const Shown s = startOn(at(2027, 3, 10), looptest::closedPortUrl("/utc/now"));
    // A refused connection ends as an unusable answer does, with the error text and the count at
    // 0.
    EXPECT_EQ(s.text, DailyGift::kNoInternet);
    EXPECT_EQ(keys::getInt(keys::DaysCount), 0);
}

TEST_F(OnlineGiftTest, AnAnswerInYearOnePaysOnceThatDay) {
    looptest::TimeServer server;
    server.answer = "0001-01-01T12:00:00Z";
    const int paidOn[] = {300, 0, 0, 0};
    // Each pass builds a new gift that asks the server again, and the device date stays the same
    // throughout, so the answer alone decides: the first pays 300, the repeats nothing, and the
    // next day's answer 900.
    for (int expected : paidOn) EXPECT_EQ(startOn(at(2027, 3, 1), server.url("/utc/now")).coinsPaid, expected);
    server.answer = "0001-01-02T12:00:00Z";
    EXPECT_EQ(startOn(at(2027, 3, 1), server.url("/utc/now")).coinsPaid, 900);
}

} // namespace
