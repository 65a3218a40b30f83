/*
 * Builds a hero rig from two constant tables: a bare driving skeleton that holds the attachment
 * points, and next to it one model per look, with the same joints carrying coloured meshes. For
 * each model joint, jointMesh makes the part in the joint's own space, buildOf widens it to the
 * hero's build, and buildSkeleton hangs it on the joint. The path functions turn the same tables
 * into object paths, which HeroOutfit.cpp uses to hang its pieces and find them again. Tables,
 * paths, looks and the material are shared by every rig and last as long as the program.
 */
#include "game/art/HeroRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroOutfit.h"
#include "game/art/Palette.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>

namespace game {
namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Vec3;
using engine::Vec3f;
using engine::Vec4f;
using palette::srgb;

// One joint: its name, its parent (empty: the rig's root) and its rest offset from the parent.
struct JointDef {
    // Serves as a map key, so it must be unique. A trailing capital L or R marks a side and is
    // stripped when the mesh is chosen.
    const char* name;
    // Must name a joint listed earlier in the table: both jointPaths and buildSkeleton look the
    // parent up with at(), which throws if it has not been added yet.
    const char* parent;
    Vec3 rest;
};

// Proportions: legs 1.44 (hips at 1.5), torso 1.0, head 0.66 plus hair; about 3.4 in all.
const JointDef kJoints[] = {
    {"Hips", "", {0, 1.5, 0}},
    {"Pelvis", "Hips", {0, 0, 0}},
    {"Tail", "Pelvis", {0.14, 0.1, -0.24}},
    {"Spine", "Pelvis", {0, 0.08, 0}},
    {"Chest", "Spine", {0, 0.42, 0}},
    {"Neck", "Chest", {0, 0.5, 0}},
    {"Head", "Neck", {0, 0.1, 0}},
    {"ArmL", "Chest", {-0.43, 0.4, 0}},
    {"ForearmL", "ArmL", {0, -0.5, 0}},
    {"HandL", "ForearmL", {0, -0.44, 0}},
    {"ArmR", "Chest", {0.43, 0.4, 0}},
    {"ForearmR", "ArmR", {0, -0.5, 0}},
    {"HandR", "ForearmR", {0, -0.44, 0}},
    {"LegL", "Pelvis", {-0.19, -0.06, 0}},
    {"ShinL", "LegL", {0, -0.7, 0}},
    {"FootL", "ShinL", {0, -0.62, 0}},
    {"LegR", "Pelvis", {0.19, -0.06, 0}},
    {"ShinR", "LegR", {0, -0.7, 0}},
    {"FootR", "ShinR", {0, -0.62, 0}},
};

// An empty object hung on a joint of the driving skeleton, to which an outfit piece is parented so
// that it moves with that joint.
struct PointDef {
    const char* name;
    // Must be a name from kJoints, or the at() lookups throw.
    const char* joint;
    Vec3 offset;
};

const PointDef kPoints[] = {
    {heroPoint::cap, "Head", {0, 0.6, -0.01}},   {heroPoint::eyes, "Head", {0, 0.39, 0.31}},
    {heroPoint::face, "Head", {0, 0.33, 0.3}},   {heroPoint::chin, "Head", {0, 0.14, 0.24}},
    {heroPoint::jacket, "Chest", {0, 0, 0}},     {heroPoint::back, "Chest", {0, 0.28, -0.24}},
    {heroPoint::belt, "Pelvis", {0, 0.1, 0}},    {heroPoint::knife, "HandR", {0, -0.09, 0.02}},
    {heroPoint::wrist, "ForearmL", {0, -0.34, 0}},
};

// The obstacle rays' origin: 0.1 above the hips and 0.3 ahead.
const Vec3 kRayPointOffset(0, 0.1, 0.3);

// Paths run from the rig's root down, for example "Hips/Pelvis/Spine/Chest". They are built on the
// first call and not changed after, so references into the map stay valid.
const std::map<std::string, std::string>& jointPaths() {
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> m;
        for (const JointDef& j : kJoints) {
            const std::string parent = j.parent;
            // Extends the parent's finished path, which is why parents must come first in kJoints.
            m[j.name] = parent.empty() ? std::string(j.name) : m.at(parent) + "/" + j.name;
        }
        return m;
    }();
    return paths;
}

