#include "game/art/Skyline.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"
#include "game/art/StreetMaterials.h"

#include <cmath>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
using engine::Vec4f;
namespace pal = palette;

// A small deterministic hash of integers to 0..1, so that every tile is laid the same.
float hash01(int a, int b, int c) {
    unsigned h = unsigned(a) * 73856093u ^ unsigned(b) * 19349663u ^ unsigned(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0f;
}

// A flat-roofed house block, x0..x1 across, z0..z1 along, `h` high: only its top and the two
// faces that can be seen from the street and the air (towards the street, and towards -z).
void addBlock(engine::Mesh& m, float side, float x0, float x1, float z0, float z1, float h, const Vec4f& c) {
    auto at = [side](float x, float y, float z) { return Vec3f(side * x, y, z); };
    const Vec3f a = at(x0, h, z0), b = at(x0, h, z1), cc = at(x1, h, z1), d = at(x1, h, z0);
    if (side > 0) m.append(kit::quad(a, b, cc, d, AtlasCell::White, c));
    else m.append(kit::quad(d, cc, b, a, AtlasCell::White, c));
    const Vec3f f0 = at(x0, 0.0f, z0), f1 = at(x0, 0.0f, z1);
    if (side > 0) m.append(kit::quad(f0, f1, b, a, AtlasCell::White, c * 0.9f));
    else m.append(kit::quad(f1, f0, a, b, AtlasCell::White, c * 0.9f));
    const Vec3f g0 = at(x0, 0.0f, z0), g1 = at(x1, 0.0f, z0);
    if (side > 0) m.append(kit::quad(g1, g0, a, d, AtlasCell::White, c * 0.8f));
    else m.append(kit::quad(g0, g1, d, a, AtlasCell::White, c * 0.8f));
}

void addFarMinaret(engine::Mesh& m, const Vec3f& base, float s) {
    kit::add(m, kit::plain(MeshBuilder::cylinder(1.1f * s, 18.0f * s, 6, pal::whitewash)), base);
    kit::add(m, kit::plain(MeshBuilder::cylinder(1.6f * s, 0.8f * s, 6, pal::turquoiseDeep)), base + Vec3f(0, 18.0f * s, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.8f * s, 3.0f * s, 6, pal::whitewash)), base + Vec3f(0, 18.8f * s, 0));
    kit::add(m, kit::plain(MeshBuilder::onionDome(0.85f * s, 1.1f * s, 2.4f * s, 6, pal::gold)), base + Vec3f(0, 21.8f * s, 0));
}

void addFarDome(engine::Mesh& m, const Vec3f& base, float r, const Vec4f& color) {
    kit::add(m, kit::plain(MeshBuilder::cylinder(r, r * 0.5f, 8, pal::sandstoneLight)), base);
    kit::add(m, kit::plain(MeshBuilder::onionDome(r, r * 1.2f, r * 1.9f, 8, color)), base + Vec3f(0, r * 0.5f, 0));
}

} // namespace

engine::MeshPtr skylineMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    const Vec4f roofs[4] = {pal::sandstoneLight, pal::whitewashShade, pal::sandstone, pal::whitewash};
    const float tile = float(kSkylineTile);
    for (float side : {-1.0f, 1.0f}) {
        const int s = side > 0 ? 1 : 0;
        // Rows of blocks: deeper rows are taller, so each shows over the one before it.
        for (int row = 0; row < 4; ++row) {
            const float x0 = kSkylineNear + 2.0f + float(row) * 25.0f, x1 = x0 + 18.0f + 4.0f * hash01(row, s, 7);
            const int blocks = 5;
            for (int k = 0; k < blocks; ++k) {
                const float z0 = tile * float(k) / blocks + 2.0f, z1 = tile * float(k + 1) / blocks - 2.0f;
                const float h = 5.0f + float(row) * 3.0f + 6.0f * hash01(row, k, s);
                for (int t = 0; t < kSkylineTiles; ++t)
                    addBlock(m, side, x0, x1, z0 + float(t) * tile, z1 + float(t) * tile, h, roofs[(row + k + s) % 4]);
            }
        }
        // Over the roofs: a dome and a minaret a tile, gold on one side, turquoise on the other.
        for (int t = 0; t < kSkylineTiles; ++t) {
            const float z = float(t) * tile;
            const bool gold = s == 0;
            addFarDome(m, Vec3f(side * (kSkylineNear + (gold ? 30.0f : 70.0f)), gold ? 11.0f : 16.0f, z + 25.0f + 10.0f * s),
                       gold ? 6.0f : 9.0f, gold ? pal::gold : pal::turquoise);
            addFarMinaret(m, Vec3f(side * (kSkylineNear + (gold ? 55.0f : 16.0f)), 0.0f, z + 70.0f - 20.0f * s), gold ? 1.6f : 1.2f);
        }
    }
    // The ground the town stands on, to the haze: last, so that the blocks drawn before it
    // hide most of it cheaply.
    for (float side : {-1.0f, 1.0f})
        for (int t = 0; t < kSkylineTiles; ++t) {
            const float z0 = float(t) * tile, z1 = z0 + tile;
            const Vec3f a(side * kSkylineNear, -0.05f, z0), b(side * kSkylineNear, -0.05f, z1), c(side * kSkylineFar, -0.05f, z1),
                d(side * kSkylineFar, -0.05f, z0);
            if (side > 0) m.append(kit::quad(a, b, c, d, AtlasCell::White, pal::sandstoneDark));
            else m.append(kit::quad(d, c, b, a, AtlasCell::White, pal::sandstoneDark));
        }
    m.name = "Skyline";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MaterialPtr skylineMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("StreetFar", engine::ShaderKind::Street);
        material->setMainTexture(streetMaterial()->mainTexture());
        material->renderQueue = 1;
    }
    return material;
}

void SkylineFollow::onStart() {
    hero_ = engine().findWithTag("Player");
    onLateUpdate();
}

void SkylineFollow::onLateUpdate() {
    if (!hero_) return;
    const double z = std::floor((hero_->transform().position().z - kSkylineBehind) / kSkylineTile) * kSkylineTile;
    if (transform().position().z != z) transform().setPosition(engine::Vec3(0.0, 0.0, z));
}

engine::GameObject* buildSkyline(engine::Engine& engine) {
    engine::GameObject* o = engine.createObject("Skyline");
    o->addComponent<engine::MeshRenderer>(skylineMesh(), skylineMaterial());
    o->addComponent<SkylineFollow>();
    return o;
}

} // namespace game
