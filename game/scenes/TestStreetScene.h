#pragma once
// A still test street for the desktop renderer: lit, fogged and bent, with a HUD text and a
// radial gauge. Its camera looks down the street from its start; the bend sways slowly.
namespace engine {
class Engine;
}

namespace game {
// Builds the "test-street" scene.
void buildTestStreetScene(engine::Engine& engine);
}
