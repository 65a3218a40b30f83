// What the run's effects cover on the screen: the treasure card never lies over the street
// ahead, pickup sparkles and power-up bursts never cover the hero nor come into the camera's
// path, and the start effect rings the hero's feet. Measured in the real run, through the
// run's camera, on a portrait screen.
#include "RunSceneFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "game/art/HeroOutfit.h"
#include "game/art/Pickups.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec3;

constexpr double kAspect = 9.0 / 16.0;

// A point as the camera shows it: x and y from -1 to 1 across the screen, and its depth.
struct OnScreen {
    double x, y, depth;
};

struct Rect {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    double nearest = 1e9; // the smallest depth of what it was made from
    void add(const OnScreen& p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        nearest = std::min(nearest, p.depth);
    }
    bool holds(const OnScreen& p) const { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; }
};

void renderersUnder(engine::GameObject* o, std::vector<engine::MeshRenderer*>& out) {
    if (!o->activeInHierarchy()) return;
    if (auto* r = o->getComponent<engine::MeshRenderer>(); r && r->mesh) out.push_back(r);
    for (engine::Transform* c : o->transform().children()) renderersUnder(&c->gameObject(), out);
}

class EffectsClearanceTest : public runtest::RunScene {
protected:
    engine::Camera* cam() { return camera()->gameObject().getComponent<engine::Camera>(); }

    // Where the camera shows a world point; `bend` bends it as the street's shader does.
    OnScreen project(const Vec3& world, const engine::Vec2f* bend = nullptr) {
        if (viewFrame_ != eng.time().frameCount) {
            viewFrame_ = eng.time().frameCount;
            const engine::Transform& view = cam()->transform();
            viewTurn_ = glm::inverse(view.rotation());
            viewAt_ = view.position();
            lens_ = std::tan(glm::radians(cam()->fieldOfView) * 0.5);
        }
        Vec3 v = viewTurn_ * (world - viewAt_);
        if (bend) v = Vec3(engine::RenderList::streetBend(engine::Vec3f(v), *bend, 60.0f));
        return {v.x / (v.z * lens_ * kAspect), v.y / (v.z * lens_), v.z};
    }
    int64_t viewFrame_ = -1;
    engine::Quat viewTurn_;
    Vec3 viewAt_;
    double lens_ = 1.0;
    // The screen box of the hero as shown now: its model and what it wears.
    Rect heroRect() {
        Rect r;
        const game::HeroOutfit o = game::findHeroOutfit(&hero()->gameObject());
        std::vector<engine::MeshRenderer*> parts;
        for (engine::GameObject* c : o.characters) renderersUnder(c, parts);
        for (auto* list : {&o.caps, &o.knifes, &o.jacket, &o.belt})
            for (engine::GameObject* p : *list) renderersUnder(p, parts);
        for (engine::GameObject* p : {o.capChar3, o.bear, o.ocular, o.ak47, o.clock, o.MaskAnonim}) renderersUnder(p, parts);
        for (engine::MeshRenderer* p : parts)
            for (const engine::Vec3f& v : p->mesh->positions) r.add(project(p->transform().transformPoint(Vec3(v))));
        return r;
    }
    // A pickable of `tag` on the street `ahead` of the hero in its lane.
    void layPickup(const std::string& tag, double ahead) {
        engine::GameObject* p = game::buildPickup(eng, tag);
        p->transform().setPosition(Vec3(heroPos().x, 0.0, heroPos().z + ahead));
    }
    std::vector<engine::GameObject*> named(const std::string& name) {
        std::vector<engine::GameObject*> out, todo = eng.roots();
        while (!todo.empty()) {
            engine::GameObject* o = todo.back();
            todo.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (o->name() == name) out.push_back(o);
            for (engine::Transform* c : o->transform().children()) todo.push_back(&c->gameObject());
        }
        return out;
    }
};

