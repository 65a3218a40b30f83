// Every stretch the run lays can follow every other and be passed from every lane, at the
// starting speed and at every speed the run reaches within three hours: the solver finds the
// swipes with the hero's own timing, and the real hero, fed those swipes, lives.
#include "RunSceneFixture.h"
#include "StretchGeometry.h"

#include "game/run/PassSolver.h"

#include <cmath>
#include <sstream>

namespace {

using engine::Vec3;
using game::PassMove;
using game::PassSolver;
using game::SolidBox;
using game::SwipeDirection;
using runtest::RunScene;

// Three hours of running.
constexpr double kThreeHours = 3.0 * 3600.0;

class PassSolverTest : public RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        load();
    }

    // The figures of the real hero in the loaded scene.
    game::HeroTiming timing() {
        game::Controller* c = hero();
        const Vec3 ray = c->raycast->position() - heroPos();
        return game::HeroTiming::of(*c, mover()->radius(), mover()->height(), game::Controller::kRollCapsuleHeight,
                                    std::max(mover()->radius(), ray.z + game::Controller::kObstacleRayLength));
    }

    // The solid boxes of a copy of `t`, laid with its origin at z.
    std::vector<SolidBox> boxesOf(const engine::Template& t, double z, const std::string& label) {
        engine::GameObject* s = eng.instantiate(t, Vec3(0.0, 0.0, 20000.0 + 300.0 * copies_++), engine::identityQuat());
        std::vector<SolidBox> out;
        for (const stretchtest::Box& b : stretchtest::blocksOf(s))
            out.push_back({label + "/" + b.name, b.min + Vec3(0.0, 0.0, z), b.max + Vec3(0.0, 0.0, z)});
        eng.destroy(s);
        return out;
    }

    // The speeds of a run: the start, and every step reached within three hours on foot.
    std::vector<float> runSpeeds() {
        const float top = game::Controller::speedAfter(kThreeHours, hero()->speedAddDistance);
        std::vector<float> out;
        for (float s = game::Controller::kStartSpeed; s <= top + 1e-3f; s += game::Controller::kSpeedStep) out.push_back(s);
        return out;
    }

    int copies_ = 0;
};

TEST_F(PassSolverTest, TopSpeedWithinThreeHoursFollowsTheDoublingSteps) {
    const float first = hero()->speedAddDistance;
    // Each step comes when the distance passes twice the last threshold; distance grows by
    // speed / 6 a second, so step k (from speed 10 + 1.2 (k - 1)) takes 2.5 * 2^(k-1) * 6 / speed.
    double t = 0.0, threshold = first;
    float speed = game::Controller::kStartSpeed;
    double dist = 0.0;
    while (speed < game::Controller::kTopSpeed) {
        const double need = (threshold - dist) / game::Controller::distanceRate(speed, 1);
        if (t + need > kThreeHours) break;
        t += need;
        dist = threshold;
        threshold *= 2.0;
        speed += game::Controller::kSpeedStep;
    }
    EXPECT_NEAR(game::Controller::speedAfter(kThreeHours, first), speed, 1e-3);
    EXPECT_NEAR(game::Controller::speedAfter(15.0 * 60.0, first), 23.2f, 1e-3);
    EXPECT_FLOAT_EQ(game::Controller::speedAfter(0.0, first), game::Controller::kStartSpeed);
    // Far past any sensible run the ceiling holds.
    EXPECT_LE(game::Controller::speedAfter(1e9, 1e-6f, 1.0), game::Controller::kTopSpeed);
}

