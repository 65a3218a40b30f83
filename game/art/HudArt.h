#pragma once
// The pictures of the run's HUD and panels, painted in code: rounded plates of carved wood,
// brass, turquoise enamel or smoked glass with a gold rim, their soft shadows, the coin and
// pause icons and the revive gauge. Each picture is made once per size and shared.
#include "engine/render/Texture.h"

namespace game {

// The finish of a plate.
enum class PlateStyle { Wood, Brass, Turquoise, Smoke, Crimson };

// A rounded plate of w x h pixels with corner radius r (pixels).
engine::TexturePtr hudPlate(int w, int h, int radius, PlateStyle style);
// The soft shadow of such a plate: the plate's shape, blurred by `blur` pixels on every side
// (the texture is w + 2 blur by h + 2 blur).
engine::TexturePtr hudShadow(int w, int h, int radius, int blur);
// A gold coin, a round brass button face, two pause bars, the revive gauge (a gold ring around
// a warm disc, drawn radially filled) and the dark disc shown where the gauge has drained.
engine::TexturePtr hudCoinIcon();
engine::TexturePtr hudRoundButton();
engine::TexturePtr hudPauseIcon();
engine::TexturePtr hudGauge();
engine::TexturePtr hudGaugeBack();
// A play triangle (for the video buttons).
engine::TexturePtr hudPlayIcon();

} // namespace game
