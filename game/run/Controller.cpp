/*
 * Turns pointer swipes into timed routines that steer the hero, and integrates the motion itself.
 * onUpdate runs the shield, distance and speed, then input and movement, then landing and the
 * power-up timers; onPhysicsStep handles the shadow, ground contact and obstacle rays. The two
 * halves and the routines meet in shared fields: moveDirection carries the velocity, curPosition
 * the target lane, gPower the strength of gravity, and iJump, iFly and iDie decide which steps
 * apply. The static ones survive a scene load, so onStart has to run before a new hero's first
 * frame.
 */
#include "game/run/Controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "game/art/EventSounds.h"
#include "game/run/AnimationManager.h"
#include "game/run/GameControll.h"
#include "game/services/AudiosManager.h"
#include "game/services/Haptics.h"
#include "game/services/SavedKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Capsule of the standing and the rolling hero.
constexpr double kStandHeight = 4.0;
// Half the height, so the capsule's lower end sits at the hero's origin; the rolling one keeps
// this too (height 1, centre 0.5), and only the top comes down.
const engine::Vec3 kStandCenter(0.0, 2.0, 0.0);
constexpr double kRollHeight = Controller::kRollCapsuleHeight;
const engine::Vec3 kRollCenter(0.0, 0.5, 0.0);
// Shadow scale standing and rolling.
const engine::Vec3 kShadowStand(2.0, 2.0, 1.2);
const engine::Vec3 kShadowRoll(2.3, 2.3, 1.2);
// Length of the three obstacle rays.
constexpr double kRayLength = Controller::kObstacleRayLength;

// Accepts a null object, so optional effects need no check by the caller. Acting only on a change
// lets the per-frame code call it freely.
void show(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

} // namespace

const char* swipeDirectionName(SwipeDirection d) {
    switch (d) {
    case SwipeDirection::Null: return "Null";
    case SwipeDirection::Duck: return "Duck";
    case SwipeDirection::Jump: return "Jump";
    case SwipeDirection::Right: return "Right";
    case SwipeDirection::Left: return "Left";
    }
    // Reached only by a value outside the enumeration.
    return "Null";
}

// Level 0 and every level outside 1 to 5 get the 10 seconds of the default case.
float Controller::durationForLevel(int level) {
    switch (level) {
    case 1: return 15.0f;
    case 2: return 20.0f;
    case 3: return 25.0f;
    case 4: return 30.0f;
    case 5: return 35.0f;
    default: return 10.0f;
    }
}

// A vector of (30, 40) with minLength 20 has length 50 and slope 1.33, so it is a Jump; (40, 30)
// has slope 0.75 and is Right. Positive y means upwards.
SwipeDirection Controller::classify(float x, float y, float minLength) {
    const float length = std::sqrt(x * x + y * y);
    if (!(length > minLength)) return SwipeDirection::Null;
    // Plus or minus infinity for a straight vertical swipe.
    const float s = y / x;
    // The slope comparisons are strict at 1 and -1, so an exact diagonal such as (40, 40) matches
    // no case and yields Null. A tracked press then simply goes on until its vector leans to one
    // side.
    if ((x >= 0 && y > 0 && s > 1) || (x <= 0 && y > 0 && s < -1)) return SwipeDirection::Jump;
    if (x > 0 && ((y >= 0 && 0 <= s && s < 1) || (y <= 0 && -1 < s && s <= 0))) return SwipeDirection::Right;
    if (x < 0 && ((y >= 0 && -1 < s && s <= 0) || (y <= 0 && 0 <= s && s < 1))) return SwipeDirection::Left;
    if ((x >= 0 && y < 0 && s < -1) || (x <= 0 && y < 0 && s > 1)) return SwipeDirection::Duck;
    return SwipeDirection::Null;
}

