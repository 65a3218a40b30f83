/*
 * Builds the start, death and shield effects as object trees from meshes assembled in code. Each
 * mesh and material is made on first use and then shared by later copies of the effect, while the
 * objects and their EffectsPulse components are new on each call. The pulse scales an object about
 * its own origin, so it matters whether an offset lies in the mesh, on the pulsing object or below
 * it.
 */
#include "game/art/Effects.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/EffectsPulse.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"

#include <cmath>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
namespace pal = palette;

constexpr float kPi = 3.14159265358979f;

// The run copies the start effect 10 above and 20 ahead of the hero; its ring is brought back
// down round the hero's feet, where the run begins.
const engine::Vec3 kStartRingOffset(0.0, -10.0, -20.0);
// Sets both the rings and the sparkles on them, so they stay together when it changes.
constexpr float kStartRingRadius = 2.2f;

engine::MaterialPtr glowMaterial() {
    static engine::MaterialPtr material;
    // Made once and kept, so a change to the returned material shows on every object that uses it.
    if (!material) {
        material = std::make_shared<engine::Material>("EffectGlow", engine::ShaderKind::Additive);
        material->renderQueue = 20;
    }
    return material;
}

// Solid golden sparkles that keep their colour against the bright sky.
engine::MaterialPtr sparkleMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("EffectSparkle", engine::ShaderKind::Unlit);
        material->renderQueue = 15;
    }
    return material;
}

engine::MaterialPtr bubbleMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("EffectBubble", engine::ShaderKind::Transparent);
        material->renderQueue = 10;
    }
    return material;
}

// A four-pointed sparkle in the x-y plane made of two crossed flat diamonds.
engine::Mesh sparkle(float size, const engine::Vec4f& color) {
    engine::Mesh m;
    const engine::Mesh core = MeshBuilder::sphere(size * 0.25f, 6, 3, color);
    kit::add(m, core, Vec3f(0));
    // One bar, 0.18 of its length thick, is added upright and again turned 90 degrees to make the
    // cross.
    const engine::Mesh arm = MeshBuilder::box(Vec3f(size * 0.18f, size, size * 0.18f), color);
    kit::add(m, arm, Vec3f(0), Vec3f(0, 0, 0));
    kit::add(m, arm, Vec3f(0), Vec3f(0, 0, 90.0f));
    return m;
}

engine::MeshPtr startBurstMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    // A golden ring lying on the street round the hero's feet, with sparkles standing on it
    // facing the runner: the hero sets off from its middle.
    kit::add(m, MeshBuilder::torus(kStartRingRadius, 0.14f, 28, 4, pal::gold), Vec3f(0, 0.08f, 0));
    kit::add(m, MeshBuilder::torus(kStartRingRadius * 0.82f, 0.06f, 28, 3, pal::lanternGlow), Vec3f(0, 0.06f, 0));
    for (int i = 0; i < 12; ++i) {
        // The half step puts the sparkles at 15, 45, 75 degrees and so on.
        const float a = 2.0f * kPi * (float(i) + 0.5f) / 12.0f;
        // Odd ones are smaller and every third takes the lantern colour. The cross looks the same
        // after a quarter turn, so steps of 45 degrees alternate between upright and diagonal.
        kit::add(m, sparkle(i % 2 ? 0.55f : 0.8f, i % 3 ? pal::spark : pal::lanternGlow),
                 Vec3f(std::cos(a) * kStartRingRadius, 0.45f, std::sin(a) * kStartRingRadius), Vec3f(0, 0, 45.0f * i));
    }
    // Named before the move, which hands the mesh's contents to the shared copy.
    m.name = "StartBurst";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr dizzyStarsMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    const int stars = 5;
    for (int i = 0; i < stars; ++i) {
        const float a = 2.0f * kPi * i / stars;
        // The sine runs through three waves round the circle and keeps the stars between 3.73 and
        // 3.97 high.
        const Vec3f at(std::cos(a) * 0.85f, 3.85f + 0.12f * std::sin(3.0f * a), std::sin(a) * 0.85f);
        // The turn is given in degrees, so the angle is converted: star 1 is turned by -72.
        kit::add(m, sparkle(0.45f, i % 2 ? pal::spark : pal::gold), at, Vec3f(0, -a * 180.0f / kPi, 0));
    }
    m.name = "DizzyStars";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr bubbleMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    kit::add(m, MeshBuilder::sphere(2.1f, 16, 10, pal::shield), Vec3f(0, 1.9f, 0));
    m.name = "ShieldBubble";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr shieldRingMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    kit::add(m, MeshBuilder::torus(1.9f, 0.07f, 24, 4, pal::srgb(0x3fd8e8)), Vec3f(0, 1.2f, 0), Vec3f(12.0f, 0, 0));
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * i / 6;
        // The sparkles sit 60 degrees apart and their height rises and falls once round the ring:
        // about 1.55 at 60 degrees, 0.85 at 240.
        kit::add(m, sparkle(0.35f, pal::srgb(0x9ff0ff)), Vec3f(std::cos(a) * 1.9f, 1.2f + 0.4f * std::sin(a), std::sin(a) * 1.9f));
    }
    m.name = "ShieldRing";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

} // namespace