// Calls jointPaths() while filling its own map, so the joint paths exist by then whichever
// function is called first.
const std::map<std::string, std::string>& pointPaths() {
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> m;
        for (const PointDef& p : kPoints) m[p.name] = jointPaths().at(p.joint) + "/" + p.name;
        return m;
    }();
    return paths;
}

// Appends a part moved to pos, turned by Euler degrees and scaled along its own axes.
void add(Mesh& into, const Mesh& part, const Vec3f& pos, const Vec3f& euler = Vec3f(0.0f),
         const Vec3f& scale = Vec3f(1.0f)) {
    const glm::mat4 r = glm::mat4(glm::mat4_cast(engine::quatFromEuler(Vec3(euler))));
    // Applied right to left: scale along the part's own axes, then turn, then move. In another
    // order a turned part would be skewed or its position scaled.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), pos) * r * glm::scale(glm::mat4(1.0f), scale);
    into.append(part, m);
}

// A limb segment hanging from its joint: a cylinder from y = -length up to 0.
void addLimb(Mesh& into, float radius, float length, const Vec4f& color, float top = 0.0f) {
    // The cylinder stands on its base, so it is lowered by its length. The thigh passes length
    // 0.72 and top 0.02 and so spans -0.70 to 0.02, ending at the knee joint.
    add(into, MeshBuilder::cylinder(radius, length, 8, color), Vec3f(0, top - length, 0));
}

void addHead(Mesh& m, const HeroLook& look) {
    const Vec4f mouth = srgb(0x8a3028);
    const Vec4f white = srgb(0xfaf4ea);
    // Half the height is 0.32 * 1.04 = 0.333, so the skull reaches from the head joint up to about
    // 0.66.
    add(m, MeshBuilder::sphere(0.32f, 10, 7, look.skin), Vec3f(0, 0.33f, 0.02f), Vec3f(0.0f), Vec3f(1.0f, 1.04f, 0.96f));
    // Face: eyes with a white glint, brows, nose, mouth, ears.
    for (float sx : {-1.0f, 1.0f}) {
        add(m, MeshBuilder::box(Vec3f(0.1f, 0.11f, 0.03f), white), Vec3f(sx * 0.12f, 0.38f, 0.29f));
        // Set 0.015 further forward than the white, so that the two front faces do not coincide.
        add(m, MeshBuilder::box(Vec3f(0.06f, 0.08f, 0.03f), look.eyes), Vec3f(sx * 0.115f, 0.375f, 0.305f));
        // The tilt changes sign with the side, which makes the brows mirror images.
        add(m, MeshBuilder::box(Vec3f(0.13f, 0.035f, 0.04f), look.hair), Vec3f(sx * 0.12f, 0.47f, 0.29f),
            Vec3f(0, 0, sx * -8.0f));
        add(m, MeshBuilder::sphere(0.07f, 6, 4, look.skin), Vec3f(sx * 0.31f, 0.33f, 0.0f), Vec3f(0.0f),
            Vec3f(0.6f, 1.0f, 1.0f));
    }
    // Cones point up +y; 90 degrees about x turns the nose forward to +z, its tip at 0.31 + 0.13 =
    // 0.44.
    add(m, MeshBuilder::cone(0.055f, 0.13f, 6, look.skin), Vec3f(0, 0.29f, 0.31f), Vec3f(90.0f, 0, 0));
    add(m, MeshBuilder::box(Vec3f(0.13f, 0.03f, 0.03f), mouth), Vec3f(0, 0.19f, 0.3f));
    if (look.moustache)
        for (float sx : {-1.0f, 1.0f})
            add(m, MeshBuilder::box(Vec3f(0.13f, 0.05f, 0.05f), look.hair), Vec3f(sx * 0.06f, 0.235f, 0.315f),
                Vec3f(0, 0, sx * 14.0f));
    // Hair: a cap over the top and back of the head.
    add(m, MeshBuilder::sphere(0.325f, 10, 6, look.hair), Vec3f(0, 0.42f, -0.06f), Vec3f(0.0f),
        Vec3f(1.03f, 0.95f, 1.0f));
    add(m, MeshBuilder::box(Vec3f(0.3f, 0.1f, 0.12f), look.hair), Vec3f(0, 0.54f, 0.17f), Vec3f(-25.0f, 0, 0));
    switch (look.hairCut) {
    case HeroHair::Short:
        break;
    case HeroHair::Curly:
        // Big curls all round the back and sides, below the brim of any cap, so that they
        // spill out from under it; the front is left open for the face.
        for (int i = 0; i < 9; ++i) {
            // The angle is measured from the front (+z). It runs from 0.22 to 0.78 of a turn,
            // about 79 to 281 degrees, with curl 4 exactly at the back.
            const float a = (0.22f + 0.56f * float(i) / 8.0f) * 6.2832f;
            // The cosine of three times the angle shifts the curls up or down by as much as 0.03,
            // so the ring is not level.
            add(m, MeshBuilder::sphere(0.12f, 6, 4, look.hair),
                Vec3f(std::sin(a) * 0.29f, 0.34f + 0.03f * std::cos(a * 3.0f), std::cos(a) * 0.27f - 0.05f));
        }
        break;
    case HeroHair::Tied:
        add(m, MeshBuilder::sphere(0.1f, 6, 4, look.hair), Vec3f(0, 0.4f, -0.36f));
        // Turned 160 degrees, the cone hangs down from the knot and leans 20 degrees in towards
        // the neck.
        add(m, MeshBuilder::cone(0.08f, 0.38f, 6, look.hair), Vec3f(0, 0.38f, -0.38f), Vec3f(160.0f, 0, 0));
        break;
    }
}

