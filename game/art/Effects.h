#pragma once
// The run's visual effects. Each builder makes a fresh object tree (visual only: meshes and a
// little scale/spin motion; the run attaches its own behaviours such as spinning or removal).
#include "engine/core/Engine.h"

namespace game {

// A burst of golden sparks and a ring, meant to be copied above and ahead of the hero a moment
// after the start; it grows and spins for about a second, then holds (remove it after ~1.5 s).
engine::GameObject* buildStartEffect(engine::Engine& engine);
// Stars and sparks circling over the hero's head after a crash. Named "dieEffect"; built
// active: the hero hides it at start. Place it at the hero's origin (it sits at head height).
engine::GameObject* buildDieEffect(engine::Engine& engine);
// A translucent turquoise bubble around the hero for the revive shield. Named "shieldEffect";
// built active: the hero hides it at start. Place it at the hero's origin.
engine::GameObject* buildShieldEffect(engine::Engine& engine);

} // namespace game
