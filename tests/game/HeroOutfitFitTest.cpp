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
#include "game/menu/HeroOutfitRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// Whether the ray from `o` along unit `d` meets a triangle of `tris` (flat list of corners)
// at a distance of at least `from`.
bool rayMeets(const std::vector<Vec3>& tris, const Vec3& o, const Vec3& d, double from) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec3 e1 = tris[i + 1] - tris[i], e2 = tris[i + 2] - tris[i];
        const Vec3 p = glm::cross(d, e2);
        const double det = glm::dot(e1, p);
        if (std::abs(det) < 1e-12) continue;
        const Vec3 s = o - tris[i];
        const double u = glm::dot(s, p) / det;
        if (u < 0.0 || u > 1.0) continue;
        const Vec3 q = glm::cross(s, e1);
        const double v = glm::dot(d, q) / det;
        if (v < 0.0 || u + v > 1.0) continue;
        if (glm::dot(e2, q) / det >= from) return true;
    }
    return false;
}

// A piece's triangles in its own space; `facingForward`: only those that face +z (a mask's
// front, not its back).
std::vector<Vec3> trianglesOf(const GameObject& piece, bool facingForward = false) {
    std::vector<Vec3> out;
    const Mesh& m = *piece.getComponent<MeshRenderer>()->mesh;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
        if (facingForward && std::abs(glm::cross(b - a, c - a).z) < 1e-12) continue;
        if (facingForward && (a.z + b.z + c.z) / 3.0 < 0.0) continue;
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

// The height of a cap's brim in its own space: the middle height of its widest vertices.
double brimOf(const GameObject& cap) {
    const Mesh& m = *cap.getComponent<MeshRenderer>()->mesh;
    double widest = 0.0;
    for (const Vec3f& p : m.positions) widest = std::max(widest, double(std::hypot(p.x, p.z)));
    std::vector<double> ys;
    for (const Vec3f& p : m.positions)
        if (std::hypot(p.x, p.z) >= 0.8 * widest) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    return ys[ys.size() / 2];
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
    // World positions of the head's vertices (skull, face and hair) of hero `hero`.
    std::vector<Vec3> headPoints(int hero) const {
        std::vector<Vec3> out;
        const GameObject& head = rig->transform().find(heroLooks()[hero].name + "/" + heroJointPath("Head"))->gameObject();
        for (const Vec3f& p : head.getComponent<MeshRenderer>()->mesh->positions) out.push_back(head.transform().transformPoint(Vec3(p)));
        return out;
    }
    // Runs `check` at the start, middle and end of every clip.
    void throughEveryClip(const std::function<void(const std::string&)>& check) {
        for (const std::string& clip : heroClipNames()) {
            player->stop();
            AnimationState* s = player->state(clip);
            s->speed = 1.0;
            player->play(clip);
            const int frames = std::max(2, int(s->length() * 60.0 * 0.98));
            for (int f = 0; f <= frames; ++f) {
                engine.runFrame(kStep);
                if (f == 0 || f == frames / 2 || f == frames) check(clip);
            }
        }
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

TEST_F(HeroOutfitFitTest, EveryCapCoversTheHairOfEveryHeroWhoCanWearItInEveryClip) {
    // Each hero with each cap it can wear (the third hero wears its own first cap).
    struct Case {
        int hero;
        GameObject* cap;
    };
    std::vector<Case> cases;
    for (int hero = 0; hero < 4; ++hero)
        for (int cap = 0; cap < 4; ++cap) cases.push_back({hero, hero == 2 && cap == 0 ? outfit.capChar3 : outfit.caps[cap]});
    for (const Case& c : cases) {
        SCOPED_TRACE(heroLooks()[c.hero].name + " " + c.cap->name());
        showHeroRow(HeroRowPieces{outfit.characters, outfit.bear, outfit.jacket, outfit.belt, outfit.MaskAnonim, outfit.ocular}, c.hero);
        const std::vector<Vec3> cap = trianglesOf(*c.cap);
        const double brim = brimOf(*c.cap);
        int above = 0, out = 0;
        std::string first;
        throughEveryClip([&](const std::string& clip) {
            // Every vertex of the head above the brim lies inside the cap: the ray from the
            // cap's upright axis out through it meets the cap beyond it (straight up on the axis).
            for (const Vec3& w : headPoints(c.hero)) {
                const Vec3 p = c.cap->transform().inverseTransformPoint(w);
                if (p.y < brim) continue;
                ++above;
                const Vec3 o(0.0, p.y, 0.0);
                const double r = glm::length(p - o);
                const Vec3 d = r < 0.02 ? Vec3(0, 1, 0) : (p - o) / r;
                if (rayMeets(cap, o, d, r - 0.01)) continue;
                if (out++ == 0) first = clip + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
            }
        });
        EXPECT_GT(above, 0);
        EXPECT_EQ(out, 0) << "of " << above << ", first: " << first;
    }
}

TEST_F(HeroOutfitFitTest, TheMaskCoversTheFaceOfItsHeroInEveryClip) {
    const int darvik = 3;
    showHeroRow(HeroRowPieces{outfit.characters, outfit.bear, outfit.jacket, outfit.belt, outfit.MaskAnonim, outfit.ocular}, darvik);
    ASSERT_TRUE(outfit.MaskAnonim->activeSelf());
    const std::vector<Vec3> mask = trianglesOf(*outfit.MaskAnonim, true);
    int behind = 0, out = 0;
    std::string first;
    throughEveryClip([&](const std::string& clip) {
        // No vertex of the face (nose, brows, mouth) stands in front of the mask: looking back
        // into the head from any vertex, the mask is never there.
        for (const Vec3& w : headPoints(darvik)) {
            const Vec3 p = outfit.MaskAnonim->transform().inverseTransformPoint(w);
            if (rayMeets(mask, p, Vec3(0, 0, -1), 0.002) && out++ == 0)
                first = clip + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
            // And the face is there to be covered: vertices behind the mask, seen from the front.
            if (rayMeets(mask, p, Vec3(0, 0, 1), 0.0)) ++behind;
        }
    });
    EXPECT_EQ(out, 0) << "first: " << first;
    EXPECT_GT(behind, 50);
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
