#include "game/art/HeroClips.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "game/art/HeroRig.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace game {
namespace {

using engine::AnimationClip;
using engine::Vec3;
using engine::WrapMode;

// Joint turns are Euler degrees (engine convention): +x pitches forward (a hanging limb swings
// back, an upright one leans forward), +y turns toward the hero's right, +z tips toward the
// hero's left. The hero's left side is -x.

// A pose: joint turns (joints not named keep the rest turn) and offsets of the hips and the
// pelvis from their rest places.
struct Pose {
    std::map<std::string, Vec3> rot;
    Vec3 hips{0.0};
    Vec3 pelvis{0.0};
    // Uniform size of everything from the pelvis down (a squash that packs the roll's ball).
    double size = 1.0;
    Pose& r(const std::string& joint, double x, double y = 0.0, double z = 0.0) {
        rot[joint] = Vec3(x, y, z);
        return *this;
    }
    Pose& at(double x, double y, double z) {
        hips = Vec3(x, y, z);
        return *this;
    }
};

// Rest turns: the arms hang a little away from the body.
Vec3 restTurn(const std::string& joint) {
    if (joint == "ArmL") return Vec3(0, 0, -6);
    if (joint == "ArmR") return Vec3(0, 0, 6);
    return Vec3(0.0);
}

Vec3 turnOf(const Pose& p, const std::string& joint) {
    auto it = p.rot.find(joint);
    return it == p.rot.end() ? restTurn(joint) : it->second;
}

std::string otherSide(const std::string& joint) {
    const char c = joint.back();
    if (c == 'L') return joint.substr(0, joint.size() - 1) + "R";
    if (c == 'R') return joint.substr(0, joint.size() - 1) + "L";
    return joint;
}

// The same pose with left and right swapped.
Pose mirror(const Pose& p) {
    Pose m;
    m.hips = Vec3(-p.hips.x, p.hips.y, p.hips.z);
    m.pelvis = Vec3(-p.pelvis.x, p.pelvis.y, p.pelvis.z);
    m.size = p.size;
    for (const auto& [joint, e] : p.rot) m.rot[otherSide(joint)] = Vec3(e.x, -e.y, -e.z);
    // Mirror the rest turns of joints the pose leaves alone, too.
    for (const std::string& j : heroJointNames())
        if (!p.rot.count(j) && !m.rot.count(otherSide(j))) {
            const Vec3 e = restTurn(j);
            m.rot[otherSide(j)] = Vec3(e.x, -e.y, -e.z);
        }
    return m;
}

using Keys = std::vector<std::pair<double, Pose>>;

// Writes the keys into a clip for the driving skeleton and each model.
engine::AnimationClipPtr makeClip(const std::string& name, double length, WrapMode mode, const Keys& keys,
                                  const std::vector<std::string>& models) {
    if (keys.size() < 2 || keys.front().first != 0.0 || std::abs(keys.back().first - length) > 1e-9)
        engine::fatalError("hero clip " + name + ": keys must run from 0 to the clip's length");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = mode;
    std::vector<std::string> prefixes{""};
    for (const std::string& m : models) prefixes.push_back(m + "/");
    for (const std::string& joint : heroJointNames()) {
        engine::AnimationTrack proto;
        for (size_t k = 0; k < keys.size(); ++k) {
            const Vec3 e = turnOf(keys[k].second, joint);
            // Neighbouring keys closer than half a turn per axis, so the way round is the one meant.
            if (k > 0) {
                const Vec3 d = e - turnOf(keys[k - 1].second, joint);
                if (std::abs(d.x) >= 180 || std::abs(d.y) >= 180 || std::abs(d.z) >= 180)
                    engine::fatalError("hero clip " + name + ": joint " + joint + " turns half a turn between keys");
            }
            proto.rotation.push_back({keys[k].first, engine::quatFromEuler(e)});
        }
        if (joint == "Hips" || joint == "Pelvis") {
            const Vec3 rest = heroJointRest(joint);
            for (const auto& [t, pose] : keys)
                proto.position.push_back({t, rest + (joint == "Hips" ? pose.hips : pose.pelvis)});
        }
        if (joint == "Pelvis")
            for (const auto& [t, pose] : keys) proto.scale.push_back({t, Vec3(pose.size)});
        for (const std::string& prefix : prefixes) {
            engine::AnimationTrack& track = clip->track(prefix + heroJointPath(joint));
            track.rotation = proto.rotation;
            track.position = proto.position;
            track.scale = proto.scale;
        }
    }
    return clip;
}

// ---------------------------------------------------------------- poses

Pose standing() { return Pose{}; }

// Left foot striking the ground ahead, right leg kicked back, arms swinging against the legs.
Pose runContact() {
    Pose p;
    p.at(0, -0.06, 0);
    p.r("Pelvis", 0, 8).r("Spine", 14).r("Chest", 0, -14).r("Neck", -6).r("Head", -6, 4).r("Tail", 35, 0, -5);
    p.r("LegL", -45).r("ShinL", 20).r("FootL", -10);
    p.r("LegR", 30).r("ShinR", 75).r("FootR", 25);
    p.r("ArmL", 40, 0, -8).r("ForearmL", -25);
    p.r("ArmR", -50, 0, 8).r("ForearmR", -75);
    return p;
}

// Up in the stride: the left leg pushing off behind, the right knee coming through high.
Pose runPass() {
    Pose p;
    p.at(0, 0.08, 0);
    p.r("Pelvis", 0, 0).r("Spine", 14).r("Chest", 0, -4).r("Neck", -6).r("Head", -6).r("Tail", 55, 0, 5);
    p.r("LegL", 12).r("ShinL", 30).r("FootL", 20);
    p.r("LegR", -35).r("ShinR", 105).r("FootR", 25);
    p.r("ArmL", 12, 0, -8).r("ForearmL", -40);
    p.r("ArmR", -18, 0, 8).r("ForearmR", -60);
    return p;
}

// The squash of the rolling ball.
constexpr double kRollSize = 0.8;

// Curled into a ball for the roll (the spin goes on the pelvis).
Pose tuck() {
    Pose p;
    p.r("Spine", 50).r("Chest", 50).r("Neck", 35).r("Head", 20).r("Tail", 10);
    for (const char* s : {"L", "R"}) {
        const double side = std::string(s) == "L" ? -1.0 : 1.0;
        p.r(std::string("Leg") + s, -125, 0, side * 6).r(std::string("Shin") + s, 145).r(std::string("Foot") + s, 30);
        p.r(std::string("Arm") + s, -80, 0, side * 12).r(std::string("Forearm") + s, -80);
    }
    p.size = kRollSize;
    return p;
}

// Knees bent, arms drawn back: ready to spring.
Pose crouch() {
    Pose p;
    p.at(0, -0.3, 0);
    p.r("Spine", 28).r("Chest", 6).r("Head", -14).r("Tail", 30);
    p.r("LegL", -40, 0, -4).r("ShinL", 75).r("FootL", -30);
    p.r("LegR", -30, 0, 4).r("ShinR", 70).r("FootR", -35);
    p.r("ArmL", 30, 0, -10).r("ForearmL", -20);
    p.r("ArmR", 30, 0, 10).r("ForearmR", -20);
    return p;
}

// Stretched out leaving the ground: toes pointed, arms flung up.
Pose pushOff() {
    Pose p;
    p.at(0, 0.1, 0);
    p.r("Spine", -6).r("Chest", -4).r("Head", -10).r("Tail", 60);
    p.r("LegL", 8).r("ShinL", 8).r("FootL", 45);
    p.r("LegR", 20).r("ShinR", 20).r("FootR", 50);
    p.r("ArmL", -130, 0, -15).r("ForearmL", -20);
    p.r("ArmR", -130, 0, 15).r("ForearmR", -20);
    return p;
}

// Knees pulled up at the top of the jump, arms out for balance.
Pose airTuck() {
    Pose p;
    p.at(0, 0.15, 0);
    p.r("Spine", 12).r("Head", -8).r("Tail", 70);
    p.r("LegL", -85).r("ShinL", 105).r("FootL", 20);
    p.r("LegR", -55).r("ShinR", 115).r("FootR", 25);
    p.r("ArmL", -60, 0, -60).r("ForearmL", -30);
    p.r("ArmR", -60, 0, 60).r("ForearmR", -30);
    return p;
}

// Legs reaching for the ground.
Pose reachDown() {
    Pose p;
    p.at(0, 0.05, 0);
    p.r("Spine", 6).r("Head", -6).r("Tail", 75);
    p.r("LegL", -25).r("ShinL", 20).r("FootL", 10);
    p.r("LegR", -8).r("ShinR", 30).r("FootR", 15);
    p.r("ArmL", -30, 0, -70).r("ForearmL", -20);
    p.r("ArmR", -30, 0, 70).r("ForearmR", -20);
    return p;
}

Pose landing() {
    Pose p;
    p.at(0, -0.2, 0);
    p.r("Spine", 20).r("Head", -10).r("Tail", 40);
    p.r("LegL", -35).r("ShinL", 45).r("FootL", -5);
    p.r("LegR", 2).r("ShinR", 45).r("FootR", 10);
    p.r("ArmL", -20, 0, -25).r("ForearmL", -30);
    p.r("ArmR", -20, 0, 25).r("ForearmR", -30);
    return p;
}

// Kneeling on the carpet, sitting back on the heels, hands on the thighs.
Pose kneel() {
    Pose p;
    p.at(0, -1.05, 0);
    p.r("Spine", 4).r("Chest", 0).r("Head", -6).r("Tail", 60);
    p.r("LegL", -82, 0, -8).r("ShinL", 158).r("FootL", 85);
    p.r("LegR", -82, 0, 8).r("ShinR", 158).r("FootR", 85);
    p.r("ArmL", -35, 0, -12).r("ForearmL", -45);
    p.r("ArmR", -35, 0, 12).r("ForearmR", -45);
    return p;
}

Pose idleBase(double breath, double shift) {
    Pose p;
    p.at(shift * 0.03, -0.02 + breath * 0.02, 0);
    p.r("Pelvis", 0, 0, shift * 2).r("Spine", 3 - breath * 2).r("Chest", -breath * 3).r("Head", -breath * 2, shift * 5);
    p.r("LegL", 0, 0, -4 - shift).r("LegR", 0, 0, 4 - shift);
    p.r("ArmL", 4 - breath * 2, 0, -7 - breath * 2).r("ForearmL", -8);
    p.r("ArmR", 4 - breath * 2, 0, 7 + breath * 2).r("ForearmR", -8);
    p.r("Tail", 4);
    return p;
}

// ---------------------------------------------------------------- clips

Keys runKeys() {
    return {{0.0, runContact()}, {0.15, runPass()}, {0.3, mirror(runContact())}, {0.45, mirror(runPass())},
            {0.6, runContact()}};
}

// A lean and a skip to the left, back into the stride at the end.
Keys turnLeftKeys() {
    Pose lean = runPass();
    lean.at(-0.05, -0.02, 0);
    lean.r("Pelvis", 0, -18, 14).r("Spine", 10, 0, 6).r("Chest", 0, -10).r("Head", -4, -22, -8);
    lean.r("LegL", -30, 0, -18).r("ShinL", 30).r("LegR", 15, 0, -6).r("ShinR", 70);
    lean.r("ArmL", -10, 0, -50).r("ForearmL", -30).r("ArmR", -25, 0, 35).r("ForearmR", -45);
    Pose skip = lean;
    skip.at(-0.03, 0.1, 0);
    skip.r("Pelvis", 0, -10, 8).r("LegR", -35, 0, -10).r("ShinR", 60).r("LegL", 20, 0, -6).r("ShinL", 50);
    return {{0.0, runContact()}, {0.12, lean}, {0.26, skip}, {0.4, runContact()}};
}

Keys rollKeys() {
    // The tumble turns the pelvis about the ball's middle: the pelvis moves so that a point
    // `ball` in its own space stays at `centre` in the hips' space.
    const Vec3 ball = Vec3(0, -0.05, 0.6) * kRollSize;
    const Vec3 centre(0, 0.23, 0.0);
    Keys k;
    Pose start = runContact();
    start.at(0, -0.05, 0);
    k.push_back({0.0, start});
    const double t0 = 0.05, t1 = 0.64;
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        Pose p = tuck();
        const double angle = 360.0 * i / steps;
        p.at(0, -1.05, 0);
        p.r("Pelvis", angle);
        p.pelvis = centre - engine::quatFromEuler(Vec3(angle, 0, 0)) * ball;
        k.push_back({t0 + (t1 - t0) * i / steps, p});
    }
    // Still low at 0.66, then up into the stride.
    Pose hold = tuck();
    hold.at(0, -1.05, 0);
    hold.r("Pelvis", 360);
    hold.pelvis = centre - ball;
    k.push_back({0.66, hold});
    Pose rise = landing();
    rise.at(0, -0.55, 0);
    rise.r("Pelvis", 360 + 20).r("Spine", 35);
    rise.r("LegL", -75).r("ShinL", 115).r("FootL", -35).r("LegR", -55).r("ShinR", 110).r("FootR", -45);
    k.push_back({0.71, rise});
    Pose end = runContact();
    end.r("Pelvis", 360, 8);
    k.push_back({0.75, end});
    return k;
}

