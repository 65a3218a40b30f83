#pragma once
// The sounds that answer the player's actions beyond the four basic effects: the hero's own
// moves (jump, roll, lane change, landing, a bump against the street's edge), a coin line's
// climbing chimes, the power-ups (running-out warning, magnet hum, carpet take-off and wind,
// shield end), the new best, the revive, and the interface's taps, purchases, refusals, gift,
// mission reward, game over and countdown ticks. All synthesized; each made once on first use.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace game {

// Names of the sounds (the clip carries the same name).
namespace sound {
// The run's effects (through the sound manager, silenced by a death until a revive).
inline constexpr const char* jump = "Jump";
inline constexpr const char* roll = "Roll";
inline constexpr const char* lane = "Lane";
inline constexpr const char* land = "Land";
inline constexpr const char* bump = "Bump";
inline constexpr const char* powerEnding = "PowerEnding";
inline constexpr const char* magnetHum = "MagnetHum"; // a loop
inline constexpr const char* carpetTakeOff = "CarpetUp";
inline constexpr const char* wind = "Wind"; // a loop
inline constexpr const char* shieldEnd = "ShieldEnd";
inline constexpr const char* newBest = "NewBest";
inline constexpr const char* revive = "Revive";
// The interface's sounds (follow the sound setting and the effects volume, not the death).
inline constexpr const char* tap = "Tap";
inline constexpr const char* buy = "Buy";
inline constexpr const char* select = "Select";
inline constexpr const char* cannotAfford = "NoMoney";
inline constexpr const char* gift = "Gift";
inline constexpr const char* missionReward = "Reward";
inline constexpr const char* gameOver = "GameOver";
inline constexpr const char* tick = "Tick";
inline constexpr const char* go = "Go";
} // namespace sound

// Coins taken in quick succession climb: step 0 is the plain "Coin", steps 1 to coinSteps - 1
// are "Coin+1" ... each a whole tone higher.
inline constexpr int coinSteps = 8;
std::string coinStepName(int step);

// The clip of a sound by name (made on first use and kept); null for a name not listed above.
engine::AudioClipPtr eventSound(const std::string& name);
// A fresh render (not shared), for tests.
engine::AudioClipPtr makeEventSound(const std::string& name);
// Every name eventSound knows, the coin steps included.
const std::vector<std::string>& eventSoundNames();

} // namespace game
