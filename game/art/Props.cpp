/*
 * Builds the hero's carpet, magnet, boots and ground shadow, each as a single object with one
 * renderer. A builder creates the object, sets its local placement, then attaches a mesh and a
 * material that are made on first use and held in function-local statics for the rest of the run.
 * Repeated builds therefore share geometry and materials, and a change made through one object's
 * mesh or material shows on all the others using it. Parenting is left to the caller.
 */
#include "game/art/Props.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"
#include "game/art/Textures.h"

#include <cmath>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
namespace pal = palette;

constexpr float kPi = 3.14159265358979f;

// The hero's props are lit like the hero and may show atlas patterns.
engine::MaterialPtr propMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("HeroProps", engine::ShaderKind::Lit);
        material->setMainTexture(streetAtlasTexture());
    }
    return material;
}

// No texture is set here: the disc's look comes from its vertex colours, whose alpha makes the
// soft rim. Being double-sided, it shows whichever way the triangles wind once the object is laid
// flat.
engine::MaterialPtr shadowMaterial() {
    static engine::MaterialPtr material;
    if (!material) {
        material = std::make_shared<engine::Material>("Shadow", engine::ShaderKind::Transparent);
        material->renderQueue = 5;
        material->doubleSided = true;
    }
    return material;
}

engine::MeshPtr carpetMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    // hw is half the width but len is the whole length. The six tassels per end run from x = -0.95
    // to 0.95 in steps of 0.38. Centred at z = ±1.72 and 0.26 deep, they reach in to 1.59, just
    // inside the carpet's end at 1.6, so no gap shows.
    const float hw = 1.1f, len = 3.2f;
    m.append(kit::texturedBox(Vec3f(2 * hw, 0.12f, len), AtlasCell::CarpetRed, pal::white));
    // Gold tassels at both ends and a gentle curl at the front.
    for (float z : {-len * 0.5f - 0.12f, len * 0.5f + 0.12f})
        for (int i = 0; i < 6; ++i)
            kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.12f, 0.06f, 0.26f), pal::gold)),
                     Vec3f(-hw + 0.15f + (2 * hw - 0.3f) * i / 5, 0, z));
    engine::Mesh curl = kit::plain(MeshBuilder::cylinder(0.16f, 2 * hw, 8, pal::crimson));
    // The turn about z points the cylinder's y axis along -x, which is why it is placed at the
    // edge x = hw and not in the middle.
    kit::add(m, curl, Vec3f(hw, 0.12f, len * 0.5f), Vec3f(0, 0, 90.0f));
    m.name = "FlyingCarpet";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr magnetMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    engine::Mesh m;
    // A horseshoe in the x-y plane: a half ring of red blocks and two legs with steel tips.
    const int pieces = 7;
    const float r = 0.42f;
    for (int i = 0; i < pieces; ++i) {
        // The half step centres each block in its slice of the half circle: about 12.9 degrees for
        // the first, 90 for the fourth. Negating the sine puts the ring below y = 0, and turning
        // by -a keeps each block's x side pointing outwards.
        const float a = kPi * (i + 0.5f) / pieces;
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.22f, 0.24f, 0.22f), pal::magnetRed)),
                 Vec3f(std::cos(a) * r, -std::sin(a) * r, 0), Vec3f(0, 0, -a * 180.0f / kPi));
    }
    // Each leg spans y = 0 to 0.5, starting where the ring ends, and its tip continues from 0.5 to
    // 0.7.
    for (float sx : {-1.0f, 1.0f}) {
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.24f, 0.5f, 0.24f), pal::magnetRed)), Vec3f(sx * r, 0.25f, 0));
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.25f, 0.2f, 0.25f), pal::steel)), Vec3f(sx * r, 0.6f, 0));
    }
    m.name = "Magnet";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr bootMesh(bool left) {
    static engine::MeshPtr meshes[2];
    // A reference to the cache slot, so the assignment at the end fills the right one; each side
    // needs its own mesh because the wing is mirrored.
    engine::MeshPtr& mesh = meshes[left ? 0 : 1];
    if (mesh) return mesh;
    engine::Mesh m;
    // Sole and toe, the shaft, a gold cuff and a small white wing at the outer side.
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(0.34f, 0.22f, 0.6f), 0.05f, pal::bootLeather)), Vec3f(0, 0.11f, 0.08f));
    kit::add(m, kit::plain(MeshBuilder::cone(0.16f, 0.18f, 5, pal::bootLeather)), Vec3f(0, 0.12f, 0.4f), Vec3f(-80.0f, 0, 0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.3f, 0.42f, 0.3f), pal::bootLeather)), Vec3f(0, 0.43f, -0.04f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.34f, 0.08f, 0.34f), pal::gold)), Vec3f(0, 0.66f, -0.04f));
    const float out = left ? -1.0f : 1.0f;
    const Vec3f root(out * 0.17f, 0.5f, -0.1f);
    // Three feathers sweep back towards -z, each starting 0.06 higher, rising more steeply and
    // reaching less far: 0.45, 0.35, then 0.25.
    for (int i = 0; i < 3; ++i) {
        const float len = 0.45f - 0.1f * i;
        const Vec3f a = root + Vec3f(0, 0.06f * i, 0);
        const Vec3f b = a + Vec3f(out * 0.08f, 0.12f + 0.08f * i, -len);
        const Vec3f c = b + Vec3f(0, -0.12f, 0);
        m.append(kit::quad(a, b, c, a + Vec3f(0, -0.1f, 0), AtlasCell::White, pal::wingWhite, true));
    }
    m.name = left ? "BootLeft" : "BootRight";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

