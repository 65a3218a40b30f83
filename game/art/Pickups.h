#pragma once
// Everything the hero can pick up on the street, with the pictures and effects that go with
// it. Each builder makes a fresh object tree; the run attaches its behaviours (removal after a
// lifetime, the pickup itself).
//
// Pickable tags: "Coin", the power-ups "Magnet", "Kover" (flying carpet), "Bots" (boots),
// "Star" (double coins), the treasures "Book", "Pipe", "Emerald", "Gold", "Kalyan" (hookah),
// "Rubin" (ruby), "Urna" (urn), "Vaza" (vase), and "Lamp" (the magic lamp, an extra life).
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <string>
#include <vector>

namespace game {

// Name of the coin's spin clip; it is the coin's default clip and does not play on start (the
// run starts it when the coin comes near).
inline constexpr const char* kCoinSpinClip = "CoinSpin";

// Where a pickable's trigger sphere sits above its origin, and its radius: small for a coin, so
// that a low line of coins fits under a hanging obstacle, larger for the rest.
inline constexpr double kPickupTriggerHeight = 1.0;
inline constexpr double kCoinTriggerRadius = 0.6;
inline constexpr double kPickupTriggerRadius = 1.0;
// Name of the slow turn the power-ups and treasures show while they wait (looping, on start).
inline constexpr const char* kPickupHoverClip = "Hover";

// The tags of the power-ups, the treasures (lamp included) and all pickables.
const std::vector<std::string>& powerUpTags();
const std::vector<std::string>& treasureTags();

// A pickable object: tagged with its tag and named after it, origin on the ground at the
// middle of its lane, a trigger sphere (not solid, never in the rays) around its visual, which
// floats about a unit above the ground. A "Coin" also carries an AnimationPlayer whose default
// clip kCoinSpinClip (looping) does not play on start; the others turn slowly (kPickupHoverClip,
// playing from the start). Every model is drawn with the street's bent material and shares
// one mesh per kind, so all the coins of the street are one draw. Made under `parent` when
// one is given. Fatal for an unknown tag.
engine::GameObject* buildPickup(engine::Engine& engine, const std::string& tag, engine::GameObject* parent = nullptr);

// The effects shown when a coin, boots, double coins or a magnet are picked (visual only;
// each plays for about a second, the run removes it after its lifetime). Each is made for the
// place the run copies it to: the coin's at the hero + (1.5, 13, 5) shows its sparkle where
// the coin was, the others at the hero + (0, 2, 15) burst on the street ahead.
engine::GameObject* buildCoinPickupEffect(engine::Engine& engine);
engine::GameObject* buildBootsPickupEffect(engine::Engine& engine);
engine::GameObject* buildDoubleCoinsPickupEffect(engine::Engine& engine);
engine::GameObject* buildMagnetPickupEffect(engine::Engine& engine);
// How long the effects above and the treasure effect are meant to live, in seconds.
inline constexpr float kPickupEffectSeconds = 1.2f;

// The treasure effect: a card drawn with treasureEffectMaterial(), showing whatever main
// texture that shared material holds. Made for a copy at the hero + (0, 7.5, -7), attached to
// the hero: the card pops up over the hero's head, in front of the camera.
engine::GameObject* buildTreasureEffect(engine::Engine& engine);
// The one material every treasure effect is drawn with (its main texture is the icon).
const engine::MaterialPtr& treasureEffectMaterial();

// The icon of a treasure tag (with "Lamp"), for the treasure effect and the missions list.
engine::TexturePtr treasureIcon(const std::string& tag);
// The picture of a power-up tag ("Magnet", "Kover", "Bots", "Star") for its HUD indicator,
// and the gauge picture drawn as a filled image over it.
engine::TexturePtr powerUpPicture(const std::string& tag);
engine::TexturePtr powerUpGauge(const std::string& tag);

} // namespace game
