/*
 * Applies a fixed table of visibility flags to a hero rig, so that switching heroes also undoes
 * the pieces of the previous one.
 */
#include "game/menu/HeroOutfitRows.h"

#include "engine/core/GameObject.h"

namespace game {
namespace {

// One row of the table: 1 shown, 0 hidden, -1 left as it is.
struct Row {
    int bear, jacket0, jacket1, belt0, belt1, belt2, mask, ocular;
};

constexpr Row kRows[4] = {
    {0, 0, 0, 0, 0, 0, 0, -1}, // Kelso
    {1, 0, 1, 1, 0, 0, 0, -1}, // Benu
    {0, 0, 0, 0, 1, 0, 0, -1}, // Tovo
    {0, 1, 0, 0, 0, 1, 1, 0},  // Darvik
};

void set(engine::GameObject* o, int v) {
    // A negative value returns without touching the pointer, so only a row that sets a piece needs
    // that piece to exist.
    if (v >= 0) o->setActive(v == 1);
}

} // namespace

void showHeroRow(const HeroRowPieces& rig, int hero) {
    // Must come before the table lookup, which has just four rows.
    if (hero < 0 || hero > 3) hero = 0;
    for (size_t i = 0; i < rig.characters.size(); ++i) rig.characters[i]->setActive(static_cast<int>(i) == hero);
    const Row& r = kRows[hero];
    set(rig.bear, r.bear);
    set(rig.jacket[0], r.jacket0);
    set(rig.jacket[1], r.jacket1);
    set(rig.belt[0], r.belt0);
    set(rig.belt[1], r.belt1);
    set(rig.belt[2], r.belt2);
    set(rig.MaskAnonim, r.mask);
    set(rig.ocular, r.ocular);
}

int heroForPlayer(int player) { return (player >= 2 && player <= 4) ? player - 1 : 0; }

} // namespace game
