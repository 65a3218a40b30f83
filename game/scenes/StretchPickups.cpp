#include "game/scenes/StretchPickups.h"

#include "engine/core/GameObject.h"
#include "game/art/Pickups.h"
#include "game/run/ObRandom.h"

namespace game {
namespace {

// The children of `holder` in their order, or none.
std::vector<engine::GameObject*> childrenOf(engine::GameObject* holder) {
    std::vector<engine::GameObject*> out;
    if (!holder) return out;
    for (engine::Transform* child : holder->transform().children()) out.push_back(&child->gameObject());
    return out;
}

} // namespace

std::vector<engine::Template> withStretchPickups(const std::vector<engine::Template>& stretches) {
    std::vector<engine::Template> wrapped;
    wrapped.reserve(stretches.size());
    for (const engine::Template& make : stretches)
        wrapped.push_back([make](engine::Engine& engine) {
            engine::GameObject* stretch = make(engine);
            if (!stretch) return stretch;
            auto* chooser = stretch->addComponent<ObRandom>();
            chooser->coinLine = childrenOf(stretch->findChild("CoinLines"));
            chooser->powerUp = childrenOf(stretch->findChild("PowerUps"));
            chooser->airCoin = stretch->findChild("AirCoins");
            // A power-up shown takes the place of the coins it would overlap in the line.
            chooser->slotReach = kCoinTriggerRadius + kPickupTriggerRadius;
            return stretch;
        });
    return wrapped;
}

} // namespace game
