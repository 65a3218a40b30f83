/*
 * Moves the run's view after the hero in two stages: onStart finds the target and lens and snaps
 * into place, then onLateUpdate eases x, y and pitch from the stored posCamera and angleCam. The
 * near plane is fitted before the pause and target checks, so a death or a resized window shows
 * even in a paused run.
 */
#include "game/run/CameraPos.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

void CameraPos::onStart() {
    engine().time().vSyncCount = 0;
    target = engine().findWithTag("Player");
    cam = gameObject().getComponent<engine::Camera>();
    nearDistance = kNear;
    fitNearPlane();
    placeBehindTarget();
}

void CameraPos::placeBehindTarget() {
    if (!target) return;
    const engine::Vec3 hero = target->transform().position();
    posCamera = engine::Vec3(hero.x, hero.y + startPos.y, hero.z + startPos.z);
    transform().setPosition(posCamera);
    angleCam = engine::Vec3f(angle, 0.0f, 0.0f);
    transform().setEulerAngles(engine::Vec3(angleCam));
}

// Compared every frame, so a changed FPSLimit takes effect during the run.
void CameraPos::onUpdate() {
    engine::Time& t = engine().time();
    if (FPSLimit != t.targetFrameRate) t.targetFrameRate = FPSLimit;
}

// At 16:9 the factor is 0.5625 / 1.778 = 0.316, which turns a near distance of 3.0 into about
// 0.95.
double CameraPos::nearScale(double aspect) { return aspect > kPortraitAspect ? kPortraitAspect / aspect : 1.0; }

void CameraPos::fitNearPlane() {
    if (!cam) return;
    const engine::Input& in = engine().input();
    // A window without a size counts as portrait, which avoids a division by zero.
    const double aspect = in.screenWidth() > 0 && in.screenHeight() > 0 ? double(in.screenWidth()) / in.screenHeight() : kPortraitAspect;
    cam->nearClipPlane = nearDistance * nearScale(aspect);
}

void CameraPos::onLateUpdate() {
    if (Controller::kd != 2 && Controller::iDie) nearDistance = kDeathNear;
    fitNearPlane();
    if (GameControll::pause) return;
    if (!target) return;
    const double dt = time().deltaTime;
    const engine::Vec3 hero = target->transform().position();
    // At 60 frames per second this closes 0.083 of the gap per frame; the clamp stops a frame
    // longer than 0.2 s from overshooting.
    const double t5 = std::clamp(5.0 * dt, 0.0, 1.0);
    posCamera.x = posCamera.x + (hero.x - posCamera.x) * t5;
    posCamera.y = posCamera.y + (hero.y + startPos.y - posCamera.y) * t5;
    posCamera.z = hero.z + startPos.z;
    transform().setPosition(posCamera);

    const float t1 = static_cast<float>(std::clamp(dt, 0.0, 1.0));
    const engine::Vec3f current(transform().eulerAngles());
    angleCam.x = angle;
    angleCam.y = angleCam.y + (0.0f - angleCam.y) * t1;
    angleCam.z = current.z;
    // Blended as plain numbers: an angle read near 360 turns the long way round.
    const engine::Vec3f next = current + (angleCam - current) * t1;
    transform().setEulerAngles(engine::Vec3(next));
}

void CameraPos::describe(nlohmann::json& out) const {
    out["posCamera"] = {posCamera.x, posCamera.y, posCamera.z};
    out["angleCam"] = {angleCam.x, angleCam.y, angleCam.z};
    out["nearClipPlane"] = cam ? cam->nearClipPlane : 0.0;
}

} // namespace game
