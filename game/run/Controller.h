#pragma once
// The hero: swipes, lanes, gravity, jumps, roll, flight, speed, death and revive shield.
#include "engine/core/Component.h"

namespace game {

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

    const char* typeName() const override { return "Controller"; }
};

} // namespace game
