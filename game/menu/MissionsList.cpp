#include "game/menu/MissionsList.h"


#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

const MissionsList::Mission MissionsList::kMissions[9] = {
    {&keys::mBook, 230, 10000, &keys::mb, " / 230"},     {&keys::mPipe, 300, 15000, &keys::mp, " / 300"},
    {&keys::mEmerald, 350, 25000, &keys::me, " / 350"},  {&keys::mGold, 500, 50000, &keys::mg, " / 500"},
    {&keys::mKalyan, 550, 70000, &keys::mk, " / 550"},   {&keys::mRubin, 650, 100000, &keys::mr, " / 650"},
    {&keys::mUrna, 750, 180000, &keys::mu, " / 750"},    {&keys::mVaza, 800, 250000, &keys::mv, " / 800"},
    {&keys::Coins, 500000, 350000, &keys::cc, ""},
};

namespace {

constexpr const char* kDone = "compleit";
constexpr const char* kBalanceOpen = "none";

// Pays a reward once: the flag is written before the coins.
void payOnce(const MissionsList::Mission& m) {
    if (keys::getInt(*m.paid) != 0) return;
    keys::setInt(*m.paid, 1);
    // A balance near the top of the int range stays at the top instead of wrapping round.
    const int64_t sum = int64_t(keys::getInt(keys::Coins)) + m.reward;
    keys::setInt(keys::Coins, int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    UiSounds::play(sound::missionReward);
}

} // namespace

void MissionsList::onCreated() {
    for (const Mission& m : kMissions)
        if (!keys::has(*m.paid)) keys::setInt(*m.paid, 0);
}

void MissionsList::onStart() {
    int32_t* counts[8] = {&bc, &pc, &ec, &gc, &kc, &rc, &uc, &vc};
    engine::Text* labels[8] = {book, pipe, emerald, gold, kalyan, rubine, urna, vaze};
    for (int i = 0; i < 8; ++i) *counts[i] = keys::getInt(*kMissions[i].counter);
    for (int i = 0; i < 8; ++i) {
        const Mission& m = kMissions[i];
        if (*counts[i] >= m.target) {
            labels[i]->text = kDone;
            payOnce(m);
        } else {
            labels[i]->text = std::to_string(keys::getInt(*m.counter)) + m.targetText;
        }
    }
    // The balance mission comes last, so that the treasure rewards just paid count towards it.
    const Mission& balance = kMissions[8];
    if (keys::getInt(keys::Coins) >= balance.target) {
        coincollect->text = kDone;
        payOnce(balance);
    } else {
        coincollect->text = kBalanceOpen;
    }
}

} // namespace game