Keys jumpStartKeys() { return {{0.0, crouch()}, {0.12, pushOff()}, {0.35, airTuck()}}; }

// The spring with a full twirl on the pelvis, arms drawn in.
Keys jumpStart2Keys() {
    Keys k{{0.0, crouch()}, {0.1, pushOff()}};
    for (int i = 1; i <= 3; ++i) {
        Pose p = airTuck();
        p.r("Pelvis", 0, 120.0 * i);
        p.r("ArmL", -80, 0, -10).r("ForearmL", -110).r("ArmR", -80, 0, 10).r("ForearmR", -110);
        p.r("Head", -8, -10);
        k.push_back({0.1 + 0.25 * i / 3, p});
    }
    return k;
}

// Legs cycling in the air.
Keys jumpLoopKeys() {
    Pose a = airTuck();
    a.r("LegL", -70).r("ShinL", 95).r("LegR", -10).r("ShinR", 70);
    a.r("ArmL", -50, 0, -70).r("ArmR", -70, 0, 60);
    return {{0.0, a}, {0.15, mirror(a)}, {0.3, a}};
}

Keys jumpEndKeys() { return {{0.0, airTuck()}, {0.2, reachDown()}, {0.4, landing()}}; }

Keys flyUpKeys() {
    Pose hop = airTuck();
    hop.at(0, 0.2, 0);
    return {{0.0, runContact()}, {0.2, hop}, {0.5, kneel()}};
}

