#pragma once
// What the runs of this program came to, for the headless summary: runs started, revives by
// lamp and by video, game overs (the first game-over step of a death) and deaths.
#include <vector>

namespace game {

struct RunTally {
    static inline int runs = 0;
    static inline int revivesByLamp = 0;
    static inline int revivesByVideo = 0;
    static inline int gameOvers = 0;
    // Deaths, the game time of the first one (-1: none), when the current run started and the
    // longest time from a run's start to a death, seconds.
    static inline int deaths = 0;
    static inline double firstDeathTime = -1.0;
    static inline double runStartTime = 0.0;
    static inline double longestRun = 0.0;
    // The human-like bot over every run: swipes asked, the late and wrong ones, and the game
    // times at which the misreads began: a wrong swipe when it reached the finger, a late one
    // when a timely swipe would have.
    static inline int humanSwipes = 0;
    static inline int humanLate = 0;
    static inline int humanWrong = 0;
    static inline std::vector<double> misreadTimes;
    // Puts every count back to its start (tests).
    static void reset() {
        runs = revivesByLamp = revivesByVideo = gameOvers = deaths = 0;
        firstDeathTime = -1.0;
        runStartTime = longestRun = 0.0;
        humanSwipes = humanLate = humanWrong = 0;
        misreadTimes.clear();
    }
    // Seconds from the last misread to game time `at`, or a negative number when none came.
    static double sinceLastMisread(double at) {
        double best = -1.0;
        for (double t : misreadTimes)
            if (t <= at && (best < 0.0 || at - t < best)) best = at - t;
        return best;
    }
};

} // namespace game
