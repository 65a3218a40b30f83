#include "game/art/HeroOutfit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroRig.h"
#include "game/art/Palette.h"

#include <glm/gtc/matrix_transform.hpp>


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
    add(m, MeshBuilder::cylinder(0.24f, 0.08f, 12, srgb(0x8a1620)), Vec3f(0, -0.12f, 0), Vec3f(-8.0f, 0, 0));
    add(m, MeshBuilder::cylinder(0.21f, 0.32f, 12, red), Vec3f(0, -0.08f, 0), Vec3f(-8.0f, 0, 0));
    // A black tassel from the top falling down the back.
    add(m, MeshBuilder::box(Vec3f(0.03f, 0.03f, 0.2f), kDark), Vec3f(0, 0.25f, -0.1f), Vec3f(-20.0f, 0, 0));
    add(m, MeshBuilder::cylinder(0.04f, 0.16f, 6, kDark), Vec3f(0, 0.05f, -0.22f));
    return m;
}

Mesh spikedHelmet() {
    Mesh m;
    add(m, MeshBuilder::onionDome(0.3f, 0.36f, 0.62f, 12, kSteel), Vec3f(0, -0.14f, -0.02f));
    add(m, MeshBuilder::torus(0.33f, 0.05f, 12, 4, kGold), Vec3f(0, -0.12f, -0.02f));
    add(m, MeshBuilder::cone(0.05f, 0.3f, 6, kGold), Vec3f(0, 0.45f, -0.02f));
    add(m, MeshBuilder::box(Vec3f(0.06f, 0.3f, 0.04f), kSteel), Vec3f(0, -0.25f, 0.36f)); // nose guard
    return m;
}

