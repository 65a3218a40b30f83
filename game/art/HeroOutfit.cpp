#include "game/art/HeroOutfit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroRig.h"
#include "game/art/Palette.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>


namespace game {
namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Vec3;
using engine::Vec3f;
using engine::Vec4f;
using palette::srgb;

void add(Mesh& into, const Mesh& part, const Vec3f& pos, const Vec3f& euler = Vec3f(0.0f),
         const Vec3f& scale = Vec3f(1.0f)) {
    const glm::mat4 r = glm::mat4(glm::mat4_cast(engine::quatFromEuler(Vec3(euler))));
    into.append(part, glm::translate(glm::mat4(1.0f), pos) * r * glm::scale(glm::mat4(1.0f), scale));
}

const Vec4f kGold = srgb(0xf2b632);
const Vec4f kGoldDeep = srgb(0xc98a1c);
const Vec4f kSteel = srgb(0xd0d4dc);
const Vec4f kRuby = srgb(0xd01830);
const Vec4f kEmerald = srgb(0x1fae5a);
const Vec4f kDark = srgb(0x1c1618);

// A wound turban around the head top (the cap point), with a jewel in front.
Mesh turban(const Vec4f& cloth, const Vec4f& fold, const Vec4f& jewel, bool plume) {
    Mesh m;
    add(m, MeshBuilder::torus(0.31f, 0.11f, 12, 6, cloth), Vec3f(0, -0.12f, -0.03f), Vec3f(-6.0f, 0, 0));
    add(m, MeshBuilder::torus(0.26f, 0.1f, 12, 6, fold), Vec3f(0, -0.02f, -0.03f), Vec3f(8.0f, 0, 4.0f));
    add(m, MeshBuilder::sphere(0.27f, 10, 6, cloth), Vec3f(0, 0.0f, -0.03f), Vec3f(0.0f), Vec3f(1.0f, 0.75f, 1.0f));
    add(m, MeshBuilder::box(Vec3f(0.12f, 0.12f, 0.06f), kGold), Vec3f(0, -0.07f, 0.38f), Vec3f(0, 0, 45.0f));
    add(m, MeshBuilder::box(Vec3f(0.07f, 0.07f, 0.05f), jewel), Vec3f(0, -0.07f, 0.41f), Vec3f(0, 0, 45.0f));
    if (plume)
        add(m, MeshBuilder::cone(0.06f, 0.45f, 5, jewel), Vec3f(0, 0.0f, 0.36f), Vec3f(-15.0f, 0, 0),
            Vec3f(1.0f, 1.0f, 0.4f));
    return m;
}

Mesh fez() {
    Mesh m;
    const Vec4f red = srgb(0xb8202a);
    // Cut to the head: its band goes round the hair.
    add(m, MeshBuilder::cylinder(0.36f, 0.08f, 14, srgb(0x8a1620)), Vec3f(0, -0.16f, 0), Vec3f(-8.0f, 0, 0));
    add(m, MeshBuilder::cylinder(0.345f, 0.36f, 14, red), Vec3f(0, -0.12f, 0), Vec3f(-8.0f, 0, 0));
    // A black tassel from the top falling down the back.
    add(m, MeshBuilder::box(Vec3f(0.03f, 0.03f, 0.2f), kDark), Vec3f(0, 0.25f, -0.1f), Vec3f(-20.0f, 0, 0));
    add(m, MeshBuilder::cylinder(0.04f, 0.16f, 6, kDark), Vec3f(0, 0.05f, -0.22f));
    return m;
}

Mesh spikedHelmet() {
    Mesh m;
    add(m, MeshBuilder::onionDome(0.3f, 0.36f, 0.5f, 12, kSteel), Vec3f(0, -0.14f, -0.02f));
    add(m, MeshBuilder::torus(0.33f, 0.05f, 12, 4, kGold), Vec3f(0, -0.12f, -0.02f));
    add(m, MeshBuilder::cone(0.05f, 0.14f, 6, kGold), Vec3f(0, 0.33f, -0.02f));
    add(m, MeshBuilder::sphere(0.045f, 6, 4, kRuby), Vec3f(0, 0.33f, -0.02f));
    add(m, MeshBuilder::box(Vec3f(0.06f, 0.3f, 0.04f), kSteel), Vec3f(0, -0.25f, 0.36f)); // nose guard
    return m;
}

// How one knife looks.
struct KnifeStyle {
    float length, width;   // blade
    float curve;           // degrees the outer half of the blade bends
    Vec4f blade, spine;    // blade and the ridge along it
    Vec4f guard, grip, gem;
    float guardWidth;
    bool curledGuard;      // quillons that curl back
    int bladeGems;         // jewels set along the ridge
    bool tassel;           // a silk tassel from the pommel
};

// A knife held in the fist, the blade along +z from the guard, the pommel behind the fist.
Mesh knifeMesh(const KnifeStyle& k) {
    Mesh m;
    add(m, MeshBuilder::box(Vec3f(0.07f, 0.07f, 0.24f), k.grip), Vec3f(0, 0, -0.06f));
    for (float z : {-0.12f, 0.0f})
        add(m, MeshBuilder::box(Vec3f(0.08f, 0.08f, 0.025f), k.guard), Vec3f(0, 0, z));
    add(m, MeshBuilder::sphere(0.055f, 6, 4, k.guard), Vec3f(0, 0, -0.2f));
    add(m, MeshBuilder::sphere(0.035f, 5, 3, k.gem), Vec3f(0, 0, -0.24f));
    add(m, MeshBuilder::box(Vec3f(k.guardWidth, 0.06f, 0.07f), k.guard), Vec3f(0, 0, 0.08f));
    if (k.curledGuard)
        for (float sx : {-1.0f, 1.0f})
            add(m, MeshBuilder::sphere(0.045f, 5, 3, k.guard), Vec3f(sx * k.guardWidth * 0.5f, 0, 0.04f));
    add(m, MeshBuilder::box(Vec3f(0.07f, 0.07f, 0.07f), k.gem), Vec3f(0, 0, 0.08f), Vec3f(0, 0, 45.0f));
    // The blade in two halves, the outer one bent by `curve`, ending in a point.
    const float half = k.length * 0.5f;
    add(m, MeshBuilder::box(Vec3f(0.03f, k.width, half), k.blade), Vec3f(0, 0, 0.11f + half * 0.5f));
    add(m, MeshBuilder::box(Vec3f(0.04f, 0.02f, half), k.spine), Vec3f(0, k.width * 0.5f, 0.11f + half * 0.5f));
    Mesh outer;
    add(outer, MeshBuilder::box(Vec3f(0.03f, k.width, half), k.blade), Vec3f(0, 0, half * 0.5f));
    add(outer, MeshBuilder::box(Vec3f(0.04f, 0.02f, half * 0.8f), k.spine), Vec3f(0, k.width * 0.5f, half * 0.4f));
    add(outer, MeshBuilder::cone(k.width * 0.5f, k.width * 1.8f, 4, k.blade), Vec3f(0, 0, half), Vec3f(90.0f, 0, 0),
        Vec3f(0.35f, 1.0f, 1.0f));
    add(m, outer, Vec3f(0, 0, 0.11f + half), Vec3f(-k.curve, 0, 0));
    for (int i = 0; i < k.bladeGems; ++i)
        add(m, MeshBuilder::box(Vec3f(0.045f, 0.045f, 0.045f), i % 2 ? kEmerald : kRuby),
            Vec3f(0, k.width * 0.1f, 0.2f + i * 0.1f), Vec3f(0, 0, 45.0f));
    if (k.tassel) {
        add(m, MeshBuilder::cylinder(0.012f, 0.14f, 4, kGold), Vec3f(0, -0.14f, -0.25f));
        add(m, MeshBuilder::cone(0.05f, 0.16f, 6, kRuby), Vec3f(0, -0.14f, -0.25f), Vec3f(180.0f, 0, 0));
    }
    return m;
}

// The knife as the hand holds it: in a reverse grip, the blade up along the outside of the
// forearm, so that it shows from the front of the stand and from behind in the run and never
// sticks out far when the hero tumbles or jumps.
Mesh heldKnife(const KnifeStyle& k) {
    Mesh m;
    add(m, knifeMesh(k), Vec3f(0.09f, 0.0f, 0.03f), Vec3f(-90.0f, 0.0f, -30.0f), Vec3f(1.1f));
    return m;
}

// The five knives, each finer than the one before.
KnifeStyle knifeStyle(int index) {
    const Vec4f wood = srgb(0x6a4424), leather = srgb(0x3a2418), iron = srgb(0x8a8680);
    const Vec4f sapphire = srgb(0x2f7fd8), silver = srgb(0xeef0f4);
    switch (index) {
    case 0: return {0.42f, 0.08f, 0.0f, kSteel, iron, iron, wood, iron, 0.2f, false, 0, false};
    case 1: return {0.5f, 0.09f, 14.0f, kSteel, silver, kGoldDeep, leather, kEmerald, 0.24f, false, 0, false};
    case 2: return {0.56f, 0.1f, 24.0f, silver, kGold, kGold, srgb(0x7a1c20), kRuby, 0.28f, true, 0, false};
    case 3: return {0.64f, 0.13f, 32.0f, kSteel, kGold, kGold, kDark, sapphire, 0.32f, true, 2, false};
    default: return {0.7f, 0.12f, 28.0f, srgb(0xffe08a), kGoldDeep, kGold, kRuby, kEmerald, 0.36f, true, 3, true};
    }
}

// A short open jacket worn over the vest (chest space: vest 0.72 x 0.54 x 0.44 around y 0.25).
Mesh jacketMesh(const Vec4f& cloth, const Vec4f& trim, bool longTails) {
    Mesh m;
    const float h = longTails ? 0.78f : 0.6f;
    const float y = 0.3f - h * 0.5f + 0.0f;
    add(m, MeshBuilder::box(Vec3f(0.8f, h, 0.06f), cloth), Vec3f(0, y + 0.27f, -0.24f));
    for (float sx : {-1.0f, 1.0f}) {
        add(m, MeshBuilder::box(Vec3f(0.06f, h, 0.5f), cloth), Vec3f(sx * 0.4f, y + 0.27f, 0));
        add(m, MeshBuilder::box(Vec3f(0.24f, h, 0.06f), cloth), Vec3f(sx * 0.27f, y + 0.27f, 0.245f));
        add(m, MeshBuilder::box(Vec3f(0.04f, h, 0.07f), trim), Vec3f(sx * 0.15f, y + 0.27f, 0.25f));
        // Shoulder pads and a raised collar.
        add(m, MeshBuilder::box(Vec3f(0.28f, 0.07f, 0.5f), cloth), Vec3f(sx * 0.3f, 0.57f, 0));
        add(m, MeshBuilder::box(Vec3f(0.2f, 0.14f, 0.05f), trim), Vec3f(sx * 0.14f, 0.62f, 0.2f), Vec3f(-20.0f, 0, 0));
    }
    return m;
}

Mesh beltMesh(const Vec4f& band, const Vec4f& buckle, bool studs) {
    Mesh m;
    add(m, MeshBuilder::box(Vec3f(0.7f, 0.11f, 0.52f), band), Vec3f(0, -0.02f, 0));
    add(m, MeshBuilder::bevelledBox(Vec3f(0.16f, 0.14f, 0.04f), 0.02f, buckle), Vec3f(0, -0.02f, 0.27f));
    if (studs)
        for (int i = 0; i < 4; ++i)
            for (float sx : {-1.0f, 1.0f})
                add(m, MeshBuilder::box(Vec3f(0.035f, 0.035f, 0.03f), kSteel),
                    Vec3f(sx * (0.13f + 0.05f * i), -0.02f, 0.265f));
    return m;
}

Mesh beard() {
    Mesh m;
    const Vec4f hair = srgb(0x1e1410);
    add(m, MeshBuilder::bevelledBox(Vec3f(0.44f, 0.2f, 0.18f), 0.05f, hair), Vec3f(0, 0.02f, -0.02f));
    add(m, MeshBuilder::cone(0.16f, 0.26f, 6, hair), Vec3f(0, -0.04f, 0.0f), Vec3f(180.0f, 0, 0), Vec3f(1.2f, 1.0f, 0.8f));
    return m;
}

Mesh sunglasses() {
    Mesh m;
    const Vec4f glass = srgb(0x201810);
    for (float sx : {-1.0f, 1.0f}) {
        add(m, MeshBuilder::bevelledBox(Vec3f(0.15f, 0.1f, 0.03f), 0.015f, glass), Vec3f(sx * 0.12f, 0, 0.01f));
        add(m, MeshBuilder::box(Vec3f(0.02f, 0.02f, 0.3f), kGold), Vec3f(sx * 0.22f, 0.02f, -0.15f));
    }
    add(m, MeshBuilder::box(Vec3f(0.44f, 0.025f, 0.03f), kGold), Vec3f(0, 0.05f, 0.0f));
    return m;
}

// The gold rifle: a long jezail slung across the back, muzzle over the right shoulder. Its
// stock is dark walnut inlaid with gold wire, a ruby and an emerald; the barrel is gilded,
// bound by gold bands, with a front sight and a plain muzzle (no bell: it is a gun); the lock,
// hammer and trigger guard sit where the stock meets the barrel, and a red sling runs along
// it. The underside of the gun is +x, its length +y.
Mesh goldRifle() {
    Mesh gun;
    const Vec4f walnut = srgb(0x5a2e18), walnutDark = srgb(0x3e1e10), sling = srgb(0xa8202c);
    // Butt stock: a long wedge of walnut dropping to the underside, with a gold butt plate.
    add(gun, MeshBuilder::bevelledBox(Vec3f(0.13f, 0.46f, 0.075f), 0.02f, walnut), Vec3f(0.035f, -0.5f, 0), Vec3f(0, 0, 10.0f));
    add(gun, MeshBuilder::box(Vec3f(0.14f, 0.035f, 0.085f), kGold), Vec3f(0.075f, -0.735f, 0), Vec3f(0, 0, 10.0f));
    // Gold wire along the stock's faces and the jewels set in it.
    for (float side : {-1.0f, 1.0f}) {
        add(gun, MeshBuilder::box(Vec3f(0.012f, 0.34f, 0.01f), kGold), Vec3f(0.0f, -0.5f, side * 0.04f), Vec3f(0, 0, 10.0f));
        add(gun, MeshBuilder::box(Vec3f(0.08f, 0.012f, 0.01f), kGold), Vec3f(0.04f, -0.62f, side * 0.04f), Vec3f(0, 0, 10.0f));
        add(gun, MeshBuilder::box(Vec3f(0.08f, 0.012f, 0.01f), kGold), Vec3f(0.02f, -0.38f, side * 0.04f), Vec3f(0, 0, 10.0f));
    }
    add(gun, MeshBuilder::sphere(0.032f, 6, 4, kRuby), Vec3f(0.03f, -0.5f, 0.045f));
    add(gun, MeshBuilder::sphere(0.026f, 6, 4, kEmerald), Vec3f(0.05f, -0.62f, 0.045f));
    // The wrist of the stock, the gold lock plate with its hammer, and the trigger guard.
    add(gun, MeshBuilder::box(Vec3f(0.085f, 0.14f, 0.07f), walnutDark), Vec3f(0.02f, -0.24f, 0));
    add(gun, MeshBuilder::bevelledBox(Vec3f(0.07f, 0.16f, 0.085f), 0.015f, kGold), Vec3f(0.0f, -0.14f, 0));
    add(gun, MeshBuilder::box(Vec3f(0.025f, 0.07f, 0.03f), kGoldDeep), Vec3f(-0.045f, -0.15f, 0.03f), Vec3f(0, 0, -25.0f));
    add(gun, MeshBuilder::box(Vec3f(0.012f, 0.05f, 0.012f), kDark), Vec3f(0.05f, -0.2f, 0));
    add(gun, MeshBuilder::torus(0.045f, 0.01f, 8, 4, kGold), Vec3f(0.06f, -0.2f, 0), Vec3f(90.0f, 0, 0));
    // Fore-stock of walnut under the barrel, bound by gold bands.
    add(gun, MeshBuilder::box(Vec3f(0.06f, 0.6f, 0.06f), walnut), Vec3f(0.03f, 0.2f, 0));
    for (float y : {0.0f, 0.25f, 0.48f})
        add(gun, MeshBuilder::box(Vec3f(0.1f, 0.03f, 0.08f), kGold), Vec3f(0.015f, y, 0));
    // The gilded barrel, its muzzle ring and the front sight.
    add(gun, MeshBuilder::cylinder(0.026f, 1.1f, 8, kGold), Vec3f(0, -0.08f, 0));
    add(gun, MeshBuilder::cylinder(0.034f, 0.05f, 8, kGoldDeep), Vec3f(0, 0.98f, 0));
    add(gun, MeshBuilder::box(Vec3f(0.03f, 0.035f, 0.015f), kDark), Vec3f(-0.035f, 0.96f, 0));
    // The sling along the underside, from the butt to the fore-end.
    add(gun, MeshBuilder::box(Vec3f(0.018f, 0.98f, 0.035f), sling), Vec3f(0.1f, -0.06f, 0), Vec3f(0, 0, 4.0f));
    Mesh m;
    add(m, gun, Vec3f(0, 0, -0.08f), Vec3f(0, 0, -42.0f), Vec3f(1.2f));
    return m;
}

// A big gold watch on the left wrist: a chunky band and a dial facing forward with a cream
// face, hour marks, hands and a ruby crown.
Mesh goldClock() {
    Mesh m;
    const Vec4f face = srgb(0xfaf4ea);
    add(m, MeshBuilder::torus(0.105f, 0.035f, 12, 5, kGold), Vec3f(0.0f));
    Mesh dial;
    add(dial, MeshBuilder::cylinder(0.1f, 0.05f, 14, kGold), Vec3f(0.0f));
    add(dial, MeshBuilder::cylinder(0.078f, 0.012f, 14, face), Vec3f(0, 0.05f, 0));
    for (int i = 0; i < 4; ++i) {
        const float a = i * 1.5708f;
        add(dial, MeshBuilder::box(Vec3f(0.018f, 0.012f, 0.018f), kDark), Vec3f(std::sin(a) * 0.058f, 0.064f, std::cos(a) * 0.058f));
    }
    add(dial, MeshBuilder::box(Vec3f(0.012f, 0.01f, 0.06f), kDark), Vec3f(0, 0.068f, 0.022f));
    add(dial, MeshBuilder::box(Vec3f(0.045f, 0.01f, 0.012f), kDark), Vec3f(0.018f, 0.068f, 0));
    add(dial, MeshBuilder::sphere(0.022f, 5, 3, kRuby), Vec3f(0, 0.02f, 0.11f));
    // The dial stands on the front of the wrist, its face towards +z.
    add(m, dial, Vec3f(0, 0, 0.1f), Vec3f(90.0f, 0, 0));
    return m;
}

// A pale theatre mask with a curled moustache, thin beard and rosy cheeks.
Mesh mask() {
    Mesh m;
    const Vec4f pale = srgb(0xf4ece0);
    const Vec4f cheek = srgb(0xe88a8a);
    // Deep enough to cover the nose: its front stands clear of the face's tip.
    add(m, MeshBuilder::sphere(0.3f, 12, 8, pale), Vec3f(0, -0.02f, -0.02f), Vec3f(0.0f), Vec3f(1.0f, 1.12f, 0.64f));
    for (float sx : {-1.0f, 1.0f}) {
        add(m, MeshBuilder::box(Vec3f(0.1f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.11f, 0.06f, 0.16f), Vec3f(0, 0, sx * 10.0f));
        add(m, MeshBuilder::box(Vec3f(0.14f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.08f, -0.1f, 0.165f), Vec3f(0, 0, sx * -18.0f));
        add(m, MeshBuilder::box(Vec3f(0.06f, 0.04f, 0.02f), cheek), Vec3f(sx * 0.15f, -0.04f, 0.135f));
        add(m, MeshBuilder::box(Vec3f(0.11f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.11f, 0.14f, 0.14f), Vec3f(0, 0, sx * -12.0f));
    }
    add(m, MeshBuilder::box(Vec3f(0.03f, 0.12f, 0.03f), kDark), Vec3f(0, -0.24f, 0.12f));
    return m;
}

// A body piece widened and deepened to a hero's build.
Mesh fitted(const Mesh& m, float bulk) {
    Mesh out;
    add(out, m, Vec3f(0.0f), Vec3f(0.0f), Vec3f(bulk, 1.0f, bulk));
    return out;
}

engine::GameObject* piece(engine::Engine& engine, engine::GameObject* rig, const std::string& point,
                          const std::string& name, Mesh mesh, bool shown, const Vec3& offset = Vec3(0.0)) {
    engine::Transform* at = rig->transform().find(heroPointPath(point));
    if (!at) engine::fatalError("buildHeroOutfit: the rig has no point " + point);
    engine::GameObject* o = engine.createObject(name, &at->gameObject());
    o->transform().setLocalPosition(offset);
    mesh.name = name;
    o->addComponent<engine::MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), heroMaterial());
    o->setActive(shown);
    return o;
}

} // namespace

namespace heroPiece {
std::string cap(int index) { return "Cap" + std::to_string(index + 1); }
std::string knife(int index) { return "Knife" + std::to_string(index + 1); }
std::string jacket(int index) { return "Jacket" + std::to_string(index + 1); }
std::string belt(int index) { return "Belt" + std::to_string(index + 1); }
} // namespace heroPiece

bool HeroOutfit::complete() const {
    auto all = [](const std::vector<engine::GameObject*>& v, size_t n) {
        if (v.size() != n) return false;
        for (auto* o : v)
            if (!o) return false;
        return true;
    };
    return all(characters, 4) && all(caps, 4) && capChar3 && all(knifes, 5) && all(jacket, 2) && bear &&
           all(belt, 3) && ocular && ak47 && clock && MaskAnonim;
}

void buildHeroOutfit(engine::Engine& engine, engine::GameObject* rig) {
    engine.buildBatch([&] {
        const Vec4f cream = srgb(0xf4ead8);
        piece(engine, rig, heroPoint::cap, heroPiece::cap(0), turban(cream, srgb(0xe4d4b8), kRuby, false), true);
        piece(engine, rig, heroPoint::cap, heroPiece::cap(1), fez(), false);
        piece(engine, rig, heroPoint::cap, heroPiece::cap(2),
              turban(srgb(0x2fb7b0), srgb(0x16827f), kGold, true), false);
        piece(engine, rig, heroPoint::cap, heroPiece::cap(3), spikedHelmet(), false);
        // The first cap again, wider and higher to sit on the third hero's curls.
        Mesh wide;
        add(wide, turban(cream, srgb(0xe4d4b8), kRuby, false), Vec3f(0, 0.08f, 0), Vec3f(0.0f), Vec3f(1.28f, 1.15f, 1.25f));
        piece(engine, rig, heroPoint::cap, heroPiece::capChar3, std::move(wide), false);

        for (int i = 0; i < 5; ++i)
            piece(engine, rig, heroPoint::knife, heroPiece::knife(i), heldKnife(knifeStyle(i)), false);

        // Jackets and belts are cut to the build of the hero who wears them.
        const std::vector<HeroLook>& looks = heroLooks();
        piece(engine, rig, heroPoint::jacket, heroPiece::jacket(0),
              fitted(jacketMesh(srgb(0x2a2630), kSteel, true), looks[3].bulk), false);
        piece(engine, rig, heroPoint::jacket, heroPiece::jacket(1),
              fitted(jacketMesh(srgb(0x2a6a3a), kGold, false), looks[1].bulk), false);
        piece(engine, rig, heroPoint::chin, heroPiece::bear, beard(), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(0), fitted(beltMesh(srgb(0x6e4224), kGold, false), looks[1].bulk), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(1), fitted(beltMesh(kGoldDeep, kRuby, false), looks[2].bulk), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(2), fitted(beltMesh(kDark, kSteel, true), looks[3].bulk), false);
        piece(engine, rig, heroPoint::eyes, heroPiece::ocular, sunglasses(), false);
        piece(engine, rig, heroPoint::back, heroPiece::ak47, goldRifle(), false);
        piece(engine, rig, heroPoint::wrist, heroPiece::clock, goldClock(), false);
        piece(engine, rig, heroPoint::face, heroPiece::maskAnonim, mask(), false);
    });
}

HeroOutfit findHeroOutfit(engine::GameObject* rig) {
    HeroOutfit out;
    auto at = [&](const std::string& point, const std::string& name) -> engine::GameObject* {
        engine::Transform* t = rig->transform().find(heroPointPath(point) + "/" + name);
        return t ? &t->gameObject() : nullptr;
    };
    // The models are the root's children named after the heroes (the run also hangs its
    // volumes and props on the root: those are not models).
    for (const std::string& name : heroModelNames())
        for (engine::Transform* child : rig->transform().children())
            if (child->gameObject().name() == name) {
                out.characters.push_back(&child->gameObject());
                break;
            }
    for (int i = 0; i < 4; ++i) out.caps.push_back(at(heroPoint::cap, heroPiece::cap(i)));
    out.capChar3 = at(heroPoint::cap, heroPiece::capChar3);
    for (int i = 0; i < 5; ++i) out.knifes.push_back(at(heroPoint::knife, heroPiece::knife(i)));
    for (int i = 0; i < 2; ++i) out.jacket.push_back(at(heroPoint::jacket, heroPiece::jacket(i)));
    out.bear = at(heroPoint::chin, heroPiece::bear);
    for (int i = 0; i < 3; ++i) out.belt.push_back(at(heroPoint::belt, heroPiece::belt(i)));
    out.ocular = at(heroPoint::eyes, heroPiece::ocular);
    out.ak47 = at(heroPoint::back, heroPiece::ak47);
    out.clock = at(heroPoint::wrist, heroPiece::clock);
    out.MaskAnonim = at(heroPoint::face, heroPiece::maskAnonim);
    return out;
}

} // namespace game
