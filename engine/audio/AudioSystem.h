#pragma once
// The audio of one engine: knows its sources and live listeners, silences the world's voices
// while no listener is live (the interface's play on) and every voice while held, pushes source changes and advances the backend once a frame (at the
// animation point, after every per-frame step and routine). Engine::system<AudioSystem>().
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Distance from the listener within which a one-shot plays at its full volume.
    static constexpr double fullVolumeDistance = 10.0;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Registers a source (done by the source when it is created).
    void addSource(AudioSource* source);
    // Forgets a source (done by the source when it is destroyed).
    void removeSource(AudioSource* source);
    // A listener became live / stopped being live.
    void listenerOn(AudioListener* listener);
    void listenerOff(AudioListener* listener);
    // True while some listener is live.
    bool hearing() const { return !listeners_.empty(); }
    // The first live listener's world position (the origin when there is none).
    Vec3 listenerPosition() const;
    // Volume factor of a sound at a world point: 1 near the listener, falling with distance.
    double attenuation(const Vec3& position) const;
    // Silences everything while held (a full-screen advertisement is up), whatever the listeners.
    void setHeld(bool held);
    bool held() const { return held_; }
    // Logs, once per engine, that a sound started while nothing can hear it.
    void noteStartedWhileDeaf();

    void animate(double delta) override;

private:
    void applyMaster();

    Engine& engine_;
    std::vector<AudioSource*> sources_;     // null = removed during a pass
    std::vector<AudioListener*> listeners_; // live ones, in the order they became live
    bool syncing_ = false;
    bool warnedDeaf_ = false;
    bool held_ = false;
};

} // namespace engine
