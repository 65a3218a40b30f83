#pragma once
// Advances every live, enabled animation player once a frame, at the frame's animation point
// (after routines and delayed calls). One per engine: Engine::system<AnimationSystem>().
#include "engine/core/Engine.h"

#include <vector>

namespace engine {

class AnimationPlayer;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine& /*engine*/) {}
    // Registers a player (done by the player when it first becomes live).
    void add(AnimationPlayer* player);
    // Forgets a player (done by the player when it is destroyed).
    void remove(AnimationPlayer* player);
    // Number of registered players.
    size_t playerCount() const;

    void animate(double delta) override;

private:
    // Registration order; null = removed, compacted after each pass.
    std::vector<AnimationPlayer*> players_;
    bool animating_ = false;
};

} // namespace engine
