#include "game/scenes/MenuHero.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroClips.h"
#include "game/art/HeroOutfit.h"
#include "game/art/HeroRig.h"
#include "game/art/Palette.h"
#include "game/menu/CharRotate.h"
#include "game/menu/KnifeShowcase.h"
#include "game/menu/characterCustomization.h"
#include "game/run/AnimationManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace game {
namespace {

// ---- The values the stand leaves to the scene, in one place.

// The stand hero faces the camera.
const engine::Vec3 kStandFacing(0.0, 180.0, 0.0);
// The round stand under the hero: radius, height and colours (a brass rim round a red rug).
constexpr float kStandRadius = 1.55f;
constexpr float kStandHeight = 0.28f;
const engine::Vec4f kStandStone = palette::srgb(0xd9b98a);
const engine::Vec4f kStandRim = palette::srgb(0xe2a93a);
const engine::Vec4f kStandRug = palette::srgb(0xa8242c);
const engine::Vec4f kStandRugBorder = palette::srgb(0xf2c450);

AnimationSet standSet(const char* clip) { return AnimationSet{findHeroClip(clip), heroClipSpeed(clip)}; }

// A low round plinth with a brass rim and a rug with a star on it; its top at y = 0.
engine::MeshPtr standMesh() {
    auto m = std::make_shared<engine::Mesh>();
    auto at = [](float y) { return glm::translate(glm::mat4(1.0f), engine::Vec3f(0.0f, y, 0.0f)); };
    m->append(engine::MeshBuilder::cylinder(kStandRadius, kStandHeight, 24, kStandStone), at(-kStandHeight));
    m->append(engine::MeshBuilder::torus(kStandRadius, 0.07f, 24, 5, kStandRim), at(-0.02f));
    m->append(engine::MeshBuilder::cylinder(kStandRadius * 0.82f, 0.02f, 24, kStandRugBorder), at(0.0f));
    m->append(engine::MeshBuilder::cylinder(kStandRadius * 0.72f, 0.03f, 24, kStandRug), at(0.0f));
    // An eight-pointed star on the rug: two squares turned by 45 degrees.
    for (float turn : {0.0f, 45.0f}) {
        const glm::mat4 r = glm::rotate(at(0.035f), glm::radians(turn), engine::Vec3f(0, 1, 0));
        m->append(engine::MeshBuilder::box(engine::Vec3f(0.75f, 0.02f, 0.75f), kStandRugBorder), r);
    }
    m->name = "Stand";
    return m;
}

} // namespace

engine::GameObject* buildMenuHero(engine::Engine& engine) {
    engine::GameObject* stand = engine.createObject("Stand");
    stand->addComponent<engine::MeshRenderer>(standMesh(), heroMaterial());

    engine::GameObject* hero = buildHeroRig(engine, heroLooks(), "MenuHero", true);
    hero->transform().setEulerAngles(kStandFacing);
    addHeroAnimation(hero, "");
    auto* animation = hero->addComponent<AnimationManager>();
    animation->isMenu = true;
    animation->idleAnimation = standSet(heroClip::idle);
    animation->idleAnimation2 = standSet(heroClip::idle2);
    animation->selectAnimation = standSet(heroClip::select);
    hero->addComponent<CharRotate>()->Player = &hero->transform();
    // The stand wears the saved outfit outside the shop too (and again when Escape closes it).
    hero->addComponent<characterCustomization>()->setRig(findHeroOutfit(hero));
    // While the knives are browsed, the knife is held up beside the hero to be seen.
    hero->addComponent<KnifeShowcase>()->setRig(findHeroOutfit(hero));
    return hero;
}

} // namespace game
