/*
 * Shows a paid daily gift as a card and plays its coins into the menu's balance. The payment must
 * reach paid before onStart runs, because onStart chooses there between the card and the banner
 * text. It also sets the balance label back to the amount before the gift and holds it. The card's
 * button calls take, which hides the card and creates the coins; onUpdate then flies them, counts
 * the label up and releases the hold. A negative burstAge_ means no coins are flying.
 */
#include "game/scenes/GiftCard.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/art/MenuArt.h"
#include "game/menu/Menu.h"
#include "game/scenes/MenuWidgets.h"
#include "game/services/DailyGift.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;

namespace {

// The card in the middle of the canvas; its lines from the top.
const Vec2 kCardSize(560.0, 700.0);
const Vec2 kTitlePos(0.0, -60.0);
const Vec2 kDayPos(0.0, -140.0);
const Vec2 kAmountPos(0.0, -240.0);
const Vec2 kStreakPos(0.0, -330.0);
const Vec2 kPipsPos(0.0, -400.0);
// Measured up from the card's bottom edge, while the lines above are measured down from its top.
const Vec2 kTakePos(0.0, 70.0);
const Vec2 kTakeSize(300.0, 100.0);
const Vec2 kLineSize(500.0, 80.0);
constexpr double kPip = 56.0;
constexpr double kCoinSize = 64.0;
// Where the balance sits (the menu's top right), in canvas units from the centre.
const Vec2 kBalanceFallback(230.0, 590.0);

// Canvas units of a rect's centre, from the canvas centre.
Vec2 centreOf(engine::GameObject& o, const Vec2& canvasSize) {
    const engine::Vec4 r = engine::RectTransform::objectRect(o, canvasSize);
    // The rect holds a corner in x, y and a size in z, w. On a 720 by 1280 canvas, a rect at (560,
    // 1200) sized 100 by 40 has its centre at (610, 1220), which gives (250, 580) from the middle.
    return Vec2(r.x + r.z / 2.0 - canvasSize.x / 2.0, r.y + r.w / 2.0 - canvasSize.y / 2.0);
}

} // namespace

std::string GiftCard::dayText(int32_t day) { return "DAY " + std::to_string(day); }
std::string GiftCard::amountText(int32_t coins) { return "+ " + menuui::thousands(coins); }
std::string GiftCard::streakText(int32_t streak) {
    return streak == 1 ? std::string("1 day in a row") : std::to_string(streak) + " days in a row";
}
std::string GiftCard::collectedText(int32_t day) { return "DAY " + std::to_string(day) + " collected: next gift tomorrow!"; }

void GiftCard::paid(int32_t day, int32_t coins, int32_t streak) {
    // Only stores the values; the card is built later, in onStart.
    paid_ = true;
    day_ = day;
    coins_ = coins;
    streak_ = streak;
}

void GiftCard::onStart() {
    // The gift has had its first frame (it starts before this card).
    if (!paid_) {
        // Nothing paid this time: the banner says so rather than showing the amount again.
        const int32_t n = keys::getInt(keys::DaysCount);
        // A count of zero with a saved gift date is read as day 5, the cycle having started over.
        // Zero without a date gives 0, and the banner is left alone.
        const int32_t last = n == 0 ? (keys::has(keys::LastGiftDateTime) ? 5 : 0) : n;
        // The no-internet message is kept, since it tells why nothing was paid.
        if (giftText && last >= 1 && giftText->text != DailyGift::kNoInternet) giftText->text = collectedText(last);
        return;
    }
    if (!showCard || !canvas) return;
    balanceTo_ = keys::getInt(keys::Coins);
    // The saved balance is taken to include the gift already. With 1700 saved and a gift of 500,
    // the label starts at 1200.
    balanceFrom_ = std::max(0, balanceTo_ - coins_);
    if (menu) {
        // The hold lasts until the last coin has landed, so any new way of closing the card must
        // release it too.
        menu->holdBalance = true;
        if (menu->coins) menu->coins->text = std::to_string(balanceFrom_);
    }
    build();
}

