#pragma once
// The run's sound effects, synthesized: "Swipe" (a whoosh), "Hit" (a thud), "Coin" (a bright
// two-note chime) and "Power" (a rising arpeggio). Each is made once on first use and shared.
#include "engine/audio/AudioClip.h"
#include "game/services/SoundGroup.h"

#include <vector>

namespace game {

class Sounds {
public:
    // Filtered noise swept up and back down, about 0.25 s.
    static engine::AudioClipPtr swipe();
    // A sine falling from 240 Hz to 60 Hz under a short noise burst, about 0.4 s.
    static engine::AudioClipPtr hit();
    // Two bell-like notes a fourth apart (B5, E6), about 0.5 s.
    static engine::AudioClipPtr coin();
    // D, F sharp, A, D rising in quick steps with a soft square tone, about 0.7 s.
    static engine::AudioClipPtr power();

    // Fresh renders (not shared), for tests and benchmarks.
    static engine::AudioClipPtr makeSwipe();
    static engine::AudioClipPtr makeHit();
    static engine::AudioClipPtr makeCoin();
    static engine::AudioClipPtr makePower();
};

// The sound manager's list for a scene: the four named effects at the default volume.
std::vector<SoundGroup> makeRunSounds();
// Starts making that list on a worker thread (while the window opens), so that the first
// scene does not wait for the synthesis; makeRunSounds then waits for it if it must.
void prepareRunSoundsInBackground();

} // namespace game
