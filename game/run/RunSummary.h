#pragma once
// The run as seen from outside: the shared run state, the hero's lane and position, the live
// segments and the animation state, for the headless summary.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace game {

// Adds the run's fields under "run" to a summary.
void writeRunSummary(engine::Engine& engine, nlohmann::json& out);

} // namespace game
