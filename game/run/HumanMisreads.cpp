#include "game/run/HumanMisreads.h"

#include "game/run/RunTally.h"

#include <algorithm>

namespace game {

HumanMisreads::HumanMisreads(uint64_t seed) : engine_(seed) {}

HumanMisreads::HumanMisreads(std::function<double()> uniform) : uniform_(std::move(uniform)) {}

double HumanMisreads::draw() {
    if (uniform_) return std::clamp(uniform_(), 0.0, 0.999999);
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

SwipeDirection HumanMisreads::opposite(SwipeDirection d) {
    switch (d) {
    case SwipeDirection::Left: return SwipeDirection::Right;
    case SwipeDirection::Right: return SwipeDirection::Left;
    case SwipeDirection::Jump: return SwipeDirection::Duck;
    case SwipeDirection::Duck: return SwipeDirection::Jump;
    default: return SwipeDirection::Null;
    }
}

HumanMisreads::Read HumanMisreads::read(SwipeDirection wanted, double now) {
    Read r;
    r.direction = wanted;
    if (wanted == SwipeDirection::Null) return r;
    ++swipes_;
    // The draws come in a fixed order, so that one seed always gives the same player.
    const double timing = draw(), lateDraw = draw(), lateLength = draw(), wrongDraw = draw();
    r.delay = jitter * timing;
    // When a timely swipe would have reached the finger: a late one is the player's own
    // misread from then on, even when the hero meets the obstacle before the finger moves.
    const double onTime = std::max(r.delay, busyUntil_ - now);
    if (lateDraw < lateChance) {
        r.late = true;
        r.delay += lateMin + (lateMax - lateMin) * lateLength;
        ++late_;
    }
    if (wrongDraw < wrongChance) {
        r.wrong = true;
        r.direction = opposite(wanted);
        ++wrong_;
    }
    // Still taking in the last wrong swipe: this one waits for the reaction.
    r.delay = std::max(r.delay, busyUntil_ - now);
    if (r.wrong) busyUntil_ = now + r.delay + reaction;
    // Kept for the run's summary, over every run of the program.
    ++RunTally::humanSwipes;
    RunTally::humanLate += r.late;
    RunTally::humanWrong += r.wrong;
    if (r.late || r.wrong) RunTally::misreadTimes.push_back(now + (r.late ? onTime : r.delay));
    last_ = {wanted, now, r};
    return r;
}

} // namespace game
