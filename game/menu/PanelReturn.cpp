/*
 * Two per-frame watchers of menu panels: one spots a closing screen by comparing active flags with
 * the last frame's, the other polls its cover.
 */
#include "game/menu/PanelReturn.h"

#include "engine/core/GameObject.h"

namespace game {

void PanelReturn::onUpdate() {
    wasShown_.resize(screens.size(), false);
    bool closed = false;
    for (size_t i = 0; i < screens.size(); ++i) {
        const bool shown = screens[i] && screens[i]->activeSelf();
        if (wasShown_[i] && !shown) closed = true;
        wasShown_[i] = shown;
    }
    if (!closed || !home) return;
    // wasShown_ is already updated, so a close met by a blocker is not seen again next frame.
    for (engine::GameObject* b : blockers)
        if (b && b->activeSelf()) return;
    home->setActive(true);
}

void PanelMakeWay::onUpdate() {
    if (!cover || !cover->activeSelf()) return;
    for (engine::GameObject* s : screens)
        if (s && s->activeSelf()) s->setActive(false);
}

} // namespace game
