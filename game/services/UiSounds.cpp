#include "game/services/UiSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/art/EventSounds.h"
#include "game/services/PlayerSettings.h"
#include "game/services/SavedKeys.h"

namespace game {

void UiSounds::play(engine::Engine& engine, const std::string& name) {
    // Only a stored 0 turns sound off; absent means on.
    if (keys::has(keys::Mute) && keys::getInt(keys::Mute) == 0) return;
    const engine::AudioClipPtr clip = eventSound(name);
    if (!clip) return;
    engine::Camera* camera = engine::Camera::main(engine);
    const engine::Vec3 at = camera ? camera->transform().position() : engine::Vec3(0.0);
    // The interface's group: heard on the pause panel too, where the run's sounds are silenced.
    engine::AudioSource::playClipAtPoint(engine, clip, at, volume * PlayerSettings::effectsVolume(),
                                         engine::AudioGroup::Interface);
}

void UiSounds::play(const std::string& name) {
    if (engine::Engine::hasCurrent()) play(engine::Engine::current(), name);
}

void UiSounds::installButtonTaps() {
    engine::Button::onAnyPress = [](engine::Button&) { play(sound::tap); };
}

} // namespace game