engine::GameObject* buildStartEffect(engine::Engine& engine) {
    engine::GameObject* root = engine.createObject("startEffect");
    engine::GameObject* ring = engine.createObject("Ring", root);
    // The offset is on the child, with the pulse beside it: with the pulse on the root, a scale of
    // 0.35 would shrink the 10 down to 3.5 and leave the ring above the street.
    ring->transform().setLocalPosition(kStartRingOffset);
    ring->addComponent<engine::MeshRenderer>(startBurstMesh(), sparkleMaterial());
    auto* pulse = ring->addComponent<EffectsPulse>();
    // Takes the ring's radius from 0.77 to 2.86.
    pulse->fromScale = 0.35;
    pulse->toScale = 1.3;
    pulse->duration = 0.9;
    pulse->spin = engine::Vec3(0.0, 70.0, 0.0);
    return root;
}

engine::GameObject* buildDieEffect(engine::Engine& engine) {
    engine::GameObject* root = engine.createObject("dieEffect");
    root->addComponent<engine::MeshRenderer>(dizzyStarsMesh(), sparkleMaterial());
    auto* pulse = root->addComponent<EffectsPulse>();
    // The stars are modelled high above the origin, so growing also lifts them, from about 2.31 to
    // 3.85. The growth eases out: at half time the scale is already 0.95.
    pulse->fromScale = 0.6;
    pulse->toScale = 1.0;
    pulse->duration = 0.35;
    return root;
}

engine::GameObject* buildShieldEffect(engine::Engine& engine) {
    engine::GameObject* root = engine.createObject("shieldEffect");
    engine::GameObject* bubble = engine.createObject("Bubble", root);
    bubble->addComponent<engine::MeshRenderer>(bubbleMesh(), bubbleMaterial());
    auto* breath = bubble->addComponent<EffectsPulse>();
    // The mesh is centred 1.9 above the origin, so the breath moves the centre too, between about
    // 1.82 and 1.98.
    breath->fromScale = 0.96;
    breath->toScale = 1.04;
    // When looping, there and back takes two durations, 1 second here.
    breath->duration = 0.5;
    breath->loop = true;
    // A child of its own beside the bubble, so the ring does not breathe with it.
    engine::GameObject* ring = engine.createObject("Ring", root);
    ring->addComponent<engine::MeshRenderer>(shieldRingMesh(), glowMaterial());
    // Both scales keep their default of 1, so this pulse only spins the ring, one turn in about
    // 1.6 seconds.
    auto* turn = ring->addComponent<EffectsPulse>();
    turn->spin = engine::Vec3(0.0, 220.0, 0.0);
    return root;
}

} // namespace game
