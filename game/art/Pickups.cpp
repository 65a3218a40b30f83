#include "game/art/Pickups.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Palette.h"

#include <algorithm>
#include <map>

namespace game {
namespace {

// Plain stand-ins: a coloured shape per kind. The real models replace them.
engine::Vec4f colorOf(const std::string& tag) {
    static const std::map<std::string, uint32_t> colors = {
        {"Coin", 0xf2b632},  {"Magnet", 0xd83a3a}, {"Kover", 0x9a2a6a}, {"Bots", 0x3a7ad8},
        {"Star", 0xffe04a},  {"Book", 0x7a4a2a},   {"Pipe", 0x8a6a4a},  {"Emerald", 0x2ac070},
        {"Gold", 0xffc020},  {"Kalyan", 0x4ab0c0}, {"Rubin", 0xd02040}, {"Urna", 0xa0a0b0},
        {"Vaza", 0x4060d0},  {"Lamp", 0xf0c040}};
    const auto it = colors.find(tag);
    if (it == colors.end()) engine::fatalError("pickups: no pickable is tagged '" + tag + "'");
    return palette::srgb(it->second);
}

engine::MaterialPtr pickupMaterial() {
    static engine::MaterialPtr material = std::make_shared<engine::Material>("Pickup", engine::ShaderKind::Lit);
    return material;
}

engine::TexturePtr flatTexture(const std::string& name, const engine::Vec4f& color) {
    auto t = std::make_shared<engine::Texture>(name, 64, 64);
    for (size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = uint8_t(color.x * 255);
        t->pixels[i + 1] = uint8_t(color.y * 255);
        t->pixels[i + 2] = uint8_t(color.z * 255);
    }
    return t;
}

engine::GameObject* effect(engine::Engine& engine, const char* name, const engine::Vec4f& color) {
    engine::GameObject* fx = engine.createObject(name);
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshBuilder::sphere(0.6f, 8, 4, color));
    fx->addComponent<engine::MeshRenderer>(mesh, pickupMaterial());
    return fx;
}

} // namespace

const std::vector<std::string>& powerUpTags() {
    static const std::vector<std::string> tags = {"Magnet", "Kover", "Bots", "Star"};
    return tags;
}

const std::vector<std::string>& treasureTags() {
    static const std::vector<std::string> tags = {"Book", "Pipe", "Emerald", "Gold", "Kalyan",
                                                  "Lamp", "Rubin", "Urna", "Vaza"};
    return tags;
}

engine::GameObject* buildPickup(engine::Engine& engine, const std::string& tag) {
    const engine::Vec4f color = colorOf(tag);
    engine::GameObject* root = engine.createObject(tag);
    root->setTag(tag);
    auto* trigger = root->addComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = tag == "Coin" ? 0.8 : 1.0;
    trigger->center = engine::Vec3(0.0, 1.0, 0.0);
    engine::GameObject* visual = engine.createObject("Visual", root);
    visual->transform().setLocalPosition(engine::Vec3(0.0, 1.0, 0.0));
    const float size = tag == "Coin" ? 0.5f : 0.7f;
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshBuilder::sphere(size, 10, 6, color));
    visual->addComponent<engine::MeshRenderer>(mesh, pickupMaterial());
    if (tag == "Coin") {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = kCoinSpinClip;
        clip->length = 1.0;
        clip->wrapMode = engine::WrapMode::Loop;
        auto& track = clip->track("Visual");
        for (int i = 0; i <= 4; ++i)
            track.rotation.push_back({i * 0.25, engine::quatFromEuler(engine::Vec3(0.0, 90.0 * i, 0.0))});
        auto* player = root->addComponent<engine::AnimationPlayer>();
        player->addClip(clip);
        player->defaultClip = kCoinSpinClip;
        player->playOnStart = false;
    }
    return root;
}

engine::GameObject* buildCoinPickupEffect(engine::Engine& engine) { return effect(engine, "CoinPickupEffect", palette::spark); }
engine::GameObject* buildBootsPickupEffect(engine::Engine& engine) { return effect(engine, "BootsPickupEffect", colorOf("Bots")); }
engine::GameObject* buildDoubleCoinsPickupEffect(engine::Engine& engine) { return effect(engine, "DoubleCoinsPickupEffect", colorOf("Star")); }
engine::GameObject* buildMagnetPickupEffect(engine::Engine& engine) { return effect(engine, "MagnetPickupEffect", colorOf("Magnet")); }

const engine::MaterialPtr& treasureEffectMaterial() {
    static const engine::MaterialPtr material = std::make_shared<engine::Material>("TreasureEffect", engine::ShaderKind::Unlit);
    return material;
}

engine::GameObject* buildTreasureEffect(engine::Engine& engine) {
    engine::GameObject* fx = engine.createObject("TreasureEffect");
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshBuilder::plane(2.0f, 2.0f, palette::srgb(0xffffff)));
    engine::GameObject* card = engine.createObject("Card", fx);
    card->transform().setLocalEulerAngles(engine::Vec3(-90.0, 0.0, 0.0));
    card->addComponent<engine::MeshRenderer>(mesh, treasureEffectMaterial());
    return fx;
}

engine::TexturePtr treasureIcon(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> icons;
    if (std::find(treasureTags().begin(), treasureTags().end(), tag) == treasureTags().end())
        engine::fatalError("pickups: no treasure is tagged '" + tag + "'");
    auto& icon = icons[tag];
    if (!icon) icon = flatTexture(tag + "Icon", colorOf(tag));
    return icon;
}

engine::TexturePtr powerUpPicture(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> pictures;
    if (std::find(powerUpTags().begin(), powerUpTags().end(), tag) == powerUpTags().end())
        engine::fatalError("pickups: no power-up is tagged '" + tag + "'");
    auto& picture = pictures[tag];
    if (!picture) picture = flatTexture(tag + "Picture", colorOf(tag));
    return picture;
}

engine::TexturePtr powerUpGauge(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> gauges;
    if (std::find(powerUpTags().begin(), powerUpTags().end(), tag) == powerUpTags().end())
        engine::fatalError("pickups: no power-up is tagged '" + tag + "'");
    auto& gauge = gauges[tag];
    if (!gauge) gauge = flatTexture(tag + "Gauge", palette::srgb(0xffffff));
    return gauge;
}

} // namespace game
