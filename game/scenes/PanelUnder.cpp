/*
 * Each late update hides the parts while a non-null cover is itself active, and shows them again
 * otherwise.
 */
#include "game/scenes/PanelUnder.h"

#include "engine/core/GameObject.h"

namespace game {

void PanelUnder::onLateUpdate() {
    bool covered = false;
    for (engine::GameObject* c : covers) covered = covered || (c && c->activeSelf());
    for (engine::GameObject* p : parts)
        if (p && p->activeSelf() == covered) p->setActive(!covered);
}

} // namespace game