// Swaying on the carpet, looking about, the sash streaming behind.
Keys flyKeys() {
    Pose a = kneel();
    a.at(0, -1.02, 0);
    a.r("Spine", 4, 0, 4).r("Chest", 0, 6).r("Head", -6, 12).r("Tail", 75, 0, 8).r("ArmL", -50, 0, -30);
    Pose b = mirror(a);
    b.at(0, -1.08, 0);
    return {{0.0, a}, {0.6, b}, {1.2, a}};
}

Keys flyLeftKeys() {
    Pose lean = kneel();
    lean.at(-0.08, -1.05, 0);
    lean.r("Pelvis", 0, -8, 10).r("Spine", 6, 0, 12).r("Head", -6, -20, -6).r("Tail", 80, 0, -15);
    lean.r("ArmL", -20, 0, -55).r("ArmR", -40, 0, 25);
    Pose start = flyKeys().front().second;
    return {{0.0, start}, {0.15, lean}, {0.4, start}};
}

// Knocked back by the hit and flat on the back.
Keys dieKeys() {
    Pose hit = runContact();
    hit.at(0, 0.0, -0.2);
    hit.r("Spine", -25).r("Chest", -10).r("Head", -30).r("Tail", 20);
    hit.r("LegL", -30).r("ShinL", 15).r("LegR", 10).r("ShinR", 30);
    hit.r("ArmL", -100, 0, -30).r("ForearmL", -20).r("ArmR", -100, 0, 30).r("ForearmR", -20);
    Pose falling = hit;
    falling.at(0, -0.5, -0.6);
    falling.r("Pelvis", -50).r("Spine", -5).r("Head", 10);
    falling.r("LegL", -50).r("ShinL", 30).r("LegR", -40).r("ShinR", 20);
    falling.r("ArmL", -120, 0, -70).r("ArmR", -120, 0, 70);
    Pose lying = falling;
    lying.at(0, -1.22, -1.0);
    lying.r("Pelvis", -88).r("Spine", 0).r("Chest", 0).r("Head", 12, 20);
    lying.r("LegL", -12, 0, -6).r("ShinL", 20).r("FootL", -20).r("LegR", -4, 0, 10).r("ShinR", 8).r("FootR", -10);
    lying.r("ArmL", -150, 0, -60).r("ForearmL", -10).r("ArmR", -140, 0, 80).r("ForearmR", -30);
    Pose settled = lying;
    settled.at(0, -1.24, -1.0);
    settled.r("Head", 16, 25);
    return {{0.0, runContact()}, {0.08, hit}, {0.35, falling}, {0.6, lying}, {0.8, settled}};
}

