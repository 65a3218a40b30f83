#pragma once
// The menu's music: a calm 8-bar loop in maqam Hijaz on D at 84 beats a minute — a plucked
// oud playing slow broken chords over a soft drone, with a frame drum (bendir) on the strong
// beats. Rendered with its tails wrapped around the loop point, so it loops without a click.
#include "engine/audio/AudioClip.h"

namespace game {

class MenuMusic {
public:
    // Length of the loop in bars of 4/4 and its tempo.
    static constexpr int bars = 8;
    static constexpr double beatsPerMinute = 84.0;
    // Seconds in one loop.
    static double loopSeconds() { return bars * 4 * 60.0 / beatsPerMinute; }

    // Starts making the loop on a thread of its own (once), so that it is ready when the menu
    // opens.
    static void prepareInBackground();
    // The loop, made once and shared (waits for the background render if one is under way).
    static engine::AudioClipPtr loop();
    // A fresh render (not shared), for tests.
    static engine::AudioClipPtr make();
};

} // namespace game