TEST_F(EffectsClearanceTest, TheTreasureCardSitsBesideTheHudAndNeverOverTheStreetAhead) {
    load(true);
    seconds(1.5);
    layPickup("Book", 6.0);
    ASSERT_TRUE(until([&] { return !named("TreasureEffect").empty(); }, 2.0));
    // The card's life, with a lane change in it (the camera lags behind the hero sideways).
    int checked = 0;
    for (int f = 0; !named("TreasureEffect").empty(); ++f) {
        if (f == 10) swipeLeft();
        else frame();
        // Every fourth frame, and each frame of the lane change.
        if (f % 4 != 0 && (f < 10 || f > 20)) continue;
        for (engine::GameObject* fx : named("TreasureEffect")) {
            engine::GameObject* card = fx->findChild("Card");
            const engine::Mesh& m = *card->getComponent<engine::MeshRenderer>()->mesh;
            Rect r;
            for (const engine::Vec3f& v : m.positions) r.add(project(card->transform().transformPoint(Vec3(v))));
            // On the screen, in the HUD's top row between the pause button (at the left edge)
            // and the score (from the middle to the right), small.
            ASSERT_GT(r.x0, -0.75);
            ASSERT_LT(r.x1, -0.05);
            ASSERT_GT(r.y0, 0.78);
            ASSERT_LT(r.y1, 0.99);
            ASSERT_LT(r.y1 - r.y0, 0.2);
            ASSERT_GT(r.nearest, cam()->nearClipPlane);
            // Whatever way the street bends, none of its three lanes from the hero to 160
            // ahead, from the ground to a tall obstacle's top, shows behind the card.
            for (float bx : {-8.0f, 0.0f, 8.0f})
                for (float by : {-4.0f, 0.0f, 4.0f}) {
                    const engine::Vec2f bend(bx, by);
                    for (double z = 1.0; z <= 160.0; z += 1.0)
                        for (double x : {-3.75, -2.5, 0.0, 2.5, 3.75})
                            for (double y : {0.0, 1.5, 3.5}) {
                                const OnScreen p = project(Vec3(x, y, heroPos().z + z), &bend);
                                ASSERT_FALSE(r.holds(p)) << "bend " << bx << "," << by << " at " << x << " " << y << " " << z;
                            }
                }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST_F(EffectsClearanceTest, PickupEffectsNeverCoverTheHeroNorComeIntoTheCamerasPath) {
    struct Case {
        const char* tag;
        const char* effect;
        int count;  // pickables in a line
        bool roll;  // taken while rolling
    } cases[] = {
        {"Coin", "CoinPickupEffect", 6, false},      {"Coin", "CoinPickupEffect", 6, true},
        {"Bots", "BootsPickupEffect", 1, false},     {"Star", "DoubleCoinsPickupEffect", 1, true},
        {"Magnet", "MagnetPickupEffect", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.roll ? " rolling" : ""));
        load(true);
        seconds(1.5);
        for (int i = 0; i < c.count; ++i) layPickup(c.tag, 9.0 + 1.5 * i);
        if (c.roll) swipeDown();
        int seen = 0;
        for (int f = 0; f < 150; ++f) {
            frame();
            const std::vector<engine::GameObject*> shown = named(c.effect);
            if (shown.empty() || f % 2) continue;
            const Rect hero = heroRect();
            for (engine::GameObject* fx : shown) {
                engine::GameObject* burst = fx->findChild("Burst");
                const engine::Mesh& m = *burst->getComponent<engine::MeshRenderer>()->mesh;
                Rect r;
                for (const engine::Vec3f& v : m.positions) {
                    const OnScreen p = project(burst->transform().transformPoint(Vec3(v)));
                    r.add(p);
                    // Nothing of it lies over the hero nearer to the camera than the hero.
                    ASSERT_FALSE(hero.holds(p) && p.depth < hero.nearest) << "frame " << f;
                }
                // Never close to the camera: it does not sweep across the view.
                ASSERT_GT(r.nearest, cam()->nearClipPlane + 4.0) << "frame " << f;
                ASSERT_LT(r.y1 - r.y0, 0.5) << "frame " << f;
                ++seen;
            }
        }
        EXPECT_GT(seen, 20);
    }
}

TEST_F(EffectsClearanceTest, TheStartEffectRingsTheHerosFeet) {
    load(true);
    engine::GameObject* fx = nullptr;
    ASSERT_TRUE(until([&] { return (fx = hero()->gameObject().findChild("startEffect")) != nullptr; }, 1.5));
    frame();
    engine::GameObject* ring = fx->findChild("Ring");
    ASSERT_NE(ring, nullptr);
    const engine::Mesh& m = *ring->getComponent<engine::MeshRenderer>()->mesh;
    Vec3 lo(1e9), hi(-1e9);
    for (const engine::Vec3f& v : m.positions) {
        const Vec3 w = ring->transform().transformPoint(Vec3(v));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // Low on the street, centred on the hero, wider than the hero and within the street.
    const Vec3 at = heroPos();
    EXPECT_LT(hi.y, 1.5);
    EXPECT_GT(lo.y, -0.1);
    EXPECT_NEAR((lo.x + hi.x) * 0.5, at.x, 0.3);
    EXPECT_NEAR((lo.z + hi.z) * 0.5, at.z, 1.0);
    EXPECT_GT(hi.x - lo.x, 2.0);
    EXPECT_LT(hi.x - lo.x, 9.0);
    // It covers no part of the hero from the camera.
    const Rect hero = heroRect();
    for (const engine::Vec3f& v : m.positions) {
        const OnScreen p = project(ring->transform().transformPoint(Vec3(v)));
        ASSERT_FALSE(hero.holds(p) && p.depth < hero.nearest);
    }
}

} // namespace
