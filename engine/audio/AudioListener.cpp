#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::onEnabled() { engine().system<AudioSystem>().listenerOn(this); }

void AudioListener::onDisabled() {
    if (AudioSystem* system = engine().findSystem<AudioSystem>()) system->listenerOff(this);
}

void AudioListener::onDestroyed() {
    // Normally already off (removal disables first); this keeps the list clean regardless.
    if (AudioSystem* system = engine().findSystem<AudioSystem>()) system->listenerOff(this);
}

} // namespace engine
