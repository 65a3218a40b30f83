// The hero rig and its clips: proportions, joints and points, the outfit pieces, and clips that
// move the joints, keep the feet on the ground and lower the ray point for the roll.
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HeroClips.h"
#include "game/art/HeroOutfit.h"
#include "game/art/HeroRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace engine;
using namespace game;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Lowest and highest world y of every drawn vertex below an object (shown objects only).
void drawnHeight(const GameObject& o, double& lo, double& hi) {
    if (!o.activeSelf()) return;
    if (auto* r = o.getComponent<MeshRenderer>()) {
        const Transform& t = o.transform();
        const Vec3 origin = t.position(), scale = t.lossyScale();
        const Quat turn = t.rotation();
        for (const Vec3f& p : r->mesh->positions) {
            const double y = (origin + turn * (Vec3(p) * scale)).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    for (Transform* c : o.transform().children()) drawnHeight(c->gameObject(), lo, hi);
}

// Angle in degrees between two rotations.
double angleBetween(const Quat& a, const Quat& b) {
    const double d = std::min(1.0, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0 * std::acos(d));
}

class HeroRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        rig = buildHeroRig(engine);
        player = addHeroAnimation(rig, "");
        engine.runFrame(kStep);
    }
    void TearDown() override { Log::setStderr(true); }

    GameObject* model() { return &rig->transform().find(heroLooks()[0].name)->gameObject(); }
    Transform* joint(const std::string& name, const std::string& model = "") {
        return rig->transform().find((model.empty() ? "" : model + "/") + heroJointPath(name));
    }
    // Plays a clip from its start at speed 1.
    AnimationState* playFromStart(const std::string& clip) {
        player->stop();
        AnimationState* s = player->state(clip);
        s->speed = 1.0;
        player->play(clip);
        return s;
    }

    Engine engine;
    GameObject* rig = nullptr;
    AnimationPlayer* player = nullptr;
};

TEST_F(HeroRigTest, StandsOnTheGroundFacingForwardAndFitsTheCapsule) {
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    drawnHeight(*rig, lo, hi);
    EXPECT_NEAR(lo, 0.0, 0.05);
    EXPECT_GE(hi, 3.2);
    EXPECT_LE(hi, 3.8);
    // The face is on the +z side of the head.
    const Vec3 head = joint("Head")->position();
    const Vec3 eyes = rig->transform().find(heroPointPath(heroPoint::eyes))->position();
    EXPECT_GT(eyes.z - head.z, 0.2);
    // The left arm is on the -x side.
    EXPECT_LT(joint("ArmL")->position().x, 0.0);
    EXPECT_GT(joint("ArmR")->position().x, 0.0);
}

TEST_F(HeroRigTest, EveryModelHasEveryJointAndOnlyTheFirstIsShown) {
    for (const std::string& j : heroJointNames()) EXPECT_NE(joint(j), nullptr) << j;
    for (size_t i = 0; i < heroLooks().size(); ++i) {
        const std::string& name = heroLooks()[i].name;
        Transform* m = rig->transform().find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->gameObject().activeSelf(), i == 0) << name;
        for (const std::string& j : heroJointNames()) EXPECT_NE(joint(j, name), nullptr) << name << " " << j;
    }
    // The driving skeleton draws nothing itself.
    for (const std::string& j : heroJointNames()) EXPECT_EQ(joint(j)->gameObject().getComponent<MeshRenderer>(), nullptr) << j;
}

TEST_F(HeroRigTest, RayPointSitsAheadAtChestHeightUnderTheHips) {
    Transform* ray = rig->transform().find(kHeroRayPointPath);
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->parent(), joint("Hips"));
    EXPECT_NEAR(ray->position().y, 1.6, 0.05);
    EXPECT_NEAR(ray->position().z, 0.3, 0.05);
}