// Keeps the vector, slope and length in fields, but classify works out its own from the vector. A
// screen 1080 pixels wide gives a minimum of 1080 / 15 = 72 pixels. The slope field is not a
// number while the pointer has not moved (0 / 0), which does not affect the result.
SwipeDirection Controller::swipeDirection() {
    inputX = fFinalX - fInitialX;
    inputY = fFinalY - fInitialY;
    slope = inputY / inputX;
    fDistance = std::sqrt(inputX * inputX + inputY * inputY);
    const float minLength = static_cast<float>(input().screenWidth()) / fSensitivity;
    return classify(inputX, inputY, minLength);
}

void Controller::playSound(const std::string& name) const {
    if (AudiosManager::instance) AudiosManager::instance->PlayingSound(name);
}

// ---------------------------------------------------------------- start

void Controller::onStart() {
    show(dieEffect, false);
    show(shieldEffect, false);
    speed = kStartSpeed;
    Distance = 0.0f;
    iTouchStateFlag = 0;
    sSwipeDirection = SwipeDirection::Null;
    fInitialX = fInitialY = fFinalX = fFinalY = 0.0f;
    inputX = inputY = 0.0f;
    animationManager = gameObject().getComponent<AnimationManager>();
    controller = gameObject().getComponent<engine::CharacterMover>();
    // Later steps use the mover without a null check, so the run must not begin without one.
    if (!controller) engine::fatalError("Controller: the hero has no CharacterMover");
    ShadowPlane = gameObject().findChild("ShadowPlane");
    iMagnet = false;
    doubleJump = false;
    iFly = false;
    iDie = false;
    canControl = true;
    cM = cF = cJ = 0.0f;
    // Levels are read once and turned into durations here; an upgrade saved later in the run does
    // not lengthen the current timers.
    mgn = keys::getInt(keys::m_LvL);
    kvr = keys::getInt(keys::k_LvL);
    x2t = keys::getInt(keys::d_LvL);
    bts = keys::getInt(keys::b_LvL);
    magnetTime = durationForLevel(mgn);
    flyTime = durationForLevel(kvr);
    doubleCoinTime = durationForLevel(x2t);
    doubleJumpTime = durationForLevel(bts);
    // The delayed call refers to the function by this name, so the two strings must match.
    registerCall("StartEffect", [this] { StartEffect(); });
    invoke("StartEffect", 1.0);
}

// ---------------------------------------------------------------- per frame

