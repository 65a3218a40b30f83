#pragma once
// The run's sound manager: plays the background music in a loop and the named sound effects,
// following the player's sound setting and falling silent while the hero is dead.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/services/SoundGroup.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

class AudiosManager : public engine::Component {
public:
    // The manager the rest of the game calls; null while none has started (or after it is gone).
    static inline AudiosManager* instance = nullptr;

    // The music, played in a loop at half volume (set in the scene). The player's music and
    // effects volumes scale the music and every effect.
    engine::AudioClipPtr backgroundClip;
    // Where the music comes from when it is still being made as the scene starts: asked once,
    // when the music begins (so the first frame need not wait for it). Unused when
    // backgroundClip is set.
    std::function<engine::AudioClipPtr()> backgroundClipSource;
    // The named sound effects (filled in the scene).
    std::vector<SoundGroup> musicClips;
    // The run's music falls silent while the hero is dead and comes back with a revive. The
    // menu's music does not follow the hero (who may still count as dead after a game over).
    bool followHero = true;

    // Plays the named sound once at the main camera, unless the music is muted. An unknown
    // name plays nothing (warned once per name); before the music exists the call is dropped.
    void PlayingSound(const std::string& name);

    // A coin's chime: "Coin", or a step higher ("Coin+1" ...) for each coin taken within
    // coinStepSeconds of the one before, so that a line of coins climbs.
    void PlayingCoin();
    static constexpr double coinStepSeconds = 0.35;
    // Starts (on) or stops a looping effect by name (the magnet's hum, the carpet's wind). A
    // loop is heard only while effects are (the music unmuted) and the run is not paused.
    void setLoop(const std::string& name, bool on);
    // The loop's source while it runs, else null (for tests).
    engine::AudioSource* loopSource(const std::string& name) const;

    // The music source once made, else null (for tests and the scene dump).
    engine::AudioSource* musicSource() const;

    void onStart() override;
    void onUpdate() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AudiosManager"; }

private:
    // Index of the first group named exactly so; the list's length when none is.
    int32_t FindSound(const std::string& name) const;
    // Waits 0.1 s, then makes "Audio Background" with its looping music source.
    engine::Routine background();
    // True when the sound setting is on ("Mute" absent or not 0).
    static bool soundSettingOn();

    engine::GameObject* go = nullptr;
    engine::AudioSource* sourcebg = nullptr;
    uint64_t goId_ = 0;
    std::set<std::string> warnedNames_;
    double lastCoinTime_ = -1e9;
    int coinStep_ = 0;
    struct Loop {
        std::string name;
        uint64_t objectId = 0;
        engine::AudioSource* source = nullptr;
    };
    std::vector<Loop> loops_;
    engine::AudioSource* liveLoop(const Loop& loop) const;
};

} // namespace game