TEST_F(HeroRigTest, OutfitPiecesSitOnTheirPointsAndStartAsTheFirstHero) {
    const HeroOutfit outfit = findHeroOutfit(rig);
    ASSERT_TRUE(outfit.complete());
    EXPECT_TRUE(outfit.characters[0]->activeSelf());
    EXPECT_TRUE(outfit.caps[0]->activeSelf());
    std::vector<GameObject*> hidden{outfit.capChar3, outfit.bear, outfit.ocular, outfit.ak47, outfit.clock, outfit.MaskAnonim};
    for (size_t i = 1; i < 4; ++i) hidden.push_back(outfit.characters[i]);
    for (size_t i = 1; i < 4; ++i) hidden.push_back(outfit.caps[i]);
    for (auto* v : {&outfit.knifes, &outfit.jacket, &outfit.belt}) hidden.insert(hidden.end(), v->begin(), v->end());
    for (GameObject* o : hidden) {
        EXPECT_FALSE(o->activeSelf()) << o->name();
        EXPECT_NE(o->getComponentInChildren<MeshRenderer>(), nullptr) << o->name();
    }
    // Pieces ride on the skeleton, not on a model, so hiding a hero keeps them.
    for (GameObject* o : {outfit.caps[0], outfit.knifes[0], outfit.clock})
        EXPECT_FALSE(o->transform().isChildOf(outfit.characters[0]->transform())) << o->name();
    // Each piece is near its body part.
    auto near = [&](GameObject* piece, const std::string& j, double within) {
        EXPECT_LT(glm::length(piece->transform().position() - joint(j)->position()), within) << piece->name();
    };
    near(outfit.caps[0], "Head", 0.8);
    near(outfit.knifes[0], "HandR", 0.3);
    near(outfit.clock, "ForearmL", 0.5);
    near(outfit.belt[0], "Pelvis", 0.3);
}

TEST_F(HeroRigTest, SeventeenClipsWithSaneNamesLengthsAndWrapModes) {
    const auto& clips = heroClips();
    ASSERT_EQ(clips.size(), 17u);
    std::set<std::string> names;
    for (const auto& c : clips) {
        names.insert(c->name);
        EXPECT_GE(c->length, 0.25) << c->name;
        EXPECT_LE(c->length, 2.5) << c->name;
        EXPECT_NE(player->state(c->name), nullptr) << c->name;
        const bool loops = c->name == heroClip::run || c->name == heroClip::jumpLoop || c->name == heroClip::fly ||
                           c->name == heroClip::idle;
        // The landing clip replays while a fall lasts; the others hold their end while asked for.
        const WrapMode ends = c->name == heroClip::jumpEnd ? WrapMode::Once : WrapMode::Clamp;
        EXPECT_EQ(c->wrapMode, loops ? WrapMode::Loop : ends) << c->name;
    }
    EXPECT_EQ(names.size(), 17u);
    // The run is one stride of ~0.6 s at the hero's starting speed of 10.
    EXPECT_NEAR(findHeroClip(heroClip::run)->length / (10.0 * heroClipSpeed(heroClip::run)), 0.6, 0.15);
    EXPECT_NEAR(findHeroClip(heroClip::roll)->length / heroClipSpeed(heroClip::roll), 0.75, 1e-9);
}

TEST_F(HeroRigTest, EveryClipMovesTheJointsAndEveryModelFollowsTheSkeleton) {
    const std::string other = heroLooks()[2].name;
    for (const std::string& name : heroClipNames()) {
        AnimationState* s = playFromStart(name);
        engine.runFrame(kStep);
        std::vector<Quat> first;
        for (const std::string& j : heroJointNames()) first.push_back(joint(j)->localRotation());
        double most = 0.0;
        int moving = 0;
        while (s->time < s->length() * 0.99) {
            engine.runFrame(kStep);
            int count = 0;
            for (size_t k = 0; k < first.size(); ++k) {
                const double a = angleBetween(first[k], joint(heroJointNames()[k])->localRotation());
                most = std::max(most, a);
                if (a > 2.0) ++count;
            }
            moving = std::max(moving, count);
        }
        // Even the idle breathing turns some joint by several degrees.
        EXPECT_GT(most, 5.0) << name;
        EXPECT_GE(moving, 3) << name;
        // A hidden model holds the same pose as the skeleton.
        for (const std::string& j : heroJointNames()) {
            EXPECT_LT(angleBetween(joint(j)->localRotation(), joint(j, other)->localRotation()), 1e-3) << name << " " << j;
            EXPECT_LT(glm::length(joint(j)->localPosition() - joint(j, other)->localPosition()), 1e-9) << name << " " << j;
        }
    }
}

