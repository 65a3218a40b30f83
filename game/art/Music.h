#pragma once
// The background music: a 32-second loop in maqam Hijaz on D (D Eb F# G A Bb C D) at 120 beats
// a minute — an oud-like plucked melody with tremolo on its long notes, a ney-like breathy
// tone, a plucked bass, and a darbuka playing maqsum (doum tek . tek doum . tek .) with riq
// jingles. Rendered with its tails wrapped around the loop point, so it loops without a click.
#include "engine/audio/AudioClip.h"

namespace game {

class Music {
public:
    // Length of the loop in bars of 4/4 and its tempo.
    static constexpr int bars = 16;
    static constexpr double beatsPerMinute = 120.0;
    // Seconds in one loop.
    static double loopSeconds() { return bars * 4 * 60.0 / beatsPerMinute; }

    // Starts making the loop on a thread of its own, so that it is ready by the time the
    // first scene wants it (the window and the street are made meanwhile). Once is enough.
    static void prepareInBackground();
    // The loop, made once and shared (waits for the background render if one is under way).
    static engine::AudioClipPtr background();
    // A fresh render (not shared), for tests and benchmarks.
    static engine::AudioClipPtr make();
};

} // namespace game
