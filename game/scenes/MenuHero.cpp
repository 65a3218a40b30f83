#include "game/scenes/MenuHero.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/art/HeroRig.h"

namespace game {

engine::GameObject* buildMenuHero(engine::Engine& engine) {
    engine::GameObject* hero = buildHeroRig(engine, heroLooks(), "MenuHero", true);
    hero->transform().setEulerAngles(engine::Vec3(0.0, 180.0, 0.0));
    return hero;
}

} // namespace game
