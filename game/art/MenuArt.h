#pragma once
// The menu's pictures, drawn in code: panels of carved wood or brass with rounded corners, a
// rim and a soft shadow baked in; round-cornered buttons; bar tracks and fills; a coin. Colours
// are sRGB (the UI draws them as they are).
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game {

// The look of a rounded picture.
enum class MenuSkin {
    Wood,      // carved dark wood with a brass rim: panels
    Brass,     // polished brass with a darker rim: the balance and small plates
    Turquoise, // glazed turquoise tile with a gold rim: the play button and confirmations
    Crimson,   // crimson lacquer with a gold rim: quit and close
    Sand,      // light sandstone with a wood rim: ordinary buttons
    Inset,     // a dark groove: bar tracks
    Fill,      // a gold bar fill
};

// A rounded picture of a skin for an element of w x h canvas units. The picture covers the
// element plus kMenuShadowMargin on every side (the shadow falls into that margin), so its
// image rect should be grown by the margin. Made once per skin and size, then shared.
engine::TexturePtr menuPicture(MenuSkin skin, int w, int h);
// Canvas units around an element that its picture's shadow takes.
inline constexpr int kMenuShadowMargin = 14;
// A gold coin with a star, square.
engine::TexturePtr menuCoinPicture();
// The dim veil behind an open panel: a soft dark gradient.
engine::TexturePtr menuVeilPicture();

// sRGB text colours of the menu.
namespace menuInk {
inline const engine::Vec4f cream(1.0f, 0.95f, 0.84f, 1.0f);
inline const engine::Vec4f gold(1.0f, 0.82f, 0.33f, 1.0f);
inline const engine::Vec4f dark(0.24f, 0.13f, 0.06f, 1.0f);
inline const engine::Vec4f outline(0.17f, 0.08f, 0.03f, 0.85f);
inline const engine::Vec4f none(0.0f, 0.0f, 0.0f, 0.0f);
} // namespace menuInk

} // namespace game
