// The exact overlap shortcuts: wherever they decide, the collision library agrees, and they
// decide nearly everywhere but at the touching surface.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeTouch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using engine::ColliderShape;
using engine::Quat;
using engine::TouchShape;
using engine::Vec3;
using engine::VolumesMeet;

namespace {

// The half extents run to the sharp outer faces, and the margin is the rounding inside them: half
// 1 with margin 0.04 leaves a core of half 0.96.
TouchShape box(const Vec3& c, const Vec3& half, double margin = 0.04, const Quat& q = engine::identityQuat()) {
    return TouchShape{ColliderShape::Box, c, q, half, margin};
}
// Stands along its own y axis. halfLength covers the cylinder without the round ends, so the foot
// lies radius + halfLength below the centre; a quarter turn about z lays it along x.
TouchShape capsule(const Vec3& c, double radius, double halfLength, const Quat& q = engine::identityQuat()) {
    return TouchShape{ColliderShape::Capsule, c, q, Vec3(radius, halfLength, 0.0), 0.0};
}
TouchShape sphere(const Vec3& c, double radius) { return TouchShape{ColliderShape::Sphere, c, engine::identityQuat(), Vec3(radius, 0, 0), 0.0}; }

const char* name(VolumesMeet m) {
    return m == VolumesMeet::Apart ? "apart" : m == VolumesMeet::Overlap ? "overlap" : "unsure";
}

} // namespace

