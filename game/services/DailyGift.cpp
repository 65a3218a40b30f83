#include "game/services/DailyGift.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "game/services/SavedKeys.h"

#include <nlohmann/json.hpp>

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

DailyGift::DailyGift() = default;
DailyGift::~DailyGift() = default;

void DailyGift::onCreated() {
    if (keys::has(keys::Coins)) coinGift = keys::getInt(keys::Coins);
    Start([this](int32_t day) {
        if (day < 0 || day >= int32_t(std::size(kGifts))) return;
        const Gift& g = kGifts[day];
        if (giftText) giftText->text = g.text;
        // The written balance is the one read at creation plus the gift (kept within range).
        const int64_t sum = int64_t(coinGift) + g.coins;
        keys::setInt(keys::Coins, int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
        if (giftProgress) giftProgress->size = g.progress;
    });
}

void DailyGift::Load() {
    // A count outside the cycle (a damaged or edited save) reads as day 1.
    DaysCount = GiftCalendar::readDaysCount(keys::getInt(keys::DaysCount), MaxDayCount);
    hadLastGift_ = false;
    if (!keys::has(keys::LastGiftDateTime)) return;
    const std::string saved = keys::getString(keys::LastGiftDateTime);
    if (std::optional<engine::CalendarDate> d = engine::CalendarDate::parseLongDate(saved)) {
        LastGiftDateTime = *d;
        hadLastGift_ = true;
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

std::optional<engine::CalendarDate> DailyGift::readOnlineAnswer() const {
    if (!request_->isDone() || !request_->error().empty()) {
        engine::Log::warnf("DailyGift: online time from {} failed: {}", OnlineTimeUrl, request_->error());
        return std::nullopt;
    }
    const std::string answer = request_->text();
    const std::optional<engine::CalendarDate> utc = answer.size() <= 64 ? engine::CalendarDate::parseIsoUtc(answer) : std::nullopt;
    if (!utc) {
        engine::Log::warnf("DailyGift: online time from {} answered something that is not a date ({} bytes)", OnlineTimeUrl, answer.size());
        return std::nullopt;
    }
    return engine::LocalClock::utcToLocal(*utc);
}

engine::CalendarDate DailyGift::now() const { return onlineNow_ ? *onlineNow_ : engine::LocalClock::now(); }

void DailyGift::applyDayRule(const engine::CalendarDate& today) {
    const std::optional<engine::CalendarDate> last = hadLastGift_ ? std::optional(LastGiftDateTime) : std::nullopt;
    const GiftCalendar::Check c = GiftCalendar::dayRule(last, DaysCount, today);
    rule_ = c.rule;
    CanUserGetGift = c.due;
    DaysCount = c.daysCount;
    if (c.lastGift && !c.lastGift->sameDay(LastGiftDateTime)) {
        LastGiftDateTime = *c.lastGift;
        engine::Log::infof("DailyGift: the last gift was dated more than {} days ahead; put right to today without a gift", GiftCalendar::kMaxDaysAhead);
    }
}

void DailyGift::Start(std::function<void(int32_t)> callback) {
    Load();
    if (callback) OnUserWantGift = std::move(callback);
    onlineNow_.reset();
    request_.reset();
    CanUserGetGift = false;
    if (UseOnlineTime) {
        // Asked in the background; the rule runs when the answer is in (onUpdate).
        request_ = engine::HttpRequest::get(OnlineTimeUrl, kOnlineTimeoutSeconds);
        if (giftText) giftText->text = kAskingDate;
        return;
    }
    applyDayRule(now());
}

void DailyGift::onlineTimeArrived() {
    onlineNow_ = readOnlineAnswer();
    request_.reset();
    if (!onlineNow_) {
        // No date to go by: no gift, and the cycle starts over.
        if (giftText) giftText->text = kNoInternet;
        CanUserGetGift = false;
        DaysCount = 0;
    } else {
        // The menu has run since the balance was read: the gift goes on today's balance, so
        // nothing bought or paid in between is undone.
        coinGift = keys::has(keys::Coins) ? keys::getInt(keys::Coins) : 0;
        applyDayRule(*onlineNow_);
    }
    firstFrameStep();
}

void DailyGift::GetGift() {
    if (CanUserGetGift) {
        const int32_t day = DaysCount;
        if (OnUserWantGift) OnUserWantGift(day);
        DaysCount = GiftCalendar::nextDaysCount(DaysCount, MaxDayCount);
        LastGiftDateTime = now();
        CanUserGetGift = false;
        Save();
        if (day >= 0 && day < int32_t(std::size(kGifts))) OnGiftPaid.raise(Payment{day, kGifts[day].coins, day + 1});
        return;
    }
    Save();
}

void DailyGift::firstFrameStep() {
    GetGift();
    const int32_t n = keys::getInt(keys::DaysCount);
    if (n >= 1 && n <= 5) showGift(n - 1);
}

void DailyGift::onStart() {
    started_ = true;
    if (request_) return; // paid when the online answer is in
    firstFrameStep();
}

void DailyGift::onUpdate() {
    if (request_ && started_ && request_->isDone()) onlineTimeArrived();
}

void DailyGift::describe(nlohmann::json& out) const {
    out["DaysCount"] = DaysCount;
    out["waitingForOnlineTime"] = waitingForOnlineTime();
    out["lastGift"] = LastGiftDateTime.longDate();
}

} // namespace game