// The shoulder spheres are part of the chest, close to the arm joints at x 0.43, so they cover the
// joint and stay in place while the arm swings.
void addChest(Mesh& m, const HeroLook& look) {
    add(m, MeshBuilder::bevelledBox(Vec3f(0.72f, 0.54f, 0.44f), 0.06f, look.vest), Vec3f(0, 0.25f, 0));
    // The open front of the vest shows the shirt, edged with trim.
    add(m, MeshBuilder::box(Vec3f(0.16f, 0.5f, 0.02f), look.shirt), Vec3f(0, 0.25f, 0.222f));
    // Each layer is centred a little further out: the vest's front is at 0.22, the shirt strip at
    // 0.222 and the trim at 0.226. At equal depths the faces would flicker.
    for (float sx : {-1.0f, 1.0f})
        add(m, MeshBuilder::box(Vec3f(0.05f, 0.52f, 0.02f), look.vestTrim), Vec3f(sx * 0.105f, 0.25f, 0.226f));
    add(m, MeshBuilder::box(Vec3f(0.74f, 0.05f, 0.46f), look.vestTrim), Vec3f(0, 0.0f, 0));
    // Sleeve tops on the shoulders.
    for (float sx : {-1.0f, 1.0f})
        add(m, MeshBuilder::sphere(0.15f, 8, 5, look.shirt), Vec3f(sx * 0.4f, 0.41f, 0));
}

// The slipper's sole is 0.12 below the foot joint, which itself rests 0.12 above the root, so a
// hero at rest stands at y = 0 of the rig.
void addFoot(Mesh& m, const HeroLook& look) {
    add(m, MeshBuilder::bevelledBox(Vec3f(0.2f, 0.12f, 0.38f), 0.03f, look.slippers), Vec3f(0, -0.06f, 0.07f));
    // The pointed toe curls up and ends in a small gold bead.
    add(m, MeshBuilder::cone(0.085f, 0.24f, 6, look.slippers), Vec3f(0, -0.06f, 0.24f), Vec3f(65.0f, 0, 0));
    // Sits on the toe's tip: the 0.24 cone turned 65 degrees ends at y -0.06 + 0.10 and z 0.24 +
    // 0.22. Move the bead if the cone changes.
    add(m, MeshBuilder::sphere(0.04f, 5, 3, look.vestTrim), Vec3f(0, 0.04f, 0.46f));
}