TEST(ShapeTouchTest, PlainCasesAreDecidedAndTheTouchingSurfaceIsLeftToTheLibrary) {
    // A capsule (radius 0.3, cylinder 0.5 each way: its foot 0.8 below its centre) over a
    // ground box whose top is at y = 0, and other pairs at known gaps.
    const TouchShape ground = box(Vec3(0, -0.5, 0), Vec3(2, 0.5, 2));
    // The cases below place the band between 1 mm and 1 cm: a gap or depth of 1 mm must come back
    // Unsure, while 1 cm from a flat face or between round shapes must be decided.
    const double band = engine::kTouchBand;
    // Boxes show how the rounding widens the undecided zone. With half extents 1 and margin 0.04,
    // the cores reach 0.96 each, 1.92 together. Centres 1.95 apart overlap by 5 cm outside, yet
    // the cores are 3 cm apart, so the answer is Unsure; at 1.9 the cores meet by 2 cm and it is
    // Overlap.
    struct Case {
        const char* what;
        // The order of the pair must not matter, which the ground case with its shapes swapped
        // checks.
        TouchShape a, b;
        // For the sphere over the long capsule, the nearest axis point is at x = 0.737, 0.501 away
        // against radii of 0.2 + 0.3, so the gap is 1 mm and Unsure is right. Measured from the
        // capsule's centre the distance would be about 0.89, and a wrong Apart would follow.
        VolumesMeet expected;
    } cases[] = {
        {"1 cm above the ground", capsule(Vec3(0, 0.81, 0), 0.3, 0.5), ground, VolumesMeet::Apart},
        {"1 cm into the ground", capsule(Vec3(0, 0.79, 0), 0.3, 0.5), ground, VolumesMeet::Overlap},
        {"resting on it", capsule(Vec3(0, 0.8, 0), 0.3, 0.5), ground, VolumesMeet::Unsure},
        {"the ground first", ground, capsule(Vec3(0, 0.79, 0), 0.3, 0.5), VolumesMeet::Overlap},
        {"lying along its side, touching", capsule(Vec3(2.3, -0.5, 0), 0.3, 0.5, glm::angleAxis(1.5707963, Vec3(1, 0, 0))), ground,
         VolumesMeet::Unsure},
        {"lying, 1 cm from its side", capsule(Vec3(2.32, -0.5, 0), 0.3, 0.5, glm::angleAxis(1.5707963, Vec3(1, 0, 0))), ground,
         VolumesMeet::Apart},
        // Off a corner: clear of the rounded corner, inside the sharp one; the library decides.
        {"at the rounded corner", sphere(Vec3(2.0 + 0.1 / 1.732, 0.1 / 1.732, 2.0 + 0.1 / 1.732), 0.1), ground, VolumesMeet::Unsure},
        {"1 cm off the rounded corner", sphere(Vec3(2.0 + 0.11 / 1.732, 0.11 / 1.732, 2.0 + 0.11 / 1.732), 0.1), ground,
         VolumesMeet::Apart},
        {"spheres 1 cm apart", sphere(Vec3(0, 0, 0), 0.5), sphere(Vec3(1.01, 0, 0), 0.5), VolumesMeet::Apart},
        {"spheres 1 cm in", sphere(Vec3(0, 0, 0), 0.5), sphere(Vec3(0.99, 0, 0), 0.5), VolumesMeet::Overlap},
        {"crossed capsules 1 cm apart", capsule(Vec3(0, 0, 0), 0.2, 1.0),
         capsule(Vec3(0, 0, 0.41), 0.2, 1.0, glm::angleAxis(1.5707963, Vec3(0, 0, 1))), VolumesMeet::Apart},
        {"crossed capsules 1 cm in", capsule(Vec3(0, 0, 0), 0.2, 1.0),
         capsule(Vec3(0, 0, 0.39), 0.2, 1.0, glm::angleAxis(1.5707963, Vec3(0, 0, 1))), VolumesMeet::Overlap},
        {"capsule end on a sphere", capsule(Vec3(0, 1.0, 0), 0.2, 0.5), sphere(Vec3(0, 0, 0), 0.29), VolumesMeet::Apart},
        {"spheres 1 mm apart", sphere(Vec3(0, 0, 0), 0.5), sphere(Vec3(1.001, 0, 0), 0.5), VolumesMeet::Unsure},
        {"1 mm into the ground", capsule(Vec3(0, 0.799, 0), 0.3, 0.5), ground, VolumesMeet::Unsure},
        // Off the middle of a long capsule: its nearest point must be found, not guessed.
        {"a sphere 1 mm over a long capsule", capsule(Vec3(0, 0, 0), 0.2, 2.0, glm::angleAxis(1.5707963, Vec3(0, 0, 1))),
         sphere(Vec3(0.737, 0.501, 0), 0.3), VolumesMeet::Unsure},
        {"a sphere 1 mm over a long box", box(Vec3(0, 0, 0), Vec3(2.0, 0.2, 0.2), 0.04, glm::angleAxis(0.3, Vec3(0, 0, 1))),
         sphere(glm::angleAxis(0.3, Vec3(0, 0, 1)) * Vec3(0.737, 0.501, 0), 0.3), VolumesMeet::Unsure},
        {"boxes far apart", box(Vec3(0, 0, 0), Vec3(1, 1, 1)), box(Vec3(5, 0, 0), Vec3(1, 1, 1)), VolumesMeet::Apart},
        {"boxes 1 mm apart", box(Vec3(0, 0, 0), Vec3(1, 1, 1)), box(Vec3(2.001, 0.3, 0), Vec3(1, 1, 1)), VolumesMeet::Unsure},
        {"boxes 5 cm in, cores apart", box(Vec3(0, 0, 0), Vec3(1, 1, 1)), box(Vec3(1.95, 0.3, 0), Vec3(1, 1, 1)), VolumesMeet::Unsure},
        {"boxes 10 cm in", box(Vec3(0, 0, 0), Vec3(1, 1, 1)), box(Vec3(1.9, 0.3, 0), Vec3(1, 1, 1)), VolumesMeet::Overlap},
        // Crossed edges: only the axis across both edges parts them.
        {"crossed edges 1 cm apart", box(Vec3(0, 0, 0), Vec3(1, 1, 1), 0.04, glm::angleAxis(0.785398163, Vec3(0, 0, 1))),
         box(Vec3(0, 2.0 * 1.414213562 + 0.01, 0), Vec3(1, 1, 1), 0.04, glm::angleAxis(0.785398163, Vec3(1, 0, 0))), VolumesMeet::Apart},
        {"crossed edges 1 mm apart", box(Vec3(0, 0, 0), Vec3(1, 1, 1), 0.04, glm::angleAxis(0.785398163, Vec3(0, 0, 1))),
         box(Vec3(0, 2.0 * 1.414213562 + 0.001, 0), Vec3(1, 1, 1), 0.04, glm::angleAxis(0.785398163, Vec3(1, 0, 0))), VolumesMeet::Unsure},
        {"thin boxes meeting, rounding too small to count", box(Vec3(0, 0, 0), Vec3(1, 0.001, 1), 0.0005),
         box(Vec3(0.5, 0, 0), Vec3(1, 0.001, 1), 0.0005), VolumesMeet::Unsure},
    };
    for (const Case& c : cases) {
        const VolumesMeet got = engine::quickTouch(c.a, c.b, band);
        EXPECT_EQ(got, c.expected) << c.what << ": " << name(got);
        // Unsure makes no claim to compare, since the library may fall either way at the surface.
        // A decided case must match it, so Apart expects false and Overlap true.
        if (got != VolumesMeet::Unsure) {
            EXPECT_EQ(engine::PhysicsWorld::libraryTouch(c.a, c.b), got == VolumesMeet::Overlap) << c.what;
        }
    }
}

