#pragma once
// The hero: swipes, lanes, gravity, jumps, roll, flight, speed, death and revive shield.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/run/SwipeDirection.h"

#include <string>

namespace engine {
class CharacterMover;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class AnimationManager;

class Controller : public engine::Component {
public:
    // ---- Shared run state: one record for the whole program, never reset by a scene load.
    // The hero's start resets the ones it names; see the run reset rules.
    static inline float speed = 0.0f;         // forward-speed factor; velocity is 2 x speed (x2 flying)
    static inline float Distance = 0.0f;      // the run's distance score
    static inline float jumpHeight = 43.0f;   // jump and flight-climb velocity, units per second
    static inline int kd = 0;                 // death animation chosen last: 0, 1 or 2
    static inline bool iFly = false;          // the flying carpet is active
    static inline bool iDie = false;          // the hero is dead
    static inline bool iJump = false;         // a jump is under way
    static inline bool iMagnet = false;       // the magnet is active
    static inline bool doubleJump = false;    // the boots are active
    static inline bool coinIsVisible = false; // the flying hero is at the ceiling; air coins may show
    static inline float cF = 0.0f;            // seconds flown in this flight
    static inline float cJ = 0.0f;            // seconds of boots used
    static inline float cM = 0.0f;            // seconds of magnet used
    static inline float doubleCoinTime = 0.0f;
    static inline float flyTime = 0.0f;
    static inline float doubleJumpTime = 0.0f;
    static inline float magnetTime = 0.0f;

    // ---- The hero's own fields.
    // The collision-aware mover on the hero (found at start).
    engine::CharacterMover* controller = nullptr;
    // The hero's animation state machine (found at start).
    AnimationManager* animationManager = nullptr;
    // The carpet shown while flying.
    engine::GameObject* jpuckObject = nullptr;
    // The magnet shown while the magnet is active.
    engine::GameObject* magnetObject = nullptr;
    // The two boots shown while the boots are active.
    engine::GameObject* lTap = nullptr;
    engine::GameObject* rTap = nullptr;
    // Distance of each side lane from the middle lane.
    float swipeDistance = 2.0f;
    // Distance score at which the next speed step happens.
    float speedAddDistance = 2.5f;
    // Origin of the three obstacle rays.
    engine::Transform* raycast = nullptr;
    // The hero is rolling.
    bool iRoll = false;
    // Normal gravity comes back at the next ground contact after a flight.
    bool setGrav = false;
    // Gates input and motion; set once the hero has started.
    bool canControl = false;
    // The flight's climb animation has been started.
    bool flyAnimation = false;
    // Downward acceleration, units per second squared.
    float gravity = 130.0f;
    // Landing grace time of the jump, seconds (once per hero).
    float timeJumping = 0.3f;
    // x of the lane the hero is heading for.
    float curPosition = 0.0f;
    // Gravity multiplier: 1, or 5 for a fast drop.
    int gPower = 1;
    // Jumps made since the last landing reset.
    int jumpUsed = 0;
    // 2 while flying, else 1.
    int speedBonus = 0;
    // Hero velocity in units per second (y vertical, z forward).
    engine::Vec3f moveDirection{0.0f};
    // The revive shield has set the run animation.
    bool animPlaySaving = false;
    // Seconds of revive shield elapsed.
    float savingTime = 0.0f;
    // The direction dispatched this frame, Null if none.
    SwipeDirection direction = SwipeDirection::Null;
    // A recognised swipe not yet dispatched.
    SwipeDirection sSwipeDirection = SwipeDirection::Null;
    // The shortest swipe is the screen width divided by this, in pixels.
    float fSensitivity = 15.0f;
    // Pointer position when the press began, and its latest position, pixels.
    float fInitialX = 0.0f, fInitialY = 0.0f;
    float fFinalX = 0.0f, fFinalY = 0.0f;
    // Swipe vector, its slope and its length.
    float inputX = 0.0f, inputY = 0.0f;
    float slope = 0.0f;
    float fDistance = 0.0f;
    // 0: no press is tracked; 1: a press is tracked.
    int iTouchStateFlag = 0;
    // The hero's flat shadow (the child "ShadowPlane", found at start).
    engine::GameObject* ShadowPlane = nullptr;
    // Upgrade levels of magnet, carpet, boots and double coins, read at start.
    int mgn = 0, kvr = 0, bts = 0, x2t = 0;
    // Death effect, shown with the second death animation.
    engine::GameObject* dieEffect = nullptr;
    // Effect copied one second after the start.
    engine::Template startEffect;
    // Revive-shield effect.
    engine::GameObject* shieldEffect = nullptr;

    // ---- Timing of the moves, shared with the fairness solver and the bots.
    // Seconds a roll keeps the small capsule.
    static constexpr float kRollSeconds = 0.75f;
    // Seconds until a lane change resets the gravity multiplier.
    static constexpr float kLaneChangeSeconds = 1.0f;
    // Gravity multiplier of a fast drop.
    static constexpr int kFastDropPower = 5;
    // Share of the gap to the target lane closed per second.
    static constexpr float kLaneApproachRate = 6.0f;
    // Capsule height while rolling, and the length of the three obstacle rays.
    static constexpr double kRollCapsuleHeight = 1.0;
    static constexpr double kObstacleRayLength = 0.5;
    // Gravity from the end of a flight to the next landing, and the flight's ceiling.
    static constexpr float kFallGravity = 140.0f;
    static constexpr double kFlightCeiling = 30.0;
    // Speed at the start, the step it takes and its ceiling.
    static constexpr float kStartSpeed = 10.0f;
    static constexpr float kSpeedStep = 1.2f;
    static constexpr float kTopSpeed = 38.0f;
    // Distance score gained per second at `speed` (speedBonus 2 while flying).
    static float distanceRate(float speed, int speedBonus);
    // The speed after `seconds` of running on foot from the start (frames of `frame` seconds).
    static float speedAfter(double seconds, float firstStepDistance, double frame = 1.0 / 60.0);

    // ---- Operations.
    // Lane changes (timed routines).
    engine::Routine Left();
    engine::Routine Right();
    // Jump, roll or fast drop, and death (timed routines).
    engine::Routine Jump();
    engine::Routine Down();
    engine::Routine Dead();
    // Classifies the tracked press from fInitialX/Y and fFinalX/Y.
    SwipeDirection swipeDirection();
    // One speed step.
    void AddSpeed();
    // Places and shows or hides the shadow.
    void setShadow();
    // Starts the flight's climb animation.
    void FlyAnim();
    // Creates the start effect above and ahead of the hero.
    void StartEffect();

    // The classification rule on a swipe vector: Null for a press no longer than minLength.
    static SwipeDirection classify(float inputX, float inputY, float minLength);
    // Power-up duration in seconds for an upgrade level.
    static float durationForLevel(int level);

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    const char* typeName() const override { return "Controller"; }
    void describe(nlohmann::json& out) const override;

    // Seconds in the air after which touching the street again sounds a landing.
    static constexpr float kLandingAirSeconds = 0.25f;

private:
    // Seconds the mover has been off the ground (0 on it).
    float airSeconds_ = 0.0f;
    void trackPointer();
    void dispatchSwipe();
    void laneChange(bool toLeft);
    bool rayHitsBlock(const engine::Vec3& dir) const;
    void playSound(const std::string& name) const;
};

} // namespace game
