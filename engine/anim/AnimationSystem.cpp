#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimationPlayer.h"

#include <algorithm>

namespace engine {

void AnimationSystem::add(AnimationPlayer* player) {
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
}

void AnimationSystem::remove(AnimationPlayer* player) {
    auto it = std::find(players_.begin(), players_.end(), player);
    if (it == players_.end()) return;
    // While a pass runs the slot is cleared, so the pass's indices stay valid.
    if (animating_)
        *it = nullptr;
    else
        players_.erase(it);
}

size_t AnimationSystem::playerCount() const {
    return size_t(std::count_if(players_.begin(), players_.end(), [](AnimationPlayer* p) { return p != nullptr; }));
}

void AnimationSystem::animate(double delta) {
    animating_ = true;
    // Players registered during the pass wait for the next frame.
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i) {
        AnimationPlayer* p = players_[i];
        if (p && p->isLive()) p->advance(delta);
    }
    animating_ = false;
    players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
}

} // namespace engine