void Controller::onUpdate() {
    const float dt = static_cast<float>(time().deltaTime);

    // F1. Revive shield, before the pause check.
    if (GameControll::SaveMe) {
        savingTime += dt;
        show(shieldEffect, true);
        if (!animPlaySaving) {
            // Set once per shield, guarded by animPlaySaving, so that jumps and turns made under
            // the shield keep their own animations.
            if (animationManager) animationManager->animationState = &AnimationManager::Run;
            animPlaySaving = true;
        }
        if (savingTime > 4.0f) {
            savingTime = 0.0f;
            GameControll::SaveMe = false;
            animPlaySaving = false;
            show(shieldEffect, false);
        }
        // Cleared on every shielded frame, including the one on which the shield runs out, so the
        // iDie check below lets the revived hero run on.
        iDie = false;
        show(dieEffect, false);
    }

    // F2. Only live frames go on.
    if (GameControll::pause) return;
    if (iDie) return;

    // F3. Distance and speed.
    speedBonus = iFly ? 2 : 1;
    // At speed 10 on foot the score grows by 10 * 0.5 / 3 = 1.67 per second, so a first threshold
    // of 2.5 is passed after about 1.5 seconds; flying doubles the rate.
    Distance += dt * distanceRate(speed, speedBonus);
    if (Distance > speedAddDistance) AddSpeed();

    // F4. Input and motion.
    if (canControl && !iDie) {
        trackPointer();
        dispatchSwipe();
        const engine::Vec3 world = transform().transformDirection(engine::Vec3(moveDirection));
        moveDirection = engine::Vec3f(world);
        // Forward speed is written afresh each frame (20 units per second at speed 10, 40 in
        // flight), while y carries over from frame to frame. That is what lets a jump's velocity
        // fade under gravity.
        moveDirection.z = speed * 2.0f * static_cast<float>(speedBonus);
        // With gravity 130 and gPower 1, a jump velocity of 43 is used up after about 0.33
        // seconds; a fast drop pulls at 650.
        moveDirection.y -= gravity * dt * static_cast<float>(gPower);
        controller->move(engine::Vec3(moveDirection) * static_cast<double>(dt));
        // Lane approach: set directly, so the sideways motion ignores collisions.
        engine::Vec3 p = transform().position();
        // At 60 frames per second a tenth of the gap closes per frame: from x 0 towards 2 the hero
        // reaches 0.2, then 0.38. The clamp keeps a frame longer than a sixth of a second from
        // passing the lane.
        const double t = std::clamp(static_cast<double>(kLaneApproachRate) * static_cast<double>(dt), 0.0, 1.0);
        p.x = p.x + (static_cast<double>(curPosition) - p.x) * t;
        transform().setPosition(p);
    }

    const bool grounded = controller->isGrounded();
    // Feet back on the street after a while in the air are heard.
    if (grounded && airSeconds_ >= kLandingAirSeconds && !iFly) playSound(sound::land);
    // Updated after the landing test, which needs the air time from before this contact.
    airSeconds_ = grounded ? 0.0f : airSeconds_ + dt;
    // F5. Landing test.
    if (iJump) {
        // Counts down only while iJump is set and is not refilled here, so the grace covers the
        // first 0.3 seconds of jumping; after that, ground contact alone ends a jump.
        timeJumping -= dt;
        if (timeJumping < 0.0f && grounded) {
            jumpUsed = 0;
            iJump = false;
        }
    }
    // F6. Falling.
    if (!grounded && !iJump && !iFly && animationManager)
        animationManager->animationState = &AnimationManager::JumpEnd;
    // F7. Magnet timer.
    if (iMagnet) {
        show(magnetObject, true);
        cM += dt;
        // The counter goes back to zero with the flag, so the next magnet gets its full time.
        if (cM >= magnetTime) {
            iMagnet = false;
            show(magnetObject, false);
            cM = 0.0f;
        }
    }
    // F8. Boots timer.
    if (doubleJump) {
        show(lTap, true);
        show(rTap, true);
        cJ += dt;
        if (cJ >= doubleJumpTime) {
            doubleJump = false;
            show(lTap, false);
            show(rTap, false);
            cJ = 0.0f;
        }
    }
    // F9. Flight.
    if (iFly) {
        show(jpuckObject, true);
        // flyAnimation keeps the climb pose from being set again on each frame of the flight.
        if (!flyAnimation) FlyAnim();
        cF += dt;
        engine::Vec3 p = transform().position();
        // onPhysicsStep keeps setting an upward velocity during flight, so the height has to be
        // held down here frame after frame.
        if (p.y >= kFlightCeiling) {
            coinIsVisible = true;
            p.y = kFlightCeiling;
            transform().setPosition(p);
        }
        // The flight ends in two stages. With flyTime 10 the carpet and the air coins go at 13.0
        // seconds and the stronger fall gravity is set; iFly itself clears at 13.1, and only then
        // does onPhysicsStep stop renewing the climb velocity.
        if (cF >= flyTime + 3.0f) {
            coinIsVisible = false;
            show(jpuckObject, false);
            flyAnimation = false;
            gravity = kFallGravity;
            moveDirection.y += dt * -kFallGravity * static_cast<float>(gPower);
        }
        if (cF >= flyTime + 3.1f) {
            iFly = false;
            cF = 0.0f;
            // Marks that kFallGravity is still in force; the branch below restores the normal
            // value at the first ground contact after the flight.
            setGrav = true;
            // A carpet picked up in the middle of a jump leaves the jump flag set through the
            // flight, and the falling step only takes over without it: hand the flying pose to
            // the fall here, or the hero would run on kneeling after landing.
            if (iJump && animationManager) animationManager->animationState = &AnimationManager::JumpEnd;
        }
    } else if (setGrav && grounded) {
        gravity = 130.0f;
        setGrav = false;
    }
}