// Spun round by the hit, sinking to the knees and toppling onto the left side.
Keys die2Keys() {
    Keys k{{0.0, runContact()}};
    for (int i = 1; i <= 4; ++i) {
        Pose p = i == 4 ? kneel() : standing();
        if (i == 3) {
            p.at(0, -0.42, 0);
            p.r("LegL", -65, 0, -8).r("ShinL", 125).r("FootL", -15).r("LegR", -60, 0, 8).r("ShinR", 120).r("FootR", -15);
        }
        if (i == 4) p.at(0, -1.0, 0);
        p.r("Pelvis", 0, 90.0 * i).r("Spine", 10.0 * (i - 1)).r("Head", -20, 15).r("Tail", 70, 0, 30);
        p.r("ArmL", -40, 0, -80).r("ForearmL", -20).r("ArmR", -40, 0, 80).r("ForearmR", -20);
        k.push_back({0.15 * i, p});
    }
    Pose topple = k.back().second;
    topple.at(-0.3, -1.05, 0);
    topple.r("Pelvis", 0, 380, 60).r("Spine", 20, 0, 10).r("Head", 0, 0, 10).r("Tail", 40);
    topple.r("ArmL", -90, 0, -20).r("ForearmL", -10).r("ArmR", -30, 0, 40).r("ForearmR", -30);
    k.push_back({0.8, topple});
    Pose down = topple;
    down.at(-0.45, -1.1, 0);
    down.r("Pelvis", 0, 380, 84).r("Spine", 15, 0, 6).r("Head", 0, 0, 16).r("ArmL", -85, 0, -5);
    k.push_back({1.0, down});
    return k;
}