TEST(ShapeTouchTest, WhereverTheShortcutDecidesTheLibraryAgrees) {
    // The fixed seed repeats the same cases on each run of one build. Another standard library may
    // turn the same random bits into other doubles, so a case number from a failure belongs to the
    // toolchain that gave it.
    std::mt19937 rng(20270102);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto range = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    auto turn = [&] {
        // The tiny offset keeps a draw of exactly zero on all three axes from being normalized by
        // a zero length.
        const Vec3 axis = glm::normalize(Vec3(range(-1, 1), range(-1, 1), range(-1, 1)) + Vec3(1e-9));
        return glm::angleAxis(range(0.0, 6.2831853), axis);
    };
    auto round = [&](int kind) {
        if (kind == 0) return sphere(Vec3(range(-1.5, 1.5), range(-1.5, 1.5), range(-1.5, 1.5)), range(0.05, 0.8));
        // The half length may come out at or near 0, where a capsule is all but a sphere.
        return capsule(Vec3(range(-1.5, 1.5), range(-1.5, 1.5), range(-1.5, 1.5)), range(0.05, 0.6), range(0.0, 1.0), turn());
    };
    int decided = 0, apart = 0, overlap = 0, total = 0;
    for (int i = 0; i < 6000; ++i) {
        TouchShape a, b;
        auto anyBox = [&](const Vec3& at) {
            const Vec3 half(range(0.02, 1.0), range(0.02, 1.0), range(0.02, 1.0));
            const double smallest = std::min({half.x, half.y, half.z});
            // The margin is at most half the thinnest half extent, so a core is always left: 0.02
            // gives a margin of 0.01, and from 0.08 up the full 0.04 applies. About half of these
            // boxes stay unturned, which keeps parallel faces among the cases.
            return box(at + Vec3(range(-0.2, 0.2), range(-0.2, 0.2), range(-0.2, 0.2)), half, std::min(0.04, smallest * 0.5),
                       unit(rng) < 0.5 ? turn() : engine::identityQuat());
        };
        // Of every five cases, one is box against box, two are box against a round shape and two
        // are round against round: 1200, 2400 and 2400 of the 6000.
        switch (i % 5) {
        case 4:
            // Far from the origin on purpose of precision: near 90210 neighbouring floats are
            // about 8 mm apart, so positions cut to float before being subtracted would lose gaps
            // that matter here.
            a = anyBox(Vec3(37.0, -3.0, -90210.0));
            b = anyBox(Vec3(37.0 + range(-1.5, 1.5), -3.0 + range(-1.5, 1.5), -90210.0 + range(-1.5, 1.5)));
            break;
        case 0:
        case 1: {
            const Vec3 half(range(0.02, 1.0), range(0.02, 1.0), range(0.02, 1.0));
            const double smallest = std::min({half.x, half.y, half.z});
            a = box(Vec3(range(-0.2, 0.2), range(-0.2, 0.2), range(-0.2, 0.2)) + Vec3(37.0, -3.0, -90210.0), half,
                    std::min(0.04, smallest * 0.5), i % 8 < 4 ? turn() : engine::identityQuat());
            b = round(i % 2);
            // round places its shape near the origin, so it has to be moved by the same offset as
            // the box or the two would never come near each other.
            b.center += Vec3(37.0, -3.0, -90210.0);
            break;
        }
        default:
            a = round(i % 2);
            // Together with i % 2 above, this walks through all four pairings as i % 4 goes from 0
            // to 3: two spheres, capsule and sphere, sphere and capsule, two capsules.
            b = round((i / 2) % 2);
        }
        ++total;
        const VolumesMeet got = engine::quickTouch(a, b, engine::kTouchBand);
        if (got == VolumesMeet::Unsure) continue;
        ++decided;
        (got == VolumesMeet::Apart ? apart : overlap) += 1;
        ASSERT_EQ(engine::PhysicsWorld::libraryTouch(a, b), got == VolumesMeet::Overlap) << "case " << i << ": " << name(got);
    }
    // A shortcut that always said Unsure would pass the loop above, so more than 5400 of the 6000
    // cases must be decided. Each answer must also come up more than 600 times, which rules out
    // agreement won on one kind alone.
    EXPECT_GT(decided, total * 90 / 100);
    EXPECT_GT(apart, total / 10);
    EXPECT_GT(overlap, total / 10);
}
