// The line-up shows all four heroes whole: each inside the picture, none hiding another.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Game.h"
#include "game/art/HeroOutfit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec3;

// Bounds in picture units, where -1 to 1 spans the screen on both axes. They start inside out, so
// the first vertex sets all four sides.
struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// Walks the tree depth first and stops at an inactive object, so hidden models and pieces add
// nothing to a hero's box. Renderers without a mesh are left out because the caller reads the mesh
// unchecked.
void renderersUnder(engine::GameObject* o, std::vector<engine::MeshRenderer*>& out) {
    if (!o->activeInHierarchy()) return;
    if (auto* r = o->getComponent<engine::MeshRenderer>(); r && r->mesh) out.push_back(r);
    for (engine::Transform* c : o->transform().children()) renderersUnder(&c->gameObject(), out);
}

TEST(HeroLineupTest, AllFourHeroesShowWholeAndApartOnPhoneAndDesktopScreens) {
    engine::Log::setStderr(false);
    engine::Engine eng;
    game::GameSettings settings;
    game::registerGame(eng, settings);
    eng.loadSceneNow("hero-lineup");
    eng.runFrame(1.0 / 60.0);
    engine::Camera* cam = engine::Camera::main(eng);
    ASSERT_NE(cam, nullptr);
    const engine::Quat turn = glm::inverse(cam->transform().rotation());
    const Vec3 at = cam->transform().position();
    // Half the picture's height at depth 1. With a 60 degree field of view it is about 0.577, so
    // at depth 10 the top edge lies 5.77 above the axis.
    const double lens = std::tan(glm::radians(cam->fieldOfView) * 0.5);
    for (double aspect : {9.0 / 16.0, 3.0 / 4.0, 16.0 / 9.0}) {
        SCOPED_TRACE(aspect);
        std::vector<Box> boxes;
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* rig = nullptr;
            for (engine::GameObject* r : eng.roots())
                if (r->name() == "Lineup" + std::to_string(i + 1)) rig = r;
            ASSERT_NE(rig, nullptr);
            std::vector<engine::MeshRenderer*> parts;
            renderersUnder(rig, parts);
            Box b;
            for (engine::MeshRenderer* p : parts)
                for (const engine::Vec3f& v : p->mesh->positions) {
                    // World point to camera space: z is the depth ahead, and dividing by it gives
                    // the perspective. Only x also depends on the aspect, so a narrow screen
                    // pushes the heroes towards the side edges.
                    const Vec3 w = turn * (p->transform().transformPoint(Vec3(v)) - at);
                    const double x = w.x / (w.z * lens * aspect), y = w.y / (w.z * lens);
                    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                }
            // Whole inside the picture.
            EXPECT_GT(b.x0, -1.0) << i;
            EXPECT_LT(b.x1, 1.0) << i;
            EXPECT_GT(b.y0, -1.0) << i;
            EXPECT_LT(b.y1, 1.0) << i;
            // Big enough to see what it wears.
            EXPECT_GT(b.y1 - b.y0, 0.35) << i;
            boxes.push_back(b);
        }
        // The heroes' boxes overlap little sideways (a knife or a sleeve, not a body).
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                // Negative when the two stand apart, which passes. Boxes -0.9 to -0.4 and -0.45 to
                // 0.1 overlap by 0.05, under the limit of 0.2 * 0.5 = 0.1.
                const double overlap = std::min(boxes[i].x1, boxes[j].x1) - std::max(boxes[i].x0, boxes[j].x0);
                const double narrower = std::min(boxes[i].x1 - boxes[i].x0, boxes[j].x1 - boxes[j].x0);
                EXPECT_LT(overlap, 0.2 * narrower) << i << " " << j;
            }
    }
    engine::Log::setStderr(true);
}

} // namespace
