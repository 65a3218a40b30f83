#include "game/art/Pickups.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/EffectPlacement.h"
#include "game/art/EffectsPulse.h"
#include "game/art/Palette.h"
#include "game/art/PickupModels.h"
#include "game/art/PickupPictures.h"
#include "game/art/StreetKit.h"
#include "game/art/StreetMaterials.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
using engine::Vec4f;
namespace pal = palette;

constexpr float kPi = 3.14159265358979f;
// Height of the visual's middle: a coin at the trigger's middle, the others a little higher
// so they stand clear of the street's fog line and read from afar.
constexpr double kCoinVisualHeight = kPickupTriggerHeight;
constexpr double kOtherVisualHeight = 1.3;
// The power-ups and treasures are drawn larger than a coin, so they stand out of a line:
// each model is scaled so that its longest side has this length (within its lane).
constexpr float kOtherVisualSize = 1.9f;
// One turn of a coin's spin, and of the others' slow hover turn (with a gentle bob).
constexpr double kCoinTurnSeconds = 0.9;
constexpr double kHoverTurnSeconds = 3.0;
constexpr double kHoverBob = 0.18;

bool isKnownTag(const std::string& tag) {
    if (tag == "Coin") return true;
    const auto& p = powerUpTags();
    const auto& t = treasureTags();
    return std::find(p.begin(), p.end(), tag) != p.end() || std::find(t.begin(), t.end(), tag) != t.end();
}

engine::AnimationClipPtr coinSpinClip() {
    static engine::AnimationClipPtr shared;
    if (shared) return shared;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = kCoinSpinClip;
    clip->length = kCoinTurnSeconds;
    clip->wrapMode = engine::WrapMode::Loop;
    auto& track = clip->track("Visual");
    for (int i = 0; i <= 4; ++i)
        track.rotation.push_back({kCoinTurnSeconds * i / 4.0, engine::quatFromEuler(engine::Vec3(0.0, 90.0 * i, 0.0))});
    shared = clip;
    return shared;
}

engine::AnimationClipPtr hoverClip() {
    static engine::AnimationClipPtr shared;
    if (shared) return shared;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = kPickupHoverClip;
    clip->length = kHoverTurnSeconds;
    clip->wrapMode = engine::WrapMode::Loop;
    auto& track = clip->track("Visual");
    for (int i = 0; i <= 8; ++i) {
        const double t = kHoverTurnSeconds * i / 8.0;
        // Swings to either side of facing the runner rather than showing its back for long.
        const double yaw = 50.0 * std::sin(2.0 * kPi * i / 8.0);
        track.rotation.push_back({t, engine::quatFromEuler(engine::Vec3(0.0, yaw, 0.0))});
        track.position.push_back({t, engine::Vec3(0.0, kOtherVisualHeight + kHoverBob * std::sin(4.0 * kPi * i / 8.0), 0.0)});
    }
    shared = clip;
    return shared;
}

// ---- Effects: unlit sparkles that grow and spin for a moment near the hero.

// The run shows the coin effect high above and ahead of the hero (13 up, 5 ahead, 1.5 to the
// right), out of the camera's view; its sparkle rides beside the hero's right shoulder instead,
// rising away as it shrinks, so that a line of coins never piles sparkles over the hero.
const engine::Vec3 kCoinEffectAt(1.5, 13.0, 5.0);
const engine::Vec3 kCoinSparkleBeside(1.4, 2.3, 0.3);
const engine::Vec3 kCoinSparkleDrift(1.2, 3.0, 0.0);
constexpr double kCoinSparkleScale = 0.5;
// The power-up effects come 2 up and 15 ahead of the hero; their sparkles ride round the hero
// instead, a column on either side of it, centred this high: never over the hero, never in
// the lane ahead nor where the camera comes by.
const engine::Vec3 kPowerUpEffectAt(0.0, 2.0, 15.0);
const engine::Vec3 kHaloAround(0.0, 1.8, 0.0);
// The coin's sparkle shrinks away in this time.
constexpr double kCoinFlashSeconds = 0.4;
// The treasure effect comes 7.5 up and 7 behind the hero, inside the camera's near plane; its
// card is pinned to the view instead, small, in the top row of the HUD between the pause
// button and the score: the street, however it bends, never reaches that high within 160
// units ahead.
constexpr double kTreasureCardAcross = -0.44;
constexpr double kTreasureCardUp = 0.89;
constexpr double kTreasureCardDepth = 4.0;
constexpr double kTreasureCardScale = 0.27;
constexpr float kTreasureCardSize = 1.4f;