// The solver against small layouts whose answer is known, each through the real hero too.
TEST_F(PassSolverTest, FindsTheOnlyMoveAndRefusesTheImpossible) {
    const PassSolver solver(timing());
    struct Case {
        const char* what;
        std::vector<SolidBox> boxes;
        int lane;
        bool passable;
        SwipeDirection needs; // the move the way must contain (Null: none needed or none exists)
    };
    const double w = timing().laneWidth;
    const std::vector<Case> cases = {
        {"open street", {}, 1, true, SwipeDirection::Null},
        {"low wall over all lanes", {{"low", Vec3(-5, 0, 30), Vec3(5, 1.2, 31)}}, 0, true, SwipeDirection::Jump},
        {"hanging beam over all lanes", {{"beam", Vec3(-5, 1.5, 30), Vec3(5, 9, 31)}}, 2, true, SwipeDirection::Duck},
        {"tall block in the middle", {{"tall", Vec3(-0.5 * w, 0, 30), Vec3(0.5 * w, 9, 32)}}, 1, true, SwipeDirection::Null},
        {"tall block in the middle, left lane", {{"tall", Vec3(-0.5 * w, 0, 30), Vec3(0.5 * w, 9, 32)}}, 0, true, SwipeDirection::Null},
        {"tall wall over all lanes", {{"wall", Vec3(-5, 0, 30), Vec3(5, 9, 31)}}, 1, false, SwipeDirection::Null},
        // Tall blocks in the left and middle lanes from the start: only the right lane is open.
        {"two lanes shut", {{"shut", Vec3(-5, 0, 40), Vec3(0.5 * w, 9, 42)}}, 0, true, SwipeDirection::Right},
        // A low wall right after a beam, too close to stand up and jump in between.
        {"beam then wall, no room", {{"beam", Vec3(-5, 1.5, 30), Vec3(5, 9, 31)}, {"low", Vec3(-5, 0, 31.5), Vec3(5, 1.2, 32)}}, 1, false, SwipeDirection::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lanes 0 and 1 are shut for "two lanes shut" only where the box reaches; the middle
        // case checks the hero must move out.
        const game::PassResult r = solver.solve(c.boxes, c.lane, game::Controller::kStartSpeed, 0.0, 60.0);
        EXPECT_EQ(r.passed, c.passable);
        if (!r.passed) {
            EXPECT_FALSE(r.blockedBy.empty());
            continue;
        }
        bool has = c.needs == SwipeDirection::Null;
        for (const PassMove& m : r.moves) has = has || m.direction == c.needs;
        EXPECT_TRUE(has);
        EXPECT_EQ(solver.replay(c.boxes, r.moves, c.lane, game::Controller::kStartSpeed, 0.0, 60.0), -1);
        // Without its moves the hero runs into something, unless the street needs none.
        if (!c.boxes.empty() && c.needs != SwipeDirection::Null) {
            EXPECT_GE(solver.replay(c.boxes, {}, c.lane, game::Controller::kStartSpeed, 0.0, 60.0), 0);
        }
    }
}

// The solver's hero moves as the real one does: the same swipes, through the real recognition
// on an open street, give the same lanes, heights and rolls frame by frame.
TEST_F(PassSolverTest, ModelFollowsTheRealHeroFrameByFrame) {
    load(true);
    game::Controller* c = hero();
    c->speedAddDistance = 1e9f; // hold the speed
    frames(20);
    ASSERT_TRUE(mover()->isGrounded());
    const float speed = game::Controller::speed;
    // A change of lane, a jump with a fast drop, a roll, two changes back in a row, a jump out of
    // a roll, and a change of lane in the air.
    const std::vector<PassMove> moves = {
        {3, SwipeDirection::Right}, {30, SwipeDirection::Jump}, {45, SwipeDirection::Duck}, {90, SwipeDirection::Duck},
        {150, SwipeDirection::Left}, {153, SwipeDirection::Left}, {210, SwipeDirection::Duck}, {222, SwipeDirection::Jump},
        {231, SwipeDirection::Right}};
    const int n = 300;
    const PassSolver solver(timing());
    const std::vector<game::HeroSample> model = solver.trace(moves, 1, speed, n);
    const engine::Vec2 mid(eng.input().screenWidth() / 2.0, eng.input().screenHeight() / 2.0);
    auto drag = [](SwipeDirection d) {
        switch (d) {
        case SwipeDirection::Left: return engine::Vec2(-150, 0);
        case SwipeDirection::Right: return engine::Vec2(150, 0);
        case SwipeDirection::Jump: return engine::Vec2(0, 150);
        default: return engine::Vec2(0, -150);
        }
    };
    const Vec3 start = heroPos();
    double worstX = 0.0, worstY = 0.0;
    int rollMismatch = 0, dispatched = 0;
    for (int f = 0; f < n; ++f) {
        frame([&](engine::Input& in) {
            for (const PassMove& m : moves) {
                if (m.frame == f + 1) in.pointerDown(mid);
                if (m.frame == f) in.pointerMove(mid + drag(m.direction));
                if (m.frame == f - 1) in.pointerUp(mid + drag(m.direction));
            }
        });
        if (c->direction != SwipeDirection::Null) ++dispatched;
        const Vec3 p = heroPos() - start;
        worstX = std::max(worstX, std::abs(p.x - model[f].x));
        worstY = std::max(worstY, std::abs(p.y - model[f].y));
        if ((mover()->height() < 2.0) != model[f].rolling) ++rollMismatch;
        EXPECT_NEAR(p.z, model[f].z, 0.05) << "frame " << f;
    }
    EXPECT_EQ(dispatched, static_cast<int>(moves.size()));
    EXPECT_LT(worstX, 0.05);
    EXPECT_LT(worstY, 0.15);
    EXPECT_EQ(rollMismatch, 0);
    // The moves did something: the hero left the ground, rolled and changed lanes.
    double high = 0.0, right = 0.0;
    int rolled = 0;
    for (const auto& s : model) {
        high = std::max(high, s.y);
        right = std::max(right, s.x);
        rolled += s.rolling;
    }
    EXPECT_GT(high, 5.0);
    EXPECT_GT(right, 0.9 * timing().laneWidth);
    EXPECT_GT(rolled, 40);
}

// A roll ends after its fixed length: a beam too long to roll under is refused, one just short
// enough is passed (both sides of the bound).
TEST_F(PassSolverTest, RollLengthBoundsTheLongestBeam) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    // Under the small capsule for kRollSeconds, minus the frames to reach it and the reach ahead.
    const double covered = 2.0 * speed * game::Controller::kRollSeconds;
    auto beam = [&](double len) { return std::vector<SolidBox>{{"beam", Vec3(-5, 1.5, 20), Vec3(5, 9, 20 + len)}}; };
    EXPECT_TRUE(solver.solve(beam(covered - 2.5), 1, speed, 0.0, 60.0).passed);
    EXPECT_FALSE(solver.solve(beam(covered + 0.5), 1, speed, 0.0, 60.0).passed);
}

