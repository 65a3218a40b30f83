#pragma once
// The daily gift: coins once per calendar day on a five-day cycle (300, 900, 1500, 2000 and
// 5000), paid when the holding object starts in the menu; a missed day restarts the cycle.
// The date is the device's local date, or, when UseOnlineTime is set, the UTC date-time an
// online time service answers at "/utc/now" (in the device's time zone). The cycle position
// and the last gift's date are saved under "DaysCount" and "LastGiftDateTime".
#include "engine/core/CalendarDate.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class ScrollBar;
class Text;
} // namespace engine

namespace game {

class DailyGift : public engine::Component {
public:
    // One row of the gift table.
    struct Gift {
        const char* text;
        int32_t coins;
        double progress;
    };
    // The gift of each day index 0..4.
    static const Gift kGifts[5];
    // The label shown when the online time cannot be had.
    static constexpr const char* kNoInternet = "Error: no Internet connection!";
    // The longest the online time may take, in seconds, all included.
    static constexpr double kOnlineTimeoutSeconds = 3.0;

    // Ask the date of the online time service instead of the device clock (set in the scene).
    bool UseOnlineTime = false;
    // Index of the day whose gift comes next, 0..4.
    int32_t DaysCount = 0;
    // Length of the cycle in days.
    int32_t MaxDayCount = 5;
    // When the last gift was paid (only the date counts).
    engine::CalendarDate LastGiftDateTime = engine::CalendarDate::earliest();
    // A gift is due now (between the gift check and the first frame).
    bool CanUserGetGift = false;
    // Called with the day index when a gift is paid.
    std::function<void(int32_t)> OnUserWantGift;
    // Raised when a gift has been paid: the day (1 to 5), the coins and the days in a row.
    static inline engine::Signal<int32_t, int32_t, int32_t> OnGiftPaid;
    // The request sent when UseOnlineTime is set.
    std::string OnlineTimeUrl = "http://127.0.0.1:8086/utc/now";
    // The coin balance read when the object was created.
    int32_t coinGift = 0;
    // The day's gift text and the cycle's progress bar (set in the scene).
    engine::Text* giftText = nullptr;
    engine::ScrollBar* giftProgress = nullptr;

    // The gift check: loads the saved state, keeps the callback when one is given, and applies
    // the day rule.
    void Start(std::function<void(int32_t)> callback);
    // Pays a due gift, advances the cycle and saves.
    void GetGift();

    // Creation: reads the balance, builds the gift callback and runs the gift check.
    void onCreated() override;
    // First frame: pays a due gift and shows the day's text.
    void onStart() override;
    const char* typeName() const override { return "DailyGift"; }

private:
    void Save();
    void Load();
    // Shows a row of the gift table: text and progress.
    void showGift(int32_t day);
    // The moment the gift sequence works with: the online answer when one was had, else the
    // local clock.
    engine::CalendarDate now() const;
    // Asks the online time service; the answer in local time, or nothing (logged).
    std::optional<engine::CalendarDate> askOnlineTime() const;

    std::optional<engine::CalendarDate> onlineNow_;
};

} // namespace game
