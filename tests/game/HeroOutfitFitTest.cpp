// The outfit pieces on the heroes: nothing sinks into the street or flies off through any clip,
// and the jackets and belts are cut to the build of the hero who wears them.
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

using namespace engine;
using namespace game;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Largest |x| and |z| of a mesh's vertices in its own space.
Vec2 halfExtent(const GameObject& o) {
    Vec2 e(0.0);
    if (auto* r = o.getComponent<MeshRenderer>())
        for (const Vec3f& p : r->mesh->positions) e = Vec2(std::max(e.x, double(std::abs(p.x))), std::max(e.y, double(std::abs(p.z))));
    return e;
}

// Lowest world y of a shown piece and its farthest distance from the hips, over its vertices.
void reach(const GameObject& piece, const Vec3& hips, double& lowest, double& farthest) {
    const auto* r = piece.getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr) << piece.name();
    for (const Vec3f& p : r->mesh->positions) {
        const Vec3 w = piece.transform().transformPoint(Vec3(p));
        lowest = std::min(lowest, w.y);
        farthest = std::max(farthest, glm::length(w - hips));
    }
}

class HeroOutfitFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        rig = buildHeroRig(engine);
        player = addHeroAnimation(rig, "");
        outfit = findHeroOutfit(rig);
        engine.runFrame(kStep);
    }
    void TearDown() override { Log::setStderr(true); }
    std::vector<GameObject*> allPieces() const {
        std::vector<GameObject*> v{outfit.capChar3, outfit.bear, outfit.ocular, outfit.ak47, outfit.clock, outfit.MaskAnonim};
        for (auto* list : {&outfit.caps, &outfit.knifes, &outfit.jacket, &outfit.belt}) v.insert(v.end(), list->begin(), list->end());
        return v;
    }
    // World positions of every vertex of the shown hero model.
    std::vector<Vec3> bodyPoints() const {
        std::vector<Vec3> out;
        std::vector<const GameObject*> todo{outfit.characters[0]};
        while (!todo.empty()) {
            const GameObject* o = todo.back();
            todo.pop_back();
            if (auto* r = o->getComponent<MeshRenderer>())
                for (const Vec3f& p : r->mesh->positions) out.push_back(o->transform().transformPoint(Vec3(p)));
            for (Transform* c : o->transform().children()) todo.push_back(&c->gameObject());
        }
        return out;
    }
    Engine engine;
    GameObject* rig = nullptr;
    AnimationPlayer* player = nullptr;
    HeroOutfit outfit;
};

TEST_F(HeroOutfitFitTest, EveryPieceStaysAboveTheStreetAndOnTheHeroThroughEveryClip) {
    const std::vector<GameObject*> pieces = allPieces();
    Transform* hips = rig->transform().find(heroJointPath("Hips"));
    for (const std::string& clip : heroClipNames()) {
        player->stop();
        AnimationState* s = player->state(clip);
        s->speed = 1.0;
        player->play(clip);
        std::vector<double> lowest(pieces.size(), std::numeric_limits<double>::max()), farthest(pieces.size(), 0.0);
        double bodyLowest = 0.0, bodyFarthest = 0.0;
        int frames = 0;
        do {
            engine.runFrame(kStep);
            if (frames++ % 3 != 0) continue;
            for (size_t i = 0; i < pieces.size(); ++i) reach(*pieces[i], hips->position(), lowest[i], farthest[i]);
            for (const Vec3& p : bodyPoints()) {
                bodyLowest = std::min(bodyLowest, p.y);
                bodyFarthest = std::max(bodyFarthest, glm::length(p - hips->position()));
            }
        } while (s->time < s->length() * 0.99);
        for (size_t i = 0; i < pieces.size(); ++i) {
            // No piece goes deeper into the street than the hero's own body does in the clip
            // (the roll's tumble dips a little), nor sticks out far beyond the body.
            EXPECT_GT(lowest[i], bodyLowest - 0.08) << clip << " " << pieces[i]->name();
            EXPECT_LT(farthest[i], bodyFarthest + 0.6) << clip << " " << pieces[i]->name();
        }
    }
}

TEST_F(HeroOutfitFitTest, JacketsAndBeltsAreCutToTheirWearersBuild) {
    // Which hero wears which piece, and the part of the body it goes round.
    const struct {
        GameObject* piece;
        int hero;
        const char* joint;
        bool depth; // compare the front-to-back extent (jackets open at the front) or the width
    } cases[] = {
        {outfit.jacket[0], 3, "Chest", true}, {outfit.jacket[1], 1, "Chest", true}, {outfit.belt[0], 1, "Pelvis", false},
        {outfit.belt[1], 2, "Pelvis", false}, {outfit.belt[2], 3, "Pelvis", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece->name());
        const std::string& model = heroLooks()[c.hero].name;
        const GameObject& body = rig->transform().find(model + "/" + heroJointPath(c.joint))->gameObject();
        const Vec2 p = halfExtent(*c.piece), b = halfExtent(body);
        const double piece = c.depth ? p.y : p.x, under = c.depth ? b.y : b.x;
        // Outside the body, but close to it.
        EXPECT_GT(piece, under);
        EXPECT_LT(piece, under + 0.12);
    }
    // The builds differ: the second hero is the broadest, the fourth the leanest.
    const auto width = [&](int hero) {
        return halfExtent(rig->transform().find(heroLooks()[hero].name + "/" + heroJointPath("Pelvis"))->gameObject()).x;
    };
    EXPECT_GT(width(1), width(0) + 0.03);
    EXPECT_LT(width(3), width(0) - 0.02);
}

} // namespace
