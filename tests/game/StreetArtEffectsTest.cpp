// The hero's props and effects, the effect motion, and the street atlas the street relies on.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Effects.h"
#include "game/art/EffectsPulse.h"
#include "game/art/Props.h"
#include "game/art/Textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Builds props and effects through their builder functions in a live engine, then reads back
// names, meshes, transforms and pixels. GoogleTest constructs the fixture anew for each test, so
// objects and elapsed frames never carry over from one test to the next. The pulse test calls its
// scale function directly and the atlas test reads texture memory, so neither runs a frame. Only
// the start effect test advances time.
class StreetArtEffectsTest : public ::testing::Test {
protected:
    // The log switch is not part of the fixture, so TearDown turns it on again for whatever test
    // runs next.
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }
    Engine engine;
};

MeshRenderer* firstRenderer(GameObject* o) { return o->getComponentInChildren<MeshRenderer>(); }

TEST_F(StreetArtEffectsTest, BuildersNameTheirObjectsAndGiveThemMeshes) {
    struct Case {
        std::function<GameObject*(Engine&)> build;
        const char* name;
    };
    // The two boots go through lambdas because their builder takes an extra flag: true must give
    // "lTap" and false "rTap".
    const std::vector<Case> cases = {
        {buildStartEffect, "startEffect"},
        {buildDieEffect, "dieEffect"},
        {buildShieldEffect, "shieldEffect"},
        {buildCarpet, "jpuckObject"},
        {buildMagnetObject, "magnetObject"},
        {[](Engine& e) { return buildBoot(e, true); }, "lTap"},
        {[](Engine& e) { return buildBoot(e, false); }, "rTap"},
        {buildShadowPlane, "ShadowPlane"},
    };
    for (const Case& c : cases) {
        GameObject* o = engine.instantiate(c.build);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(o->name(), c.name);
        MeshRenderer* r = firstRenderer(o);
        ASSERT_NE(r, nullptr) << c.name;
        ASSERT_NE(r->mesh, nullptr) << c.name;
        EXPECT_GT(r->mesh->triangleCount(), 0u) << c.name;
        // Colours and normals run parallel to positions, one entry per vertex.
        EXPECT_EQ(r->mesh->colors.size(), r->mesh->positions.size()) << c.name;
        EXPECT_EQ(r->mesh->normals.size(), r->mesh->positions.size()) << c.name;
        // Effects and props copied again share their meshes.
        GameObject* again = engine.instantiate(c.build);
        // This compares mesh pointers, so a second mesh with identical contents would still fail.
        EXPECT_EQ(firstRenderer(again)->mesh, r->mesh) << c.name;
    }
}

