#pragma once
// How a person's swipes differ from the bot's: each swipe comes a little after the moment the
// bot chose, now and then much later or in the wrong direction, and after a wrong swipe the
// player needs a reaction time before the next one. The bot still decides what to do; this
// decides when and how the finger actually moves.
#include "game/run/SwipeDirection.h"

#include <cstdint>
#include <functional>
#include <random>

namespace game {

class HumanMisreads {
public:
    // What the finger does with one swipe the bot asked for.
    struct Read {
        SwipeDirection direction = SwipeDirection::Null;
        double delay = 0.0; // seconds after the bot's moment
        bool late = false;
        bool wrong = false;
    };

    // Seconds a person needs to see something and act on it.
    double reaction = 0.3;
    // Every swipe comes up to this much after the intended moment.
    double jitter = 0.05;
    // Chance that a swipe comes late, and how much later (seconds, uniform).
    double lateChance = 0.03;
    double lateMin = 0.15, lateMax = 0.35;
    // Chance that a swipe goes the wrong way (left for right, up for down and back).
    double wrongChance = 0.02;
    // Where in the time that still works a person times a jump or roll: early, as soon as the
    // need is plain (0 the first moment, 0.5 the middle, where the perfect bot aims), which
    // leaves a late swipe inside the window and time to mend a wrong one.
    double aimShare = 0.2;

    // Draws from the seeded generator.
    explicit HumanMisreads(uint64_t seed);
    // Draws from `uniform` (numbers in [0, 1)): lets tests force every branch.
    explicit HumanMisreads(std::function<double()> uniform);

    // From now on draws from `uniform` instead.
    void drawFrom(std::function<double()> uniform) { uniform_ = std::move(uniform); }

    // The finger's version of the swipe the bot wants at time `now` (seconds).
    Read read(SwipeDirection wanted, double now);

    // The last swipe asked for: what the bot wanted, when, and what the finger does.
    struct Asked {
        SwipeDirection wanted = SwipeDirection::Null;
        double at = 0.0;
        Read read;
    };
    const Asked& lastAsked() const { return last_; }

    // Swipes read so far, and those that came late or went wrong.
    int swipes() const { return swipes_; }
    int lateSwipes() const { return late_; }
    int wrongSwipes() const { return wrong_; }

    // The opposite direction of a swipe.
    static SwipeDirection opposite(SwipeDirection d);

private:
    double draw();
    std::mt19937_64 engine_;
    std::function<double()> uniform_;
    // No swipe before this time: the player is still taking in a wrong one.
    double busyUntil_ = -1e9;
    int swipes_ = 0, late_ = 0, wrong_ = 0;
    Asked last_;
};

} // namespace game
