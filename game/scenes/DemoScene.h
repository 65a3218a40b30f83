#pragma once
// A tiny stand-in scene: a few objects that move, so the engine has something to run.
namespace engine {
class Engine;
}

namespace game {
void buildDemoScene(engine::Engine& engine);
}