// The meshes of one joint of a model, in the joint's space.
Mesh jointMesh(const std::string& joint, const HeroLook& look) {
    Mesh m;
    const char side = joint.back();
    // Left and right share one shape: "ForearmL" becomes "Forearm". "Tail" ends in a small l and
    // is kept whole. A name without a branch below, such as "Hips", yields an empty mesh.
    const std::string base = (side == 'L' || side == 'R') ? joint.substr(0, joint.size() - 1) : joint;
    if (base == "Pelvis") {
        add(m, MeshBuilder::bevelledBox(Vec3f(0.6f, 0.34f, 0.42f), 0.06f, look.trousers), Vec3f(0, -0.1f, 0));
        add(m, MeshBuilder::bevelledBox(Vec3f(0.66f, 0.17f, 0.48f), 0.04f, look.sash), Vec3f(0, 0.08f, 0));
    } else if (base == "Tail") {
        // The sash's knot and its loose end, which flaps behind a running hero.
        add(m, MeshBuilder::box(Vec3f(0.14f, 0.13f, 0.08f), look.sash), Vec3f(0, 0, 0));
        add(m, MeshBuilder::box(Vec3f(0.13f, 0.46f, 0.04f), look.sash), Vec3f(0, -0.25f, -0.02f));
        add(m, MeshBuilder::box(Vec3f(0.16f, 0.05f, 0.05f), look.vestTrim), Vec3f(0, -0.48f, -0.02f));
    } else if (base == "Spine") {
        add(m, MeshBuilder::bevelledBox(Vec3f(0.54f, 0.46f, 0.38f), 0.06f, look.shirt), Vec3f(0, 0.22f, 0));
        if (look.belly)
            add(m, MeshBuilder::sphere(0.3f, 10, 7, look.shirt), Vec3f(0, 0.2f, 0.1f), Vec3f(0.0f), Vec3f(1.0f, 0.9f, 0.85f));
    } else if (base == "Chest") {
        addChest(m, look);
    } else if (base == "Neck") {
        add(m, MeshBuilder::cylinder(0.1f, 0.16f, 8, look.skin), Vec3f(0, -0.03f, 0));
    } else if (base == "Head") {
        addHead(m, look);
    } else if (base == "Arm") {
        addLimb(m, 0.13f, 0.48f, look.shirt);
        // Narrower than the sleeve, so only its last 0.02 shows, filling the gap between the
        // sleeve's end at -0.48 and the elbow at -0.5.
        add(m, MeshBuilder::cylinder(0.105f, 0.07f, 8, look.vestTrim), Vec3f(0, -0.5f, 0));
    } else if (base == "Forearm") {
        addLimb(m, 0.085f, 0.42f, look.skin);
    } else if (base == "Hand") {
        // The top of the hand reaches about 0.05 above its joint, overlapping the forearm's end so
        // that no gap opens at the wrist.
        add(m, MeshBuilder::sphere(0.11f, 7, 5, look.skin), Vec3f(0, -0.07f, 0.01f), Vec3f(0.0f),
            Vec3f(0.85f, 1.1f, 0.8f));
    } else if (base == "Leg") {
        // Baggy trousers: a wide puff over the thigh.
        addLimb(m, 0.16f, 0.72f, look.trousers, 0.02f);
        // Reaches from -0.08 to -0.76, past the knee at -0.7. The shin's puff rises 0.03 above the
        // knee, so the trousers stay closed when it bends.
        add(m, MeshBuilder::sphere(0.2f, 8, 5, look.trousers), Vec3f(0, -0.42f, 0), Vec3f(0.0f), Vec3f(1.0f, 1.7f, 1.0f));
    } else if (base == "Shin") {
        add(m, MeshBuilder::sphere(0.2f, 8, 5, look.trousers), Vec3f(0, -0.25f, 0), Vec3f(0.0f), Vec3f(1.0f, 1.4f, 1.0f));
        add(m, MeshBuilder::cylinder(0.12f, 0.08f, 8, look.sash), Vec3f(0, -0.5f, 0));
        // Spans -0.64 to -0.5, running just past the ankle joint at -0.62 into the slipper.
        addLimb(m, 0.075f, 0.14f, look.skin, -0.5f);
    } else if (base == "Foot") {
        addFoot(m, look);
    }
    m.name = look.name + "." + joint;
    return m;
}