Keys idleKeys() { return {{0.0, idleBase(0, 0)}, {1.0, idleBase(1, 1)}, {2.0, idleBase(0, 0)}}; }

// Looks left, shades the eyes with the right hand, then looks right.
Keys idle2Keys() {
    Pose left = idleBase(0.5, -1);
    left.r("Neck", 0, -15).r("Chest", 0, -10).r("Head", -4, -45);
    Pose shade = left;
    shade.r("ArmR", -110, 0, 30).r("ForearmR", -105).r("Head", -10, -40);
    Pose right = idleBase(0.5, 1);
    right.r("Neck", 0, 15).r("Chest", 0, 10).r("Head", -4, 45).r("ArmR", -60, 0, 20).r("ForearmR", -60);
    Pose right2 = right;
    right2.r("Head", -2, 38).r("ArmR", 4, 0, 7).r("ForearmR", -8);
    return {{0.0, idleBase(0, 0)}, {0.5, left}, {0.9, shade}, {1.4, right}, {1.9, right2}, {2.4, idleBase(0, 0)}};
}

// A hop with the right fist punched up, twice pumped.
Keys selectKeys() {
    Pose dip = idleBase(0, 0);
    dip.at(0, -0.22, 0);
    dip.r("Spine", 12).r("LegL", -25, 0, -4).r("ShinL", 50).r("FootL", -25).r("LegR", -25, 0, 4).r("ShinR", 50).r("FootR", -25);
    dip.r("ArmR", -40, 0, 20).r("ForearmR", -90).r("ArmL", 10, 0, -10);
    Pose hop = idleBase(0, 0);
    hop.at(0, 0.4, 0);
    hop.r("Spine", -8).r("Head", -15).r("LegL", -10).r("ShinL", 30).r("FootL", 30).r("LegR", 5).r("ShinR", 40).r("FootR", 30);
    hop.r("ArmR", -165, 0, 20).r("ForearmR", -25).r("ArmL", -20, 0, -45).r("ForearmL", -40);
    Pose land = dip;
    land.at(0, -0.12, 0);
    land.r("ArmR", -150, 0, 25).r("ForearmR", -85);
    Pose pump = hop;
    pump.at(0, 0.0, 0);
    pump.r("LegL", 0, 0, -4).r("ShinL", 0).r("FootL", 0).r("LegR", 0, 0, 4).r("ShinR", 0).r("FootR", 0);
    return {{0.0, idleBase(0, 0)}, {0.2, dip}, {0.4, hop}, {0.6, land}, {0.8, pump}, {0.95, land}, {1.2, idleBase(0, 0)}};
}

