#pragma once
// What the runs of this program came to, for the headless summary: runs started, revives by
// lamp and by video, game overs (the first game-over step of a death) and deaths.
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
    // Puts every count back to its start (tests).
    static void reset() {
        runs = revivesByLamp = revivesByVideo = gameOvers = deaths = 0;
        firstDeathTime = -1.0;
        runStartTime = longestRun = 0.0;
    }
};

} // namespace game
