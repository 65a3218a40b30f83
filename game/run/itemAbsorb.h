#pragma once
// The pickup component on the hero: makes sure the saved treasure counters exist, reacts to
// everything the hero touches by its tag (coins, power-ups, treasures, lamps) with an effect,
// a sound and the state change, and keeps the HUD indicators of the running power-ups.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <map>
#include <string>

namespace engine {
class Collider;
class GameObject;
class Image;
} // namespace engine

namespace game {

struct SavedKey;

class itemAbsorb : public engine::Component {
public:
    // ---- Shared run state.
    static inline bool doubleCoin = false; // double coins are active
    static inline float cointimer = 0.0f;  // seconds of double coins used
    static inline bool getLamp = false;    // a lamp was just picked up; the HUD re-reads the count

    // ---- Pickup effects and the treasure effect (set in the scene).
    // Effects shown when a coin, boots, double coins or a magnet are picked.
    engine::Template prefCoinDie;
    engine::Template preftapDie;
    engine::Template prefdoubleDie;
    engine::Template prefmagnetDie;
    // The treasure effect, drawn with itemEffectMaterial, shown above and behind the hero.
    engine::Template itemEffectObject;
    // The shared material of the treasure effect; its main texture becomes the picked icon.
    engine::MaterialPtr itemEffectMaterial;
    // The treasure icons.
    engine::TexturePtr bookEffectIco, pipeEffectIco, emeraldEffectIco, kalyanEffectIco, lampEffectIco, urnEffectIco,
        vazeEffectIco, goldEffectIco, rubinEffectIco;

    // ---- Power-up indicators (set in the scene, then filled as power-ups start).
    // One indicator panel, with the child images "Icon" (gauge) and "Icon2" (picture).
    engine::Template pwEntry;
    // The HUD column holding the live panels, in order of creation.
    engine::GameObject* pwList = nullptr;
    // Pictures of the magnet, carpet, boots and double coins.
    engine::TexturePtr magnetIco, koverIco, botIco, starIco;
    // Gauge pictures of the same, drawn as filled images.
    engine::TexturePtr mLoad, kvLoad, bLoad, sLoad;
    // Gauge and picture images of the live panels.
    engine::Image *mIco = nullptr, *kIco = nullptr, *bIco = nullptr, *sIco = nullptr;
    engine::Image *mIco2 = nullptr, *kIco2 = nullptr, *bIco2 = nullptr, *sIco2 = nullptr;
    // The live panels; null when there is none.
    engine::GameObject *mPanel = nullptr, *kPanel = nullptr, *bPanel = nullptr, *sPanel = nullptr;

    // Create the magnet, carpet, boots and double-coin indicator panels.
    void mg();
    void kv();
    void bt();
    void dc();

    // Where the effects are shown, from the hero's position.
    static const engine::Vec3 kCoinEffectOffset;
    static const engine::Vec3 kPowerUpEffectOffset;
    static const engine::Vec3 kTreasureEffectOffset;
    // Texture pixels per unit of the magnet's pictures and of the other three.
    static constexpr double kMagnetPixelsPerUnit = 128.0;
    static constexpr double kPixelsPerUnit = 100.0;

    // Picks up what an object's tag says (the trigger entry of the hero calls it).
    void absorb(engine::GameObject& picked);
    // How many pickables of each tag this hero has picked up in this run.
    const std::map<std::string, int>& pickedCounts() const { return picked_; }

    // Resets double coins and creates the missing treasure counters.
    void onStart() override;
    // The double-coin timer (even while paused), then the gauges and the ends of the panels.
    void onUpdate() override;
    // Any collider entering the hero's volume.
    void onTriggerEnter(engine::Collider& other) override;
    const char* typeName() const override { return "itemAbsorb"; }
    void describe(nlohmann::json& out) const override;

private:
    // A copy of an effect at the hero's position plus offset, with the hero's rotation.
    engine::GameObject* showEffect(const engine::Template& effect, const engine::Vec3& offset);
    // The treasure effect with this icon, then one more in the counter.
    void treasure(const engine::TexturePtr& icon, const SavedKey& counter);
    // One indicator panel: its copy under pwList, its picture and its gauge.
    void makePanel(engine::GameObject*& panel, engine::Image*& gauge, engine::Image*& picture, const engine::TexturePtr& pictureTex,
                   const engine::TexturePtr& gaugeTex, double pixelsPerUnit);
    void removePanel(engine::GameObject*& panel, engine::Image*& gauge, engine::Image*& picture);
    void playSound(const char* name) const;

    std::map<std::string, int> picked_;
};

} // namespace game
