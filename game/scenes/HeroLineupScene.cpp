#include "game/scenes/HeroLineupScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroClips.h"
#include "game/art/HeroOutfit.h"
#include "game/art/HeroRig.h"
#include "game/art/Palette.h"
#include "game/menu/HeroOutfitRows.h"

#include <string>

namespace game {
namespace {

// ---- The values of the line-up, in one place.
// One shallow arc of four, the first hero at the left of the picture, the outer two a step
// back, so that every hero shows whole.
const engine::Vec3 kPlaces[4] = {{-2.85, 0.0, 0.6}, {-0.95, 0.0, 0.0}, {0.95, 0.0, 0.0}, {2.85, 0.0, 0.6}};
const engine::Vec3 kCameraPosition(0.0, 4.6, -12.5);
const engine::Vec3 kCameraEuler(11.0, 0.0, 0.0);
constexpr double kCameraFieldOfView = 56.0;
const engine::Vec4f kFloor = palette::sandstone;

// Dresses rig `hero`: its row, cap `hero`, knife `hero` + 1 and every other item (the fourth
// hero without the sunglasses), the first cap widened for the third hero.
void dress(const HeroOutfit& o, int hero) {
    HeroOutfit rig = o;
    showHeroRow(HeroRowPieces{rig.characters, rig.bear, rig.jacket, rig.belt, rig.MaskAnonim, rig.ocular}, hero);
    for (size_t i = 0; i < rig.caps.size(); ++i) rig.caps[i]->setActive(static_cast<int>(i) == hero);
    rig.capChar3->setActive(false);
    for (size_t i = 0; i < rig.knifes.size(); ++i) rig.knifes[i]->setActive(static_cast<int>(i) == hero + 1);
    rig.clock->setActive(true);
    rig.ak47->setActive(true);
    rig.ocular->setActive(hero != 3);
}

} // namespace

void buildHeroLineupScene(engine::Engine& engine, const GameSettings& settings) {
    (void)settings;
    engine::GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->fieldOfView = kCameraFieldOfView;
    cam->transform().setPosition(kCameraPosition);
    cam->transform().setEulerAngles(kCameraEuler);
    engine.createObject("Environment")->addComponent<engine::Environment>()->fog = false;

    engine::GameObject* floor = engine.createObject("Floor");
    floor->addComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::MeshBuilder::plane(40.0f, 40.0f, kFloor)), heroMaterial());

    for (int i = 0; i < 4; ++i) {
        engine::GameObject* rig = buildHeroRig(engine, heroLooks(), "Lineup" + std::to_string(i + 1));
        rig->transform().setPosition(kPlaces[i]);
        rig->transform().setEulerAngles(engine::Vec3(0.0, 180.0, 0.0));
        dress(findHeroOutfit(rig), i);
        addHeroAnimation(rig, heroClip::idle);
    }
}

} // namespace game