TEST_F(StreetArtEffectsTest, ShadowLiesFlatOnTheGroundAndScalesAcrossIt) {
    GameObject* shadow = engine.instantiate(buildShadowPlane);
    const Mesh& m = *shadow->getComponent<MeshRenderer>()->mesh;
    // Every point of the disc ends up at the object's height: the disc is horizontal in the world.
    for (const Vec3f& p : m.positions) {
        // Going through the object's transform counts its rotation, so the mesh need not be flat
        // in y in its own space.
        const Vec3 world = shadow->transform().transformPoint(Vec3(p));
        EXPECT_NEAR(world.y, shadow->transform().position().y, 1e-6);
    }
    // The run's rolling scale (2.3, 2.3, 1.2) widens it across the ground in x and z alike.
    shadow->transform().setLocalScale(Vec3(2.3, 2.3, 1.2));
    // The bounds start inside out, so the first point replaces both.
    Vec3 lo(1e9), hi(-1e9);
    for (const Vec3f& p : m.positions) {
        const Vec3 w = shadow->transform().transformPoint(Vec3(p));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // Both extents follow the 2.3 factors. Had the mesh's own z lain along the ground, the 1.2
    // would show up in one of them.
    EXPECT_NEAR(hi.x - lo.x, 2.3, 0.05);
    EXPECT_NEAR(hi.z - lo.z, 2.3, 0.05);
}

TEST_F(StreetArtEffectsTest, PulseGrowsOnceOrBreathes) {
    EffectsPulse grow;
    grow.fromScale = 0.2;
    grow.toScale = 1.4;
    grow.duration = 1.0;
    EXPECT_DOUBLE_EQ(grow.scaleAt(0.0), 0.2);
    EXPECT_DOUBLE_EQ(grow.scaleAt(1.0), 1.4);
    // Without loop, the scale holds at toScale once the duration has passed.
    EXPECT_DOUBLE_EQ(grow.scaleAt(5.0), 1.4);
    double last = grow.scaleAt(0.0);
    // Growth must be strict at each step, so a curve that levels off early or overshoots and comes
    // back fails.
    for (double t = 0.1; t <= 1.0; t += 0.1) {
        EXPECT_GT(grow.scaleAt(t), last);
        last = grow.scaleAt(t);
    }
    EffectsPulse breathe;
    breathe.fromScale = 0.9;
    breathe.toScale = 1.1;
    breathe.duration = 0.5;
    breathe.loop = true;
    // When looping, duration is one way only: 0.9 to 1.1 takes 0.5 s and the way back another 0.5
    // s, so 1.5 s is at the top again.
    EXPECT_NEAR(breathe.scaleAt(0.5), 1.1, 1e-9);
    EXPECT_NEAR(breathe.scaleAt(1.0), 0.9, 1e-9);
    EXPECT_NEAR(breathe.scaleAt(1.5), 1.1, 1e-9);
}

TEST_F(StreetArtEffectsTest, StartEffectGrowsAndSpinsWhileItRuns) {
    // The ring lies on the street round the hero's feet: it widens and turns about the upright.
    GameObject* fx = engine.instantiate(buildStartEffect);
    GameObject* ring = fx->findChild("Ring");
    ASSERT_NE(ring, nullptr);
    // Read before any frame runs, as the effect changes this scale over the half second simulated
    // below.
    const double startScale = ring->transform().localScale().x;
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60.0);
    EXPECT_GT(ring->transform().localScale().x, startScale * 3.0);
    // The absolute value accepts a turn in either direction.
    EXPECT_GT(std::fabs(ring->transform().localEulerAngles().y), 1.0);
    EXPECT_NEAR(ring->transform().localEulerAngles().x, 0.0, 1e-6);
}

TEST_F(StreetArtEffectsTest, AtlasCellsAreSeparateAndThePlainCellIsWhite) {
    TexturePtr atlas = streetAtlasTexture();
    ASSERT_EQ(atlas->width, kAtlasCellSize * kAtlasCellsPerRow);
    ASSERT_EQ(atlas->pixels.size(), size_t(atlas->width) * atlas->height * 4);
    // The plain cell must not tint vertex colours: every pixel inside its rectangle is white.
    const AtlasRect white = atlasRect(AtlasCell::White);
    // The rectangle is in fractions of the atlas, so it is multiplied up to pixels, with the max
    // edge left out.
    for (int y = int(white.min.y * atlas->height); y < int(white.max.y * atlas->height); ++y)
        for (int x = int(white.min.x * atlas->width); x < int(white.max.x * atlas->width); ++x)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(atlas->pixels[(size_t(y) * atlas->width + x) * 4 + c], 255);
    // Cells never overlap.
    for (int a = 0; a < int(AtlasCell::Count); ++a)
        for (int b = a + 1; b < int(AtlasCell::Count); ++b) {
            const AtlasRect ra = atlasRect(AtlasCell(a)), rb = atlasRect(AtlasCell(b));
            // Two rectangles are apart once one axis separates them; sharing an edge is allowed.
            const bool apart = ra.max.x <= rb.min.x || rb.max.x <= ra.min.x || ra.max.y <= rb.min.y || rb.max.y <= ra.min.y;
            EXPECT_TRUE(apart) << a << " " << b;
        }
    // The stripes cell really alternates two colours along u.
    const AtlasRect s = atlasRect(AtlasCell::StripesRed);
    // Samples along the middle row of the cell, away from its top and bottom edges.
    const int row = int((s.min.y + s.max.y) * 0.5f * atlas->height);
    const int x0 = int(s.min.x * atlas->width);
    std::set<int> reds;
    // The + 1 picks the second of a pixel's four bytes. Dividing by 64 sorts it into four bands,
    // so 200 gives 3 and 40 gives 0, while values within one band count as the same colour.
    for (int x = x0; x < x0 + 40; ++x) reds.insert(atlas->pixels[(size_t(row) * atlas->width + x) * 4 + 1] / 64);
    EXPECT_GE(reds.size(), 2u);
}

} // namespace