// Follows one press at a time. The vector is classified on every frame of the press, so a swipe
// counts as soon as it is long enough, without waiting for the release. Recognition also ends the
// tracking, and on the frame a press starts both points are equal, which gives Null.
void Controller::trackPointer() {
    const engine::Input& in = input();
    if (iTouchStateFlag == 0 && in.pointerPressed()) {
        fInitialX = static_cast<float>(in.pointerPosition().x);
        fInitialY = static_cast<float>(in.pointerPosition().y);
        sSwipeDirection = SwipeDirection::Null;
        iTouchStateFlag = 1;
    }
    if (iTouchStateFlag == 1) {
        fFinalX = static_cast<float>(in.pointerPosition().x);
        fFinalY = static_cast<float>(in.pointerPosition().y);
        sSwipeDirection = swipeDirection();
        if (sSwipeDirection != SwipeDirection::Null)
            iTouchStateFlag = 0;
        else if (in.pointerReleased())
            iTouchStateFlag = 0;
    }
}

// Hands a recognised swipe on exactly once: sSwipeDirection is emptied before the routine starts,
// and direction falls back to Null on the next frame without a swipe.
void Controller::dispatchSwipe() {
    if (sSwipeDirection == SwipeDirection::Null) {
        direction = SwipeDirection::Null;
        return;
    }
    direction = sSwipeDirection;
    sSwipeDirection = SwipeDirection::Null;
    switch (direction) {
    case SwipeDirection::Duck: startRoutine(Down()); break;
    case SwipeDirection::Jump: startRoutine(Jump()); break;
    case SwipeDirection::Right: startRoutine(Right()); break;
    case SwipeDirection::Left: startRoutine(Left()); break;
    case SwipeDirection::Null: break;
    }
}

// The threshold doubles with each step (2.5, 5, 10, 20), so steps come further and further apart
// in distance. From 10, the 24th step would reach 38.8 and is cut to 38.
void Controller::AddSpeed() {
    speed += kSpeedStep;
    speedAddDistance *= 2.0f;
    if (speed > kTopSpeed) speed = kTopSpeed;
}

float Controller::distanceRate(float speed, int speedBonus) { return speed * 0.5f * static_cast<float>(speedBonus) / 3.0f; }

// Replays the rule on local values and leaves the shared speed and Distance alone. With a first
// threshold of 2.5, two seconds give 11.2: the score passes 2.5 near 1.5 seconds and 5 only near
// 2.8.
float Controller::speedAfter(double seconds, float firstStepDistance, double frame) {
    // The same rule as the live frames: one step at most per frame, the threshold doubling.
    float s = kStartSpeed, d = 0.0f, next = firstStepDistance;
    // A partial last frame is dropped; zero or negative seconds run no frame and return
    // kStartSpeed.
    const auto frames = static_cast<long long>(seconds / frame);
    for (long long i = 0; i < frames && s < kTopSpeed; ++i) {
        d += static_cast<float>(frame) * distanceRate(s, 1);
        if (d > next) {
            s = std::min(s + kSpeedStep, kTopSpeed);
            next *= 2.0f;
        }
    }
    return s;
}

void Controller::FlyAnim() {
    flyAnimation = true;
    if (animationManager) animationManager->animationState = &AnimationManager::FlyUp;
}

// Without a template nothing is created. The offset is in world axes: 10 up and 20 along the
// street.
void Controller::StartEffect() {
    if (!startEffect) return;
    const engine::Vec3 at = transform().position() + engine::Vec3(0.0, 10.0, 20.0);
    engine().instantiate(startEffect, at, transform().rotation(), &gameObject());
}

// ---------------------------------------------------------------- routines