// A dagger held in the fist: the blade points forward along +z.
Mesh dagger(float length, float width, const Vec4f& blade, const Vec4f& guard, const Vec4f& grip, float curve,
            const Vec4f& gem) {
    Mesh m;
    add(m, MeshBuilder::box(Vec3f(0.06f, 0.06f, 0.22f), grip), Vec3f(0, 0, -0.06f));
    add(m, MeshBuilder::sphere(0.05f, 5, 3, guard), Vec3f(0, 0, -0.19f));
    add(m, MeshBuilder::box(Vec3f(0.26f, 0.05f, 0.06f), guard), Vec3f(0, 0, 0.07f));
    add(m, MeshBuilder::box(Vec3f(0.06f, 0.06f, 0.06f), gem), Vec3f(0, 0, 0.07f), Vec3f(0, 0, 45.0f));
    // Blade in two pieces, the outer one bent by `curve` degrees, ending in a point.
    const float half = length * 0.5f;
    add(m, MeshBuilder::box(Vec3f(0.025f, width, half), blade), Vec3f(0, 0, 0.1f + half * 0.5f));
    Mesh outer;
    add(outer, MeshBuilder::box(Vec3f(0.025f, width, half), blade), Vec3f(0, 0, half * 0.5f));
    add(outer, MeshBuilder::cone(width * 0.5f, width * 1.6f, 4, blade), Vec3f(0, 0, half), Vec3f(90.0f, 0, 0),
        Vec3f(0.3f, 1.0f, 1.0f));
    add(m, outer, Vec3f(0, 0, 0.1f + half), Vec3f(-curve, 0, 0));
    return m;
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

// A gold rifle slung across the back, barrel up over the right shoulder.
Mesh goldRifle() {
    Mesh gun;
    const Vec4f wood = srgb(0x6e4224);
    add(gun, MeshBuilder::box(Vec3f(0.09f, 0.34f, 0.06f), wood), Vec3f(0, -0.42f, 0));     // stock
    add(gun, MeshBuilder::box(Vec3f(0.1f, 0.42f, 0.08f), kGold), Vec3f(0, -0.05f, 0));     // receiver
    add(gun, MeshBuilder::cylinder(0.025f, 0.55f, 6, kGoldDeep), Vec3f(0, 0.16f, 0));      // barrel
    add(gun, MeshBuilder::box(Vec3f(0.06f, 0.05f, 0.05f), kGold), Vec3f(0, 0.68f, 0));     // sight
    add(gun, MeshBuilder::box(Vec3f(0.07f, 0.22f, 0.05f), kGold), Vec3f(0, -0.02f, -0.1f), Vec3f(-20.0f, 0, 0)); // magazine
    Mesh m;
    add(m, gun, Vec3f(0, 0, -0.03f), Vec3f(0, 0, -40.0f));
    return m;
}

Mesh goldClock() {
    Mesh m;
    add(m, MeshBuilder::torus(0.1f, 0.028f, 10, 4, kGold), Vec3f(0.0f));
    // The dial on the outside of the left wrist.
    add(m, MeshBuilder::cylinder(0.065f, 0.04f, 10, kGold), Vec3f(-0.09f, 0, 0), Vec3f(0, 0, 90.0f));
    add(m, MeshBuilder::cylinder(0.05f, 0.01f, 10, srgb(0xfaf4ea)), Vec3f(-0.13f, 0, 0), Vec3f(0, 0, 90.0f));
    return m;
}

// A pale theatre mask with a curled moustache, thin beard and rosy cheeks.
Mesh mask() {
    Mesh m;
    const Vec4f pale = srgb(0xf4ece0);
    const Vec4f cheek = srgb(0xe88a8a);
    add(m, MeshBuilder::sphere(0.3f, 10, 6, pale), Vec3f(0, -0.02f, -0.05f), Vec3f(0.0f), Vec3f(1.0f, 1.12f, 0.38f));
    for (float sx : {-1.0f, 1.0f}) {
        add(m, MeshBuilder::box(Vec3f(0.1f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.11f, 0.06f, 0.07f), Vec3f(0, 0, sx * 10.0f));
        add(m, MeshBuilder::box(Vec3f(0.14f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.08f, -0.1f, 0.08f), Vec3f(0, 0, sx * -18.0f));
        add(m, MeshBuilder::box(Vec3f(0.06f, 0.04f, 0.02f), cheek), Vec3f(sx * 0.15f, -0.04f, 0.06f));
        add(m, MeshBuilder::box(Vec3f(0.11f, 0.03f, 0.03f), kDark), Vec3f(sx * 0.11f, 0.14f, 0.06f), Vec3f(0, 0, sx * -12.0f));
    }
    add(m, MeshBuilder::box(Vec3f(0.03f, 0.12f, 0.03f), kDark), Vec3f(0, -0.24f, 0.06f));
    return m;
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

        piece(engine, rig, heroPoint::knife, heroPiece::knife(0), dagger(0.5f, 0.08f, kSteel, srgb(0x8a6a3a), srgb(0x5a3a22), 0.0f, kSteel), false);
        piece(engine, rig, heroPoint::knife, heroPiece::knife(1), dagger(0.6f, 0.09f, kSteel, kGoldDeep, srgb(0x3a2418), 25.0f, kEmerald), false);
        piece(engine, rig, heroPoint::knife, heroPiece::knife(2), dagger(0.6f, 0.1f, kGold, kGold, srgb(0x7a1c20), 15.0f, kRuby), false);
        piece(engine, rig, heroPoint::knife, heroPiece::knife(3), dagger(0.8f, 0.14f, kSteel, kGold, kDark, 35.0f, srgb(0x2f7fd8)), false);
        piece(engine, rig, heroPoint::knife, heroPiece::knife(4), dagger(0.9f, 0.12f, srgb(0xffe08a), kGold, kRuby, 30.0f, kEmerald), false);

        piece(engine, rig, heroPoint::jacket, heroPiece::jacket(0), jacketMesh(srgb(0x2a2630), kSteel, true), false);
        piece(engine, rig, heroPoint::jacket, heroPiece::jacket(1), jacketMesh(srgb(0x2a6a3a), kGold, false), false);
        piece(engine, rig, heroPoint::chin, heroPiece::bear, beard(), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(0), beltMesh(srgb(0x6e4224), kGold, false), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(1), beltMesh(kGoldDeep, kRuby, false), false);
        piece(engine, rig, heroPoint::belt, heroPiece::belt(2), beltMesh(kDark, kSteel, true), false);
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
    // The models are the root's children other than the driving skeleton.
    for (engine::Transform* child : rig->transform().children())
        if (child->gameObject().name() != "Hips") out.characters.push_back(&child->gameObject());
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