engine::MeshPtr shadowMesh() {
    static engine::MeshPtr mesh;
    if (mesh) return mesh;
    // A soft disc in the x-y plane: dark middle, fading to clear at the rim.
    engine::Mesh m;
    const int n = 20;
    // The rim keeps the shadow's colour and drops only its alpha, so the fade does not shift in
    // hue.
    const engine::Vec4f inner = pal::shadow, outer(pal::shadow.x, pal::shadow.y, pal::shadow.z, 0.0f);
    m.positions.push_back(Vec3f(0));
    m.colors.push_back(inner);
    // Vertex 0 is the centre, 1 to 20 the inner ring, 21 to 40 the rim. The inner ring matches the
    // centre's colour, so the disc is even out to 0.32 and fades from there to 0.5.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * i / n, r = ring == 0 ? 0.32f : 0.5f;
            m.positions.push_back(Vec3f(std::cos(a) * r, std::sin(a) * r, 0));
            m.colors.push_back(ring == 0 ? inner : outer);
        }
    // Each step adds one centre triangle and two for the fading band. The modulo closes the
    // circle: i = 19 gives a = 20, b = 1, c = 40, d = 21.
    for (int i = 0; i < n; ++i) {
        const uint32_t a = 1 + i, b = 1 + (i + 1) % n;
        m.indices.insert(m.indices.end(), {0u, a, b});
        const uint32_t c = 1 + n + i, d = 1 + n + (i + 1) % n;
        m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
    // Normals and uvs are sized from the positions, so this must follow the last vertex added.
    m.normals.assign(m.positions.size(), Vec3f(0, 0, -1));
    m.uvs.assign(m.positions.size(), engine::Vec2f(0.5f));
    m.name = "Shadow";
    mesh = std::make_shared<engine::Mesh>(std::move(m));
    return mesh;
}

} // namespace

engine::GameObject* buildCarpet(engine::Engine& engine) {
    engine::GameObject* o = engine.createObject("jpuckObject");
    // The carpet is 0.12 thick about its origin, so this height leaves its underside 0.02 above
    // the ground.
    o->transform().setLocalPosition(engine::Vec3(0.0, 0.08, 0.0));
    o->addComponent<engine::MeshRenderer>(carpetMesh(), propMaterial());
    return o;
}

engine::GameObject* buildMagnetObject(engine::Engine& engine) {
    engine::GameObject* o = engine.createObject("magnetObject");
    o->transform().setLocalPosition(engine::Vec3(0.95, 3.7, 0.1));
    // The negative turn about z leans the open end outwards, away from the hero's head.
    o->transform().setLocalEulerAngles(engine::Vec3(0.0, 0.0, -25.0));
    o->addComponent<engine::MeshRenderer>(magnetMesh(), propMaterial());
    return o;
}

engine::GameObject* buildBoot(engine::Engine& engine, bool left) {
    engine::GameObject* o = engine.createObject(left ? "lTap" : "rTap");
    o->transform().setLocalPosition(engine::Vec3(left ? -0.28 : 0.28, 0.0, 0.0));
    o->addComponent<engine::MeshRenderer>(bootMesh(left), propMaterial());
    return o;
}

engine::GameObject* buildShadowPlane(engine::Engine& engine) {
    engine::GameObject* o = engine.createObject("ShadowPlane");
    o->transform().setLocalPosition(engine::Vec3(0.0, 0.1, 0.0));
    o->transform().setLocalEulerAngles(engine::Vec3(90.0, 0.0, 0.0));
    // The disc has radius 0.5, so it becomes 2 units across; its points all have z = 0, so the
    // third factor does not alter its shape.
    o->transform().setLocalScale(engine::Vec3(2.0, 2.0, 1.2));
    o->addComponent<engine::MeshRenderer>(shadowMesh(), shadowMaterial());
    return o;
}

} // namespace game
