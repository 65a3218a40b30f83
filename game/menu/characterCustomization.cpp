/*
 * Turns the saved hero, cap, knife and item flags into active or hidden pieces of the rig. Each
 * pass reads the keys again, so a repeat picks up what the shop has saved since.
 */
#include "game/menu/characterCustomization.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/art/HeroOutfit.h"
#include "game/menu/HeroOutfitRows.h"
#include "game/services/SavedKeys.h"

namespace game {

void characterCustomization::setRig(const HeroOutfit& rig) {
    takeOutfitReferences(*this, rig);
}

void characterCustomization::onStart() { Customize(); }

void characterCustomization::onUpdate() {
    if (input().backHeld()) Customize();
}

void characterCustomization::Customize() {
    const int player = keys::getInt(keys::Player);
    // The hero row sets the beard, jackets, belts and mask; the sunglasses are set below.
    showHeroRow(HeroRowPieces{characters, bear, jacket, belt, MaskAnonim, ocular}, heroForPlayer(player));

    int cap = keys::getInt(keys::Helmet);
    // Saved caps count from 1, so 2 means caps[1]. A value outside 1 to 4, such as 0, falls back
    // to the first cap.
    if (cap < 1 || cap > 4) cap = 1;
    if (cap == 1 && player == 3) {
        for (engine::GameObject* c : caps) c->setActive(false);
        capChar3->setActive(true);
    } else {
        for (size_t i = 0; i < caps.size(); ++i) caps[i]->setActive(static_cast<int>(i) == cap - 1);
        capChar3->setActive(false);
    }

    const int knife = keys::getInt(keys::Whinger);
    // A knife number outside 1 to 5 hides them all, so 0 leaves the hero without a knife.
    for (size_t i = 0; i < knifes.size(); ++i) knifes[i]->setActive(knife >= 1 && knife <= 5 && static_cast<int>(i) == knife - 1);

    clock->setActive(keys::getInt(keys::ClockStart) == 1);
    ak47->setActive(keys::getInt(keys::AkStart) == 1);
    // The fourth hero goes without sunglasses even when the flag was saved while another hero was
    // selected.
    ocular->setActive(keys::getInt(keys::SpectatesStart) == 1 && player != 4);
}

} // namespace game