engine::MaterialPtr effectMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("PickupSparkle", engine::ShaderKind::Unlit);
        material->renderQueue = 15;
    }
    return material;
}

// A four-pointed sparkle in the x-y plane.
engine::Mesh sparkle(float size, const Vec4f& color) {
    engine::Mesh m;
    kit::add(m, MeshBuilder::sphere(size * 0.22f, 6, 3, color), Vec3f(0));
    const engine::Mesh arm = MeshBuilder::box(Vec3f(size * 0.16f, size, size * 0.16f), color);
    kit::add(m, arm, Vec3f(0));
    kit::add(m, arm, Vec3f(0), Vec3f(0, 0, 90.0f));
    return m;
}

// A ring of `count` sparkles of radius r around a bright middle, facing the runner.
engine::Mesh burst(int count, float r, float size, const Vec4f& a, const Vec4f& b, const Vec4f& middle) {
    engine::Mesh m;
    kit::add(m, MeshBuilder::torus(r * 0.7f, 0.06f, 18, 3, middle), Vec3f(0), Vec3f(90.0f, 0, 0));
    for (int i = 0; i < count; ++i) {
        const float ang = 2.0f * kPi * float(i) / float(count);
        kit::add(m, sparkle(i % 2 ? size * 0.7f : size, i % 2 ? b : a), Vec3f(std::cos(ang) * r, std::sin(ang) * r, 0),
                 Vec3f(0, 0, 30.0f * float(i)));
    }
    return m;
}

// Sparkles in two columns beside the hero, facing the runner: an arc of the ellipse of half
// widths 1.5 across and 1.3 up on either side, the middle (where the hero is) left open.
constexpr float kHaloAcross = 1.5f, kHaloUp = 1.3f;
Vec3f haloPoint(int i, float grow = 1.0f) {
    const float degrees[6] = {-40.0f, 0.0f, 40.0f, 140.0f, 180.0f, 220.0f};
    const float ang = degrees[i % 6] * kPi / 180.0f;
    return Vec3f(std::cos(ang) * kHaloAcross * grow, std::sin(ang) * kHaloUp * grow, 0);
}
engine::Mesh halo(float size, const Vec4f& a, const Vec4f& b) {
    engine::Mesh m;
    for (int i = 0; i < 6; ++i) kit::add(m, sparkle(i % 3 == 1 ? size : size * 0.7f, i % 2 ? b : a), haloPoint(i), Vec3f(0, 0, 20.0f * float(i)));
    return m;
}

engine::MeshPtr cachedMesh(const std::string& name, engine::Mesh (*make)()) {
    static std::map<std::string, engine::MeshPtr> meshes;
    engine::MeshPtr& mesh = meshes[name];
    if (!mesh) {
        engine::Mesh m = make();
        m.name = name;
        mesh = std::make_shared<engine::Mesh>(std::move(m));
    }
    return mesh;
}

engine::Mesh coinBurst() {
    engine::Mesh m = burst(8, 0.8f, 0.45f, pal::spark, pal::srgb(0xfff0a0), pal::gold);
    kit::add(m, sparkle(0.6f, pal::srgb(0xfff8d0)), Vec3f(0));
    return m;
}