// Every ordered pair of stretches, every entry lane, every speed of the first three hours.
TEST_F(PassSolverTest, EveryPairOfStretchesIsPassableAtEverySpeed) {
    const PassSolver solver(timing());
    const auto& prefs = generation()->obstraclePrefs;
    const double len = generation()->obstracleLength;
    ASSERT_GE(prefs.size(), 2u);
    std::vector<std::vector<SolidBox>> first, second;
    for (size_t i = 0; i < prefs.size(); ++i) {
        first.push_back(boxesOf(prefs[i], 0.0, "stretch " + std::to_string(i)));
        second.push_back(boxesOf(prefs[i], len, "stretch " + std::to_string(i)));
    }
    const std::vector<float> speeds = runSpeeds();
    ASSERT_GE(speeds.size(), 2u);
    int checked = 0, failed = 0;
    constexpr int kMostFailures = 4;
    std::ostringstream failures;
    for (size_t a = 0; a < prefs.size(); ++a)
        for (size_t b = 0; b < prefs.size(); ++b) {
            std::vector<SolidBox> boxes = first[a];
            boxes.insert(boxes.end(), second[b].begin(), second[b].end());
            for (int lane = 0; lane < 3; ++lane)
                for (float speed : speeds) {
                    // A failed search tries everything: name the first few and stop.
                    if (failed >= kMostFailures) break;
                    const game::PassResult r = solver.solve(boxes, lane, speed, -5.0, 2.0 * len + 2.0);
                    ++checked;
                    if (!r.passed) {
                        ++failed;
                        failures << "stretch " << a << " then " << b << ", lane " << lane << ", speed " << speed
                                 << ": stopped at z " << r.farthest << " by " << r.blockedBy << "\n";
                    }
                    else if (solver.replay(boxes, r.moves, lane, speed, -5.0, 2.0 * len + 2.0) != -1)
                        failures << "stretch " << a << " then " << b << ": the found way does not replay\n";
                }
        }
    EXPECT_EQ(failures.str(), "");
    EXPECT_EQ(checked, static_cast<int>(prefs.size() * prefs.size() * 3 * speeds.size()));
}

} // namespace
