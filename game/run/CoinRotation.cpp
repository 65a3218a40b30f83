/*
 * Plays the default clip of a coin whose collider enters the trigger; a coin without a player or a
 * default clip is left as it is.
 */
#include "game/run/CoinRotation.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void CoinRotation::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& coin = other.gameObject();
    if (!coin.compareTag("Coin")) return;
    auto* player = coin.getComponent<engine::AnimationPlayer>();
    if (player && !player->defaultClip.empty()) player->play(player->defaultClip);
}

} // namespace game
