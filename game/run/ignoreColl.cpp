/*
 * Hides "Blocks" obstacles on every contact step, not just on entry, so one already inside when
 * SaveMe rises is caught too.
 */
#include "game/run/ignoreColl.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/run/GameControll.h"

namespace game {

void ignoreColl::onTriggerStay(engine::Collider& other) {
    engine::GameObject& obstacle = other.gameObject();
    if (obstacle.compareTag("Blocks") && GameControll::SaveMe && !GameControll::pause) obstacle.setActive(false);
}

} // namespace game