// A joint's part widened (x) and deepened (z) by the look's build: the body fully, the limbs
// by half as much, the head and feet not at all.
Mesh buildOf(const std::string& joint, const Mesh& m, const HeroLook& look) {
    if (look.bulk == 1.0f) return m;
    const char side = joint.back();
    const std::string base = (side == 'L' || side == 'R') ? joint.substr(0, joint.size() - 1) : joint;
    float k = 1.0f;
    // With bulk 1.16 the torso is scaled by 1.16 and the limbs by 1.08; with 0.9, by 0.9 and 0.95.
    // Neck and tail keep their size too.
    if (base == "Pelvis" || base == "Spine" || base == "Chest") k = look.bulk;
    else if (base == "Arm" || base == "Forearm" || base == "Leg" || base == "Shin") k = 1.0f + (look.bulk - 1.0f) * 0.5f;
    if (k == 1.0f) return m;
    Mesh out;
    // Height stays at 1 so that the parts still meet at the joints, whose offsets are not scaled
    // by bulk.
    out.append(m, glm::scale(glm::mat4(1.0f), Vec3f(k, 1.0f, k)));
    out.name = m.name;
    return out;
}

// Builds the joints below root; with a look, each joint carries its part of the model.
void buildSkeleton(engine::Engine& engine, engine::GameObject* root, const HeroLook* look) {
    // Finds each parent by name within this one skeleton; every model repeats the same joint
    // names.
    std::map<std::string, engine::GameObject*> made;
    for (const JointDef& j : kJoints) {
        const std::string parent = j.parent;
        engine::GameObject* p = parent.empty() ? root : made.at(parent);
        engine::GameObject* o = engine.createObject(j.name, p);
        o->transform().setLocalPosition(j.rest);
        made[j.name] = o;
        if (look) {
            // A joint with an empty mesh still gets its object, because its children hang on it,
            // but no renderer.
            Mesh m = buildOf(j.name, jointMesh(j.name, *look), *look);
            if (!m.positions.empty())
                o->addComponent<engine::MeshRenderer>(std::make_shared<Mesh>(std::move(m)), heroMaterial());
        }
    }
    // Models end here. Points and the ray origin go only on the driving skeleton, so the
    // attachment paths lead to a single place per rig.
    if (look) return;
    for (const PointDef& pt : kPoints) {
        engine::GameObject* o = engine.createObject(pt.name, made.at(pt.joint));
        o->transform().setLocalPosition(pt.offset);
    }
    // Not in kPoints, so heroPointPath does not know it and would end in a fatal error.
    engine::GameObject* ray = engine.createObject("RayPoint", made.at("Hips"));
    ray->transform().setLocalPosition(kRayPointOffset);
}

} // namespace

// The order matters: buildHeroOutfit takes the bulk for jackets and belts from entries 1 to 3 by
// index, and findHeroOutfit lists the models in this order.
const std::vector<HeroLook>& heroLooks() {
    static const std::vector<HeroLook> looks = [] {
        std::vector<HeroLook> v(4);
        // Kelso: the young runner in crimson and teal.
        v[0].name = "Kelso";
        v[0].skin = srgb(0xe0a878);
        v[0].hair = srgb(0x3a2416);
        v[0].eyes = srgb(0x2a1a10);
        v[0].shirt = srgb(0xf6ecd6);
        v[0].vest = srgb(0xc42a30);
        v[0].vestTrim = srgb(0xf2b632);
        v[0].sash = srgb(0xf08a1c);
        v[0].trousers = srgb(0x1f9a9a);
        v[0].slippers = srgb(0xb81e3c);
        // Benu: the older trader in green and cream, with a moustache.
        v[1] = v[0];
        // Only the differences are set from here on; the rest, such as the eye colour, stays as
        // copied from the first hero.
        v[1].name = "Benu";
        v[1].skin = srgb(0xa86a44);
        v[1].hair = srgb(0x1e1410);
        v[1].shirt = srgb(0xe8d8b0);
        v[1].vest = srgb(0x2f8a4a);
        v[1].vestTrim = srgb(0xe8c050);
        v[1].sash = srgb(0xb8202a);
        v[1].trousers = srgb(0xf0e4c8);
        v[1].slippers = srgb(0xe8b020);
        v[1].moustache = true;
        v[1].bulk = 1.16f;
        v[1].belly = true;
        // Tovo: curly-haired, in purple and orange.
        v[2] = v[0];
        v[2].name = "Tovo";
        v[2].skin = srgb(0xc88a5a);
        v[2].hair = srgb(0x6a3a1a);
        v[2].shirt = srgb(0xfff2d0);
        v[2].vest = srgb(0x7a3c8c);
        v[2].vestTrim = srgb(0x5ee0d0);
        v[2].sash = srgb(0x2fb7b0);
        v[2].trousers = srgb(0xf0901c);
        v[2].slippers = srgb(0x4a2a6a);
        v[2].hairCut = HeroHair::Curly;
        v[2].bulk = 1.05f;
        // Darvik: the masked one, in black and slate with silver.
        v[3] = v[0];
        v[3].name = "Darvik";
        v[3].skin = srgb(0xd8a070);
        v[3].hair = srgb(0x121014);
        v[3].shirt = srgb(0x4a4858);
        v[3].vest = srgb(0x1e1c24);
        v[3].vestTrim = srgb(0xc8ccd4);
        v[3].sash = srgb(0x8a1c28);
        v[3].trousers = srgb(0x3c4a5c);
        v[3].slippers = srgb(0x242028);
        v[3].hairCut = HeroHair::Tied;
        v[3].bulk = 0.9f;
        return v;
    }();
    return looks;
}

