#pragma once
// Which pieces each of the four heroes wears: showing hero i shows characters[i], hides the
// other heroes and sets the beard, the jackets, the belts, the mask and (for the fourth
// hero) the sunglasses as its row says. Shared by the shop and the outfit in the run.
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The pieces a hero row sets (the references of a hero rig).
struct HeroRowPieces {
    std::vector<engine::GameObject*>& characters;
    engine::GameObject* bear;
    std::vector<engine::GameObject*>& jacket;
    std::vector<engine::GameObject*>& belt;
    engine::GameObject* MaskAnonim;
    engine::GameObject* ocular;
};

// Shows hero `hero` (0..3) and sets its row; other indexes show hero 0.
void showHeroRow(const HeroRowPieces& rig, int hero);

// Copies the eleven outfit references of a rig into the same-named fields of the shop or the
// outfit component (both hold them, each under the names the rig gives them).
template <class Holder, class Rig>
void takeOutfitReferences(Holder& holder, const Rig& rig) {
    holder.characters = rig.characters;
    holder.caps = rig.caps;
    holder.capChar3 = rig.capChar3;
    holder.knifes = rig.knifes;
    holder.jacket = rig.jacket;
    holder.bear = rig.bear;
    holder.belt = rig.belt;
    holder.ocular = rig.ocular;
    holder.ak47 = rig.ak47;
    holder.clock = rig.clock;
    holder.MaskAnonim = rig.MaskAnonim;
}

// The hero index worn for a saved "Player" value: 2, 3, 4 give 1, 2, 3; anything else 0.
int heroForPlayer(int player);

} // namespace game