void GiftCard::build() {
    engine::Engine& e = engine();
    card_ = menuui::modal(e, canvas, "GiftCard");
    engine::GameObject* plate = menuui::plate(e, card_, "GiftCardPlate", MenuSkin::Wood, Vec2(0.5), Vec2(0.0), kCardSize);
    menuui::label(e, plate, "GiftCardTitle", "DAILY GIFT", 40.0, menuInk::cream, Vec2(0.5, 1.0), kTitlePos, kLineSize);
    menuui::label(e, plate, "GiftCardDay", dayText(day_), 64.0, menuInk::gold, Vec2(0.5, 1.0), kDayPos, kLineSize);
    menuui::picture(e, plate, "GiftCardCoin", menuCoinPicture(), Vec2(0.5, 1.0), kAmountPos + Vec2(-190.0, 0.0), Vec2(80.0, 80.0));
    menuui::label(e, plate, "GiftCardAmount", amountText(coins_), 76.0, menuInk::gold, Vec2(0.5, 1.0), kAmountPos + Vec2(30.0, 0.0),
                  kLineSize);
    menuui::label(e, plate, "GiftCardStreak", streakText(streak_), 34.0, menuInk::cream, Vec2(0.5, 1.0), kStreakPos, kLineSize);
    // The five days of the cycle, those reached in gold.
    for (int k = 0; k < 5; ++k) {
        // The pips stand 74 units apart around the middle one, from -148 to 148. On day 3 the
        // first three are filled.
        engine::GameObject* pip = menuui::plate(e, plate, "GiftCardPip" + std::to_string(k + 1), k < day_ ? MenuSkin::Fill : MenuSkin::Inset,
                                                Vec2(0.5, 1.0), kPipsPos + Vec2((k - 2) * (kPip + 18.0), 0.0), Vec2(kPip, kPip));
        menuui::label(e, pip, "Day", std::to_string(k + 1), 28.0, k < day_ ? menuInk::dark : menuInk::cream);
    }
    menuui::button(e, plate, "GiftTakeButton", MenuSkin::Turquoise, "TAKE", 48.0, Vec2(0.5, 0.0), kTakePos, kTakeSize, [this] { take(); });
    card_->setActive(true);
}

bool GiftCard::cardShown() const { return card_ && card_->activeSelf(); }

void GiftCard::take() {
    // A second press finds the card hidden and stops here, so one gift cannot start two bursts.
    if (!cardShown()) return;
    const auto* c = canvas->getComponent<engine::Canvas>();
    const Vec2 canvasSize = c ? c->canvasSize(input().screenWidth(), input().screenHeight()) : Vec2(720.0, 1280.0);
    if (engine::GameObject* coin = card_->findChild("GiftCardPlate/GiftCardCoin")) from_ = centreOf(*coin, canvasSize);
    to_ = menu && menu->coins ? centreOf(menu->coins->gameObject(), canvasSize) : kBalanceFallback;
    card_->setActive(false);
    UiSounds::play(engine(), sound::gift);
    for (int k = 0; k < burstCoins; ++k) {
        // The coins hang on the canvas and not on the card, which has just been switched off and
        // would hide its children.
        engine::GameObject* c = menuui::rect(engine(), canvas, "GiftBurstCoin", Vec2(0.5), from_, Vec2(kCoinSize, kCoinSize));
        auto* image = c->addComponent<engine::Image>();
        image->sprite.texture = menuCoinPicture();
        // Keeps the flying coins from catching presses meant for the menu below.
        image->raycastTarget = false;
        burst_.push_back(c);
    }
    burstAge_ = 0.0;
}

void GiftCard::onUpdate() {
    if (burstAge_ < 0.0) return;
    burstAge_ += time().deltaTime;
    int landed = 0;
    for (size_t k = 0; k < burst_.size(); ++k) {
        // Each coin's progress runs from 0 to 1, starting 0.04 seconds after the one before. The
        // first lands at 0.9 seconds and the last of the 14 at 1.42.
        const double u = std::clamp((burstAge_ - burstStagger * double(k)) / burstSeconds, 0.0, 1.0);
        if (u >= 1.0) ++landed;
        // Out in a fan, then in to the balance.
        const double angle = 6.2831853 * double(k) / double(burst_.size());
        // The sideways push is zero at the start and again from about u = 0.71, so the coins meet
        // on the balance. At u = 0.25 it is about 80 units.
        const double fan = std::sin(3.14159265 * std::min(1.0, u * 1.4)) * 120.0 * (1.0 - u);
        const double ease = u * u * (3.0 - 2.0 * u);
        const Vec2 at = from_ + (to_ - from_) * ease + Vec2(std::cos(angle), std::sin(angle)) * fan;
        if (auto* rect = burst_[k]->getComponent<engine::RectTransform>()) rect->anchoredPosition = at;
        // Landed coins are hidden but stay in the list, because the angles, the balance step and
        // the end test all rely on its size staying the same.
        burst_[k]->setActive(u < 1.0);
    }
    // The balance counts up as the coins land.
    if (menu && menu->coins)
        menu->coins->text = std::to_string(balanceFrom_ + int32_t(std::lround(double(balanceTo_ - balanceFrom_) * landed / double(burst_.size()))));
    if (landed == int(burst_.size())) {
        for (engine::GameObject* c : burst_) engine().destroy(c);
        burst_.clear();
        // Back to idle, so the next frame returns early and does not divide by the size of the
        // emptied list.
        burstAge_ = -1.0;
        if (menu) menu->holdBalance = false;
    }
}

} // namespace game