TEST_F(HeroRigTest, GroundClipsKeepTheFeetOnTheGround) {
    // Clips played on the ground (or kneeling on the carpet at the root): nothing sinks far
    // below the feet, nothing rises out of the standing capsule while running, and some
    // part touches down during each.
    const struct {
        const char* clip;
        double maxTop;
    } cases[] = {{heroClip::run, 4.0},  {heroClip::turnLeft, 4.0}, {heroClip::turnRight, 4.0}, {heroClip::roll, 4.0},
                 {heroClip::idle, 4.0}, {heroClip::idle2, 4.0},    {heroClip::select, 4.8},    {heroClip::die, 4.0},
                 {heroClip::die2, 4.0}, {heroClip::fly, 4.0},      {heroClip::flyLeft, 4.0},   {heroClip::flyRight, 4.0}};
    for (const auto& k : cases) {
        AnimationState* s = playFromStart(k.clip);
        double lowest = std::numeric_limits<double>::max(), top = -lowest;
        do {
            engine.runFrame(kStep);
            double lo = std::numeric_limits<double>::max(), hi = -lo;
            drawnHeight(*model(), lo, hi);
            lowest = std::min(lowest, lo);
            top = std::max(top, hi);
        } while (s->time < s->length() * 0.99);
        EXPECT_GT(lowest, -0.3) << k.clip;
        EXPECT_LT(lowest, 0.2) << k.clip;
        EXPECT_LT(top, k.maxTop) << k.clip;
    }
}

TEST_F(HeroRigTest, RollLowersTheRayPointForTheWholeRoll) {
    Transform* ray = rig->transform().find(kHeroRayPointPath);
    playFromStart(heroClip::run);
    engine.runFrame(kStep);
    const double standing = ray->position().y;
    EXPECT_NEAR(standing, 1.6, 0.15);
    AnimationState* s = playFromStart(heroClip::roll);
    // Small steps so that every stretch of the clip is seen.
    const double step = 1.0 / 240.0;
    double highestInside = 0.0;
    while (s->normalizedTime() < 1.0) {
        engine.runFrame(step);
        if (s->time >= 0.08 - 1e-9 && s->time <= 0.65 + 1e-9) highestInside = std::max(highestInside, ray->position().y);
    }
    EXPECT_LE(highestInside, 0.6);
    EXPECT_GT(highestInside, 0.0);
    // It ends standing up again, ready to run.
    EXPECT_GT(ray->position().y, 1.3);
    EXPECT_GE(s->normalizedTime(), 1.0);
}

TEST_F(HeroRigTest, RunKeepsTheRayPointAtChestHeight) {
    Transform* ray = rig->transform().find(kHeroRayPointPath);
    AnimationState* s = playFromStart(heroClip::run);
    double lo = 10, hi = -10;
    while (s->time < s->length() * 2) {
        engine.runFrame(kStep);
        lo = std::min(lo, ray->position().y);
        hi = std::max(hi, ray->position().y);
    }
    EXPECT_GT(lo, 1.45);
    EXPECT_LT(hi, 1.75);
}

TEST(HeroClipsTest, ClipsForOtherModelNamesDriveThoseModels) {
    const auto clips = buildHeroClips({"Solo"});
    ASSERT_EQ(clips.size(), 17u);
    for (const auto& c : clips) {
        std::set<std::string> paths;
        for (const auto& t : c->tracks) paths.insert(t.path);
        for (const std::string& j : heroJointNames()) {
            EXPECT_TRUE(paths.count(heroJointPath(j))) << c->name << " " << j;
            EXPECT_TRUE(paths.count("Solo/" + heroJointPath(j))) << c->name << " " << j;
        }
        EXPECT_EQ(c->tracks.size(), 2 * heroJointNames().size()) << c->name;
    }
}

} // namespace