struct ClipDef {
    const char* name;
    double length;
    WrapMode mode;
    Keys (*keys)();
};

Keys turnRightKeys() {
    Keys k = turnLeftKeys();
    for (auto& [t, p] : k) p = mirror(p);
    return k;
}

Keys flyRightKeys() {
    Keys k = flyLeftKeys();
    for (auto& [t, p] : k) p = mirror(p);
    return k;
}

// Clips that hand over at their end, or hold it (a death), clamp: asked for again they go on
// from where they are. The landing clip plays once, so it starts over while a fall lasts.
const ClipDef kClips[] = {
    {heroClip::run, 0.6, WrapMode::Loop, runKeys},
    {heroClip::turnLeft, 0.4, WrapMode::Clamp, turnLeftKeys},
    {heroClip::turnRight, 0.4, WrapMode::Clamp, turnRightKeys},
    {heroClip::roll, 0.75, WrapMode::Clamp, rollKeys},
    {heroClip::jumpStart, 0.35, WrapMode::Clamp, jumpStartKeys},
    {heroClip::jumpStart2, 0.35, WrapMode::Clamp, jumpStart2Keys},
    {heroClip::jumpLoop, 0.3, WrapMode::Loop, jumpLoopKeys},
    {heroClip::jumpEnd, 0.4, WrapMode::Once, jumpEndKeys},
    {heroClip::flyUp, 0.5, WrapMode::Clamp, flyUpKeys},
    {heroClip::fly, 1.2, WrapMode::Loop, flyKeys},
    {heroClip::flyLeft, 0.4, WrapMode::Clamp, flyLeftKeys},
    {heroClip::flyRight, 0.4, WrapMode::Clamp, flyRightKeys},
    {heroClip::die, 0.8, WrapMode::Clamp, dieKeys},
    {heroClip::die2, 1.0, WrapMode::Clamp, die2Keys},
    {heroClip::idle, 2.0, WrapMode::Loop, idleKeys},
    {heroClip::idle2, 2.4, WrapMode::Clamp, idle2Keys},
    {heroClip::select, 1.2, WrapMode::Clamp, selectKeys},
};

} // namespace

const std::vector<std::string>& heroClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const ClipDef& c : kClips) v.push_back(c.name);
        return v;
    }();
    return names;
}

std::vector<engine::AnimationClipPtr> buildHeroClips(const std::vector<std::string>& modelNames) {
    std::vector<engine::AnimationClipPtr> clips;
    for (const ClipDef& c : kClips) clips.push_back(makeClip(c.name, c.length, c.mode, c.keys(), modelNames));
    return clips;
}

const std::vector<engine::AnimationClipPtr>& heroClips() {
    static const std::vector<engine::AnimationClipPtr> clips = buildHeroClips(heroModelNames());
    return clips;
}

engine::AnimationClipPtr findHeroClip(const std::string& name) {
    for (const auto& c : heroClips())
        if (c->name == name) return c;
    engine::fatalError("findHeroClip: no clip named " + name);
}

float heroClipSpeed(const std::string& name) {
    // The run clip is one stride in 0.6 s at playback speed 1, which is the hero's starting
    // speed of 10 times 0.1; it quickens with the hero up to 3.8 at speed 38.
    if (name == heroClip::run) return 0.1f;
    // The roll clip lasts exactly as long as the roll (0.75 s); the others are timed at speed 1.
    return 1.0f;
}

engine::AnimationPlayer* addHeroAnimation(engine::GameObject* rig, const std::string& defaultClip) {
    auto* player = rig->addComponent<engine::AnimationPlayer>();
    for (const auto& c : heroClips()) player->addClip(c);
    player->defaultClip = defaultClip;
    player->playOnStart = !defaultClip.empty();
    return player;
}

} // namespace game
