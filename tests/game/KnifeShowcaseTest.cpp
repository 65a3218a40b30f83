// The knives on the shop's stand: while they are browsed, the knife previewed is held up beside
// the hero where the player sees it, blade up; the five differ at a glance; and the knife goes
// back into the hand when the browsing ends.
#include "RunSceneFixture.h"

#include "engine/render/MeshRenderer.h"
#include "game/art/HeroOutfit.h"
#include "game/menu/KnifeShowcase.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using engine::Vec3;

class KnifeShowcaseTest : public runtest::RunScene {
protected:
    game::Shops* shop() { return eng.componentsOfType<game::Shops>().at(0); }
    game::KnifeShowcase* showcase() { return eng.componentsOfType<game::KnifeShowcase>().at(0); }
    // The shown knife's vertices in the stand hero's own space.
    std::vector<Vec3> knifeInHeroSpace(engine::GameObject* knife) {
        std::vector<Vec3> out;
        const engine::Transform& hero = showcase()->transform();
        for (const engine::Vec3f& p : knife->getComponent<engine::MeshRenderer>()->mesh->positions)
            out.push_back(hero.inverseTransformPoint(knife->transform().transformPoint(Vec3(p))));
        return out;
    }
};

TEST_F(KnifeShowcaseTest, TheKnifeBrowsedIsHeldUpBesideTheHeroAndTheFiveDiffer) {
    eng.loadSceneNow("menu");
    frames(3);
    shop()->OpenStore();
    frames(2);
    EXPECT_EQ(showcase()->shown(), nullptr) << "the heroes' tab shows no knife beside the hero";
    shop()->knifButton();
    std::vector<double> heights;
    std::set<std::string> looks;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        frames(20);
        engine::GameObject* knife = showcase()->shown();
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(knife->name(), game::heroPiece::knife(shop()->currentItem()));
        const std::vector<Vec3> v = knifeInHeroSpace(knife);
        Vec3 lo(1e9), hi(-1e9);
        for (const Vec3& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
        // Beside the hero's right side, off the body (its arms reach 0.65 out), chest high,
        // not behind the hero.
        EXPECT_LT(hi.x, -0.55);
        EXPECT_GT(lo.x, -2.0);
        EXPECT_GT(lo.y, 1.0);
        EXPECT_LT(hi.y, 3.6);
        EXPECT_GT(lo.z, -0.6);
        // Standing up and large: taller than it is wide.
        const double height = hi.y - lo.y;
        EXPECT_GT(height, 0.9);
        EXPECT_GT(height, 1.5 * std::max(hi.x - lo.x, hi.z - lo.z));
        heights.push_back(height);
        // Its colours, as a set, tell it apart.
        std::string colours;
        std::set<std::tuple<int, int, int>> seen;
        for (const engine::Vec4f& c : knife->getComponent<engine::MeshRenderer>()->mesh->colors)
            seen.insert({int(c.x * 20), int(c.y * 20), int(c.z * 20)});
        for (const auto& [r, g, b] : seen) colours += std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ";";
        looks.insert(colours);
        shop()->rArrow();
    }
    // Five lengths, each longer than the one before, and five palettes.
    for (size_t k = 1; k < heights.size(); ++k) EXPECT_GT(heights[k], heights[k - 1] + 0.05) << k;
    EXPECT_EQ(looks.size(), 5u);
    // Back to the heroes' tab, and out of the shop: the knife is in the hand again.
    frames(2);
    engine::GameObject* last = showcase()->shown();
    ASSERT_NE(last, nullptr);
    shop()->charButton();
    frames(2);
    EXPECT_EQ(showcase()->shown(), nullptr);
    EXPECT_EQ(last->transform().localPosition(), Vec3(0.0));
    EXPECT_EQ(last->transform().localScale(), Vec3(1.0));
    shop()->knifButton();
    frames(2);
    ASSERT_NE(showcase()->shown(), nullptr);
    shop()->CloseStore();
    frames(2);
    EXPECT_EQ(showcase()->shown(), nullptr);
}

} // namespace