void Controller::laneChange(bool toLeft) {
    // For a left move with swipeDistance 2, side is -2 and from is 2: a target of 0 becomes -2, 2
    // becomes 0, and -2 matches neither and counts as a bump. The exact comparisons hold because
    // curPosition receives these very values, so swipeDistance must not change while the hero is
    // in a side lane. The test uses the target lane, not the actual x, so a second swipe can
    // follow before the first move is finished.
    const float side = toLeft ? -swipeDistance : swipeDistance;
    const float from = -side;
    bool moved = false;
    if (curPosition == 0.0f) {
        curPosition = side;
        moved = true;
    } else if (curPosition == from) {
        curPosition = 0.0f;
        moved = true;
    }
    if (moved) {
        playSound(sound::lane);
        if (animationManager) {
            if (iFly)
                animationManager->animationState = toLeft ? &AnimationManager::FlyLeft : &AnimationManager::FlyRight;
            else
                animationManager->animationState = toLeft ? &AnimationManager::TurnLeft : &AnimationManager::TurnRight;
        }
    } else if (!iFly && !iJump) {
        // A bump against the edge of the street.
        if (animationManager)
            animationManager->animationState = toLeft ? &AnimationManager::TurnRight : &AnimationManager::TurnLeft;
        playSound(sound::bump);
    }
}

engine::Routine Controller::Left() {
    laneChange(true);
    // The new lane is already set; the wait only delays the gravity reset, which also ends a fast
    // drop still in progress at that moment.
    co_await engine::WaitSeconds{kLaneChangeSeconds};
    gPower = 1;
}

engine::Routine Controller::Right() {
    laneChange(false);
    co_await engine::WaitSeconds{kLaneChangeSeconds};
    gPower = 1;
}

engine::Routine Controller::Jump() {
    if (!iFly && jumpUsed <= 1 && !iJump) {
        if (controller->isGrounded() && !doubleJump) {
            // r is 0, 1 or 2, and only 1 picks the second take-off animation.
            const int r = random().range(0, 3);
            if (animationManager)
                animationManager->animationState = r == 1 ? &AnimationManager::JumpStart2 : &AnimationManager::JumpStart;
            moveDirection.y = jumpHeight;
            iJump = true;
            playSound(sound::jump);
            jumpUsed += 1;
        } else if (doubleJump) {
            // The boots ask for no ground contact, so the second leap can start in mid-air.
            if (animationManager) animationManager->animationState = &AnimationManager::JumpStart;
            jumpUsed += 1;
            moveDirection.y = jumpHeight;
            playSound(sound::jump);
            // The first leap leaves iJump unset so that the second passes the check above; the
            // second sets it, which bars a third until the landing step clears iJump and jumpUsed.
            if (jumpUsed >= 2) iJump = true;
        }
    }
    // Runs even when the jump was refused, so an upward swipe cancels a fast drop.
    gPower = 1;
    co_await engine::WaitSeconds{0.1};
}

// On the ground this is a roll, in the air a fast drop, and in flight neither, though the sound
// still plays. iRoll turns away a second call during a roll, which would otherwise overlap the
// first one's timer.
engine::Routine Controller::Down() {
    if (iRoll) co_return;
    const bool grounded = controller->isGrounded();
    if (grounded && !iFly) {
        // Height and centre change together: the height alone would leave the small capsule
        // centred at 2, off the ground.
        controller->setHeight(kRollHeight);
        controller->setCenter(kRollCenter);
        iRoll = true;
        gPower = 1;
        if (ShadowPlane) ShadowPlane->transform().setLocalScale(kShadowRoll);
        if (animationManager) animationManager->animationState = &AnimationManager::Roll;
    } else if (!grounded && !iFly) {
        // Stays until onPhysicsStep sees ground contact, or until a jump or the end of a lane
        // change resets it.
        gPower = kFastDropPower;
    }
    playSound(sound::roll);
    co_await engine::WaitSeconds{kRollSeconds};
    // The capsule must be back to full size before iRoll clears and another roll may begin.
    controller->setHeight(kStandHeight);
    controller->setCenter(kStandCenter);
    if (ShadowPlane) ShadowPlane->transform().setLocalScale(kShadowStand);
    iRoll = false;
}

