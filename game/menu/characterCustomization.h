#pragma once
// Dresses the hero rig it sits on in the saved selection: hero, cap, knife and the other
// items. Once at start and again in every frame the Escape key is held.
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

struct HeroOutfit;

class characterCustomization : public engine::Component {
public:
    // ---- The rig's eleven references (set up in the scene).
    // The four hero models.
    std::vector<engine::GameObject*> characters;
    // The four caps.
    std::vector<engine::GameObject*> caps;
    // The first cap, shaped for the third hero.
    engine::GameObject* capChar3 = nullptr;
    // The five knives.
    std::vector<engine::GameObject*> knifes;
    // The two jackets.
    std::vector<engine::GameObject*> jacket;
    // The second hero's beard.
    engine::GameObject* bear = nullptr;
    // The three belts.
    std::vector<engine::GameObject*> belt;
    // The gold sunglasses.
    engine::GameObject* ocular = nullptr;
    // The gold rifle.
    engine::GameObject* ak47 = nullptr;
    // The gold clock.
    engine::GameObject* clock = nullptr;
    // The fourth hero's mask.
    engine::GameObject* MaskAnonim = nullptr;

    // Takes the eleven references of a rig.
    void setRig(const HeroOutfit& rig);
    // Sets every piece of the rig from the saved selection alone.
    void Customize();

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "characterCustomization"; }
};

} // namespace game
