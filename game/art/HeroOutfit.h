#pragma once
// The eleven outfit pieces of a hero rig (the shop's and the outfit's references), each on
// its attachment point of the rig's driving skeleton (HeroRig.h). A new rig wears the first
// hero's outfit: the first cap shown, every other piece hidden.
#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace game {

// Object names of the pieces.
namespace heroPiece {
inline constexpr const char* capChar3 = "CapChar3"; // the first cap, widened for the third hero's curls
inline constexpr const char* bear = "Beard";
inline constexpr const char* ocular = "Sunglasses";
inline constexpr const char* ak47 = "GoldRifle";
inline constexpr const char* clock = "GoldClock";
inline constexpr const char* maskAnonim = "Mask";
// "Cap1".."Cap4", "Knife1".."Knife5", "Jacket1".."Jacket2", "Belt1".."Belt3" (index + 1).
std::string cap(int index);
std::string knife(int index);
std::string jacket(int index);
std::string belt(int index);
} // namespace heroPiece

// The rig's eleven references, as the shop and the outfit component take them.
struct HeroOutfit {
    std::vector<engine::GameObject*> characters; // the four hero models
    std::vector<engine::GameObject*> caps;       // four caps
    engine::GameObject* capChar3 = nullptr;
    std::vector<engine::GameObject*> knifes; // five knives
    std::vector<engine::GameObject*> jacket; // two jackets
    engine::GameObject* bear = nullptr;
    std::vector<engine::GameObject*> belt; // three belts
    engine::GameObject* ocular = nullptr;
    engine::GameObject* ak47 = nullptr;
    engine::GameObject* clock = nullptr;
    engine::GameObject* MaskAnonim = nullptr;
    // True when every reference was found.
    bool complete() const;
};

// Builds the pieces on the attachment points of a rig made by buildHeroRig(withOutfit = false).
void buildHeroOutfit(engine::Engine& engine, engine::GameObject* rig);
// Finds the references of a rig (null entries for what is missing).
HeroOutfit findHeroOutfit(engine::GameObject* rig);

} // namespace game