// The frontal ray can hit on many steps in a row; the iDie check makes the sound, the haptics and
// the choice of animation happen once per death. Setting iDie stops onUpdate after its shield
// part, and with it the hero's motion.
engine::Routine Controller::Dead() {
    if (iDie) co_return;
    playSound("Hit");
    Haptics::death(engine());
    iDie = true;
    // CameraPos reads this value too: it pulls the near plane in for 0 and 1 but not for 2.
    kd = random().range(0, 3);
    if (kd == 2) {
        if (animationManager) animationManager->animationState = &AnimationManager::Die2;
        show(dieEffect, true);
    } else if (animationManager) {
        animationManager->animationState = &AnimationManager::Die;
    }
}

// ---------------------------------------------------------------- physics step

bool Controller::rayHitsBlock(const engine::Vec3& dir) const {
    // Without a ray origin assigned, the ray starts at the hero's own position.
    const engine::Vec3 origin = raycast ? raycast->position() : transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(engine(), origin, dir, kRayLength, &hit)) return false;
    return hit.object && hit.object->compareTag("Blocks");
}

void Controller::onPhysicsStep() {
    // P1. Shadow.
    setShadow();
    // P2. Ground contact.
    if (controller->isGrounded()) {
        // onUpdate adds gravity on the ground as well; without this the fall speed would build up
        // during the run and the hero would shoot down on leaving an edge.
        moveDirection.y = 0.0f;
        if (gPower == 5) gPower = 1;
    }
    // P3, P4. Side bumps push the hero back a lane.
    if (rayHitsBlock(engine::Vec3(1, 0, 0))) startRoutine(Left());
    if (rayHitsBlock(engine::Vec3(-1, 0, 0))) startRoutine(Right());
    // P5. Frontal hit.
    if (rayHitsBlock(engine::Vec3(0, 0, 1)) && !GameControll::SaveMe) startRoutine(Dead());
    // P6. Flight climb.
    if (iFly) moveDirection.y = jumpHeight;
}

void Controller::setShadow() {
    if (!ShadowPlane) return;
    const bool grounded = controller->isGrounded();
    // Hidden in flight, after death and in a fall that is not a jump. The first leap with the
    // boots counts as such a fall, since iJump is not set yet.
    show(ShadowPlane, !(iFly || iDie || (!grounded && !iJump)));
    const engine::Vec3 p = transform().position();
    // In a jump the shadow hangs a fixed 43 / 7, about 6.1 units, below the hero; the grounded
    // case comes second so that it overrides this on contact.
    if (jumpUsed >= 1) ShadowPlane->transform().setPosition(engine::Vec3(p.x, p.y - jumpHeight / 7.0f, p.z));
    if (grounded) {
        const engine::Vec3 local = transform().localPosition();
        ShadowPlane->transform().setPosition(engine::Vec3(local.x, 0.1, local.z));
    }
}

// ---------------------------------------------------------------- dump

void Controller::describe(nlohmann::json& out) const {
    const engine::Vec3 p = transform().position();
    out["curPosition"] = curPosition;
    out["heroPosition"] = {p.x, p.y, p.z};
    out["moveDirection"] = {moveDirection.x, moveDirection.y, moveDirection.z};
    out["swipeDistance"] = swipeDistance;
    out["speedAddDistance"] = speedAddDistance;
    out["iRoll"] = iRoll;
    out["setGrav"] = setGrav;
    out["canControl"] = canControl;
    out["flyAnimation"] = flyAnimation;
    out["gravity"] = gravity;
    out["timeJumping"] = timeJumping;
    out["gPower"] = gPower;
    out["jumpUsed"] = jumpUsed;
    out["speedBonus"] = speedBonus;
    out["animPlaySaving"] = animPlaySaving;
    out["savingTime"] = savingTime;
    out["direction"] = swipeDirectionName(direction);
    out["sSwipeDirection"] = swipeDirectionName(sSwipeDirection);
    out["iTouchStateFlag"] = iTouchStateFlag;
    // The mover is null until onStart, and a dump may be asked for before then.
    out["grounded"] = controller ? controller->isGrounded() : false;
    out["levels"] = {{"mgn", mgn}, {"kvr", kvr}, {"bts", bts}, {"x2t", x2t}};
}

} // namespace game