// The names double as the object names of the models, by which findHeroOutfit recognises them
// among the root's children.
std::vector<std::string> heroModelNames() {
    std::vector<std::string> names;
    for (const HeroLook& l : heroLooks()) names.push_back(l.name);
    return names;
}

const std::vector<std::string>& heroJointNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const JointDef& j : kJoints) v.push_back(j.name);
        return v;
    }();
    return names;
}

const std::string& heroJointPath(const std::string& joint) {
    auto it = jointPaths().find(joint);
    // An unknown name is a fatal error, and the code relies on that call not returning, since the
    // iterator is dereferenced next.
    if (it == jointPaths().end()) engine::fatalError("heroJointPath: no joint named " + joint);
    return it->second;
}

// The offset is from the parent joint, not the root: "Head" gives (0, 0.1, 0).
engine::Vec3 heroJointRest(const std::string& joint) {
    for (const JointDef& j : kJoints)
        if (joint == j.name) return j.rest;
    engine::fatalError("heroJointRest: no joint named " + joint);
}

const std::vector<std::string>& heroPointNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const PointDef& p : kPoints) v.push_back(p.name);
        return v;
    }();
    return names;
}

// The path is relative to the rig's root. A piece's own path is this one plus "/" and its object
// name.
const std::string& heroPointPath(const std::string& point) {
    auto it = pointPaths().find(point);
    if (it == pointPaths().end()) engine::fatalError("heroPointPath: no attachment point named " + point);
    return it->second;
}

// One material is enough for bodies and outfit pieces because the colours are given to the meshes.
// Changing it changes every hero.
engine::MaterialPtr heroMaterial() {
    static engine::MaterialPtr material = std::make_shared<engine::Material>("Hero", engine::ShaderKind::Lit);
    return material;
}

engine::GameObject* buildHeroRig(engine::Engine& engine, const std::vector<HeroLook>& looks, const std::string& name,
                                 bool withOutfit) {
    // Set inside the batch and returned after it, so buildBatch must run the function before it
    // returns.
    engine::GameObject* root = nullptr;
    engine.buildBatch([&] {
        root = engine.createObject(name);
        buildSkeleton(engine, root, nullptr);
        for (size_t i = 0; i < looks.size(); ++i) {
            engine::GameObject* model = engine.createObject(looks[i].name, root);
            buildSkeleton(engine, model, &looks[i]);
            // Only the first model starts active. With an empty list the rig is just the driving
            // skeleton.
            model->setActive(i == 0);
        }
        // Must follow the driving skeleton, whose points it looks up, failing fatally if one is
        // absent. It opens a batch of its own inside this one, and fits pieces to heroLooks(), not
        // to the looks passed in.
        if (withOutfit) buildHeroOutfit(engine, root);
    });
    return root;
}

} // namespace game