engine::Mesh bootsBurst() {
    engine::Mesh m = halo(0.8f, pal::srgb(0x6ab8ff), pal::wingWhite);
    // White feathers fanned out on either side: wings.
    for (float sx : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            kit::add(m, MeshBuilder::box(Vec3f(0.16f, 0.7f, 0.05f), pal::wingWhite), Vec3f(sx * (1.75f + 0.1f * i), 0.35f - 0.35f * i, 0),
                     Vec3f(0, 0, sx * (-60.0f + 25.0f * i)));
    return m;
}

engine::Mesh doubleCoinsBurst() {
    engine::Mesh m = halo(0.8f, pal::srgb(0xffe23a), pal::srgb(0xff9a1a));
    // Gold coins tumbling in each column.
    for (float sx : {-1.0f, 1.0f})
        for (float y : {-0.55f, 0.55f})
            kit::add(m, MeshBuilder::cylinder(0.22f, 0.06f, 10, pal::gold), Vec3f(sx * 1.25f, y, 0), Vec3f(90.0f, 0, sx * 25.0f));
    return m;
}

engine::Mesh magnetBurst() {
    engine::Mesh m = halo(0.75f, pal::srgb(0xff4048), pal::steel);
    // Zigzag sparks in each column: the pull.
    for (float sx : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k)
            kit::add(m, MeshBuilder::box(Vec3f(0.1f, 0.45f, 0.05f), k % 2 ? pal::spark : pal::magnetRed),
                     Vec3f(sx * 1.2f, -0.5f + 0.5f * float(k), 0), Vec3f(0, 0, k % 2 ? 30.0f : -30.0f));
    return m;
}

// An effect whose burst rides with the hero at `beside` from its feet, drifting by `drift` a
// second, growing from `from` to `to` times its size. Left without a hero (a preview), the
// burst sits at `beside` from where the run copies the effect (`at` from the hero).
engine::GameObject* effect(engine::Engine& engine, const char* name, const engine::MeshPtr& mesh, double from, double to,
                           const engine::Vec3& at, const engine::Vec3& beside, const engine::Vec3& drift = engine::Vec3(0.0)) {
    engine::GameObject* fx = engine.createObject(name);
    engine::GameObject* visual = engine.createObject("Burst", fx);
    visual->transform().setLocalPosition(beside - at);
    visual->addComponent<engine::MeshRenderer>(mesh, effectMaterial());
    auto* ride = visual->addComponent<RideWithHero>();
    ride->offset = beside;
    ride->drift = drift;
    auto* pulse = visual->addComponent<EffectsPulse>();
    pulse->fromScale = from;
    pulse->toScale = to;
    pulse->duration = kPickupEffectSeconds * 0.6;
    return fx;
}

template <typename Paint>
engine::TexturePtr cachedPicture(std::map<std::string, engine::TexturePtr>& cache, const std::string& tag,
                                 const std::string& kind, Paint paint) {
    engine::TexturePtr& t = cache[tag];
    if (!t) {
        // Painted when first drawn: the menu holds most of them in panels not shown yet.
        t = engine::paintLater(tag + kind, kPickupPictureSize, kPickupPictureSize, [tag, paint](engine::Texture& into) {
            const engine::TexturePtr made = paint(tag);
            into.pixels = std::move(made->pixels);
            into.version = made->version;
        });
        t->repeat = false;
    }
    return t;
}

void requirePowerUp(const std::string& tag) {
    if (std::find(powerUpTags().begin(), powerUpTags().end(), tag) == powerUpTags().end())
        engine::fatalError("pickups: no power-up is tagged '" + tag + "'");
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

engine::GameObject* buildPickup(engine::Engine& engine, const std::string& tag, engine::GameObject* parent) {
    if (!isKnownTag(tag)) engine::fatalError("pickups: no pickable is tagged '" + tag + "'");
    const bool isCoin = tag == "Coin";
    engine::GameObject* root = engine.createObject(tag, parent);
    root->setTag(tag);
    auto* trigger = root->addComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = isCoin ? kCoinTriggerRadius : kPickupTriggerRadius;
    trigger->center = engine::Vec3(0.0, kPickupTriggerHeight, 0.0);
    engine::GameObject* visual = engine.createObject("Visual", root);
    visual->transform().setLocalPosition(engine::Vec3(0.0, isCoin ? kCoinVisualHeight : kOtherVisualHeight, 0.0));
    const engine::MeshPtr mesh = pickupMesh(tag);
    if (!isCoin) {
        Vec3f lo, hi;
        mesh->bounds(lo, hi);
        const Vec3f size = hi - lo;
        visual->transform().setLocalScale(engine::Vec3(kOtherVisualSize / std::max({size.x, size.y, size.z})));
    }
    auto* renderer = visual->addComponent<engine::MeshRenderer>(mesh, streetMaterial());
    renderer->farMesh = pickupFarMesh(tag);
    renderer->farFrom = kPickupFarFrom;
    auto* player = root->addComponent<engine::AnimationPlayer>();
    if (isCoin) {
        player->addClip(coinSpinClip());
        player->defaultClip = kCoinSpinClip;
        player->playOnStart = false;
    } else {
        player->addClip(hoverClip());
        player->defaultClip = kPickupHoverClip;
        player->playOnStart = true;
    }
    return root;
}

engine::GameObject* buildCoinPickupEffect(engine::Engine& engine) {
    engine::GameObject* fx = effect(engine, "CoinPickupEffect", cachedMesh("CoinBurst", coinBurst), kCoinSparkleScale,
                                    0.02 * kCoinSparkleScale, kCoinEffectAt, kCoinSparkleBeside, kCoinSparkleDrift);
    auto* pulse = fx->findChild("Burst")->getComponent<EffectsPulse>();
    pulse->duration = kCoinFlashSeconds;
    pulse->spin = engine::Vec3(0.0, 0.0, 160.0);
    return fx;
}
engine::GameObject* buildBootsPickupEffect(engine::Engine& engine) {
    return effect(engine, "BootsPickupEffect", cachedMesh("BootsBurst", bootsBurst), 0.8, 1.0, kPowerUpEffectAt, kHaloAround);
}
engine::GameObject* buildDoubleCoinsPickupEffect(engine::Engine& engine) {
    return effect(engine, "DoubleCoinsPickupEffect", cachedMesh("DoubleCoinsBurst", doubleCoinsBurst), 0.8, 1.0, kPowerUpEffectAt,
                  kHaloAround);
}
engine::GameObject* buildMagnetPickupEffect(engine::Engine& engine) {
    return effect(engine, "MagnetPickupEffect", cachedMesh("MagnetBurst", magnetBurst), 0.8, 1.0, kPowerUpEffectAt, kHaloAround);
}

const engine::MaterialPtr& treasureEffectMaterial() {
    static const engine::MaterialPtr material = [] {
        auto m = std::make_shared<engine::Material>("TreasureEffect", engine::ShaderKind::Transparent);
        m->renderQueue = 30;
        m->doubleSided = true;
        return m;
    }();
    return material;
}

engine::GameObject* buildTreasureEffect(engine::Engine& engine) {
    static const engine::MeshPtr mesh = [] {
        auto m = std::make_shared<engine::Mesh>(MeshBuilder::plane(kTreasureCardSize, kTreasureCardSize, pal::white));
        // Stood up, the plane's far edge becomes its top: the picture's top row (v = 0) goes there.
        for (engine::Vec2f& uv : m->uvs) uv.y = 1.0f - uv.y;
        m->name = "TreasureCard";
        return m;
    }();
    engine::GameObject* fx = engine.createObject("TreasureEffect");
    engine::GameObject* card = engine.createObject("Card", fx);
    // Stands up facing the runner (and the camera behind it) until the view's pin places it.
    card->transform().setLocalEulerAngles(engine::Vec3(-90.0, 0.0, 0.0));
    card->addComponent<engine::MeshRenderer>(mesh, treasureEffectMaterial());
    auto* pin = card->addComponent<PinToView>();
    pin->across = kTreasureCardAcross;
    pin->up = kTreasureCardUp;
    pin->depth = kTreasureCardDepth;
    pin->euler = engine::Vec3(-90.0, 0.0, 0.0);
    auto* pulse = card->addComponent<EffectsPulse>();
    pulse->fromScale = 0.4 * kTreasureCardScale;
    pulse->toScale = kTreasureCardScale;
    pulse->duration = 0.35;
    return fx;
}

engine::TexturePtr treasureIcon(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> icons;
    if (std::find(treasureTags().begin(), treasureTags().end(), tag) == treasureTags().end())
        engine::fatalError("pickups: no treasure is tagged '" + tag + "'");
    return cachedPicture(icons, tag, "Icon", paintTreasureIcon);
}

engine::TexturePtr powerUpPicture(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> pictures;
    requirePowerUp(tag);
    return cachedPicture(pictures, tag, "Picture", paintPowerUpPicture);
}

engine::TexturePtr powerUpGauge(const std::string& tag) {
    static std::map<std::string, engine::TexturePtr> gauges;
    requirePowerUp(tag);
    return cachedPicture(gauges, tag, "Gauge", paintPowerUpGauge);
}

} // namespace game
