/*
 * Pays a calendar-day gift in two phases that must run in order. Creation reads the coin balance,
 * loads the saved cycle position and last date, and decides whether a gift is due. The first frame
 * then pays it through the stored callback, advances the position and saves. The check and the
 * payment take their date from the same helper, so an online answer obtained at creation also
 * becomes the saved gift date.
 */
#include "game/services/DailyGift.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "game/services/SavedKeys.h"

#include <algorithm>
#include <limits>

namespace game {

const DailyGift::Gift DailyGift::kGifts[5] = {
    {"DAY 1: Your bonus + 300 Coin", 300, 0.2},   {"DAY 2: Your bonus + 900 Coin", 900, 0.4},
    {"DAY 3: Your bonus + 1500 Coin", 1500, 0.6}, {"DAY 4: Your bonus + 2000 Coin", 2000, 0.8},
    {"DAY 5: Your bonus + 5000 Coin", 5000, 1.0},
};

void DailyGift::showGift(int32_t day) {
    const Gift& g = kGifts[day];
    if (giftText) giftText->text = g.text;
    if (giftProgress) giftProgress->size = g.progress;
}

void DailyGift::onCreated() {
    if (keys::has(keys::Coins)) coinGift = keys::getInt(keys::Coins);
    // The callback is only stored here; it runs later, from GetGift, and only when the day rule
    // finds a gift due.
    Start([this](int32_t day) {
        if (day < 0 || day >= int32_t(std::size(kGifts))) return;
        const Gift& g = kGifts[day];
        if (giftText) giftText->text = g.text;
        // The written balance is the one read at creation plus the gift (kept within range).
        const int64_t sum = int64_t(coinGift) + g.coins;
        // The sum is made in 64 bits so it cannot wrap: a balance of 2147483600 plus 300 is stored
        // as 2147483647.
        keys::setInt(keys::Coins, int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
        if (giftProgress) giftProgress->size = g.progress;
        // The cycle restarts on a missed day: day n of it is n days in a row.
        OnGiftPaid.raise(day + 1, g.coins, day + 1);
    });
}

void DailyGift::Load() {
    DaysCount = keys::getInt(keys::DaysCount);
    if (!keys::has(keys::LastGiftDateTime)) return;
    const std::string saved = keys::getString(keys::LastGiftDateTime);
    if (std::optional<engine::CalendarDate> d = engine::CalendarDate::parseLongDate(saved)) {
        LastGiftDateTime = *d;
    } else {
        // Counts as no earlier gift.
        LastGiftDateTime = engine::CalendarDate::earliest();
        engine::Log::warnf("DailyGift: the saved last-gift date does not read ({} bytes); counting no earlier gift", saved.size());
    }
}

void DailyGift::Save() {
    keys::setInt(keys::DaysCount, DaysCount);
    keys::setString(keys::LastGiftDateTime, LastGiftDateTime.longDate());
}

std::optional<engine::CalendarDate> DailyGift::askOnlineTime() const {
    std::unique_ptr<engine::HttpRequest> request = engine::HttpRequest::get(OnlineTimeUrl, kOnlineTimeoutSeconds);
    if (!request->wait()) {
        engine::Log::warnf("DailyGift: online time from {} failed: {}", OnlineTimeUrl, request->error());
        return std::nullopt;
    }
    const std::string answer = request->text();
    // An answer longer than 64 bytes is refused without parsing and ends up like an unreadable
    // date.
    const std::optional<engine::CalendarDate> utc = answer.size() <= 64 ? engine::CalendarDate::parseIsoUtc(answer) : std::nullopt;
    if (!utc) {
        engine::Log::warnf("DailyGift: online time from {} answered something that is not a date ({} bytes)", OnlineTimeUrl, answer.size());
        return std::nullopt;
    }
    return engine::LocalClock::utcToLocal(*utc);
}

engine::CalendarDate DailyGift::now() const { return onlineNow_ ? *onlineNow_ : engine::LocalClock::now(); }

void DailyGift::Start(std::function<void(int32_t)> callback) {
    Load();
    if (callback) OnUserWantGift = std::move(callback);
    onlineNow_.reset();
    if (UseOnlineTime) {
        onlineNow_ = askOnlineTime();
        if (!onlineNow_) {
            // No date to go by: no gift, and the cycle starts over.
            if (giftText) giftText->text = kNoInternet;
            CanUserGetGift = false;
            DaysCount = 0;
            return;
        }
    }
    const engine::CalendarDate today = now();
    const engine::CalendarDate yesterday = today.addDays(-1);
    // With a last gift on 4 May, 5 May keeps the position and pays the next row, a second start on
    // 5 May pays nothing, and 7 May goes back to index 0.
    if (LastGiftDateTime.sameDay(yesterday)) {
        CanUserGetGift = true;
    } else if (LastGiftDateTime.sameDay(today)) {
        CanUserGetGift = false;
    } else {
        DaysCount = 0;
        CanUserGetGift = true;
    }
}

void DailyGift::GetGift() {
    if (CanUserGetGift) {
        if (OnUserWantGift) OnUserWantGift(DaysCount);
        // Advanced after the callback, which needs the index being paid; with a cycle of 5, index
        // 4 wraps to 0.
        DaysCount = DaysCount + 1 == MaxDayCount ? 0 : DaysCount + 1;
        LastGiftDateTime = now();
        CanUserGetGift = false;
    }
    Save();
}

void DailyGift::onStart() {
    GetGift();
    // The position has already moved on, so after day 2 is paid n is 2 and row 1 is shown. At 0
    // the label keeps what was set earlier, such as the day 5 text or the connection error.
    const int32_t n = keys::getInt(keys::DaysCount);
    if (n >= 1 && n <= 5) showGift(n - 1);
}

} // namespace game
