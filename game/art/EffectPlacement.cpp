/*
 * Two components that place their object at start and again in each late update, one from the hero
 * and one from the main camera. Positions are worked out afresh each time, so only the time behind
 * the drift adds up.
 */
#include "game/art/EffectPlacement.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace game {

void RideWithHero::onStart() {
    hero_ = engine().findWithTag("Player");
    place();
}

void RideWithHero::onLateUpdate() {
    elapsed_ += time().deltaTime;
    place();
}

void RideWithHero::place() {
    if (!hero_) return;
    transform().setPosition(hero_->transform().position() + offset + drift * elapsed_);
}

double PinToView::aspectOf(engine::Engine& engine) {
    const engine::Input& in = engine.input();
    // Without a usable screen size the portrait shape stands in, which also avoids dividing by
    // zero.
    if (in.screenWidth() <= 0 || in.screenHeight() <= 0) return 9.0 / 16.0;
    return double(in.screenWidth()) / double(in.screenHeight());
}

void PinToView::place() {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return;
    const engine::Transform& view = cam->transform();
    // Half the view's height at that depth: 60 degrees at depth 4 gives about 2.31, and in 9:16 a
    // half width of 1.30.
    const double halfH = depth * std::tan(glm::radians(cam->fieldOfView) * 0.5);
    const double halfW = halfH * aspectOf(engine());
    const engine::Quat turn = view.rotation();
    transform().setPosition(view.position() + turn * engine::Vec3(across * halfW, up * halfH, depth));
    transform().setRotation(turn * engine::quatFromEuler(euler));
}

} // namespace game
