// Every stretch the run lays can follow every other and be passed from every lane, at the
// starting speed and at every speed the run reaches within three hours (10 to 28.0, the top
// reached at about 161 minutes): the solver finds the swipes with the hero's own timing and
// its frontal ray as the clips carry it, and the real hero, fed those swipes, lives.
//
// What is covered, for every ordered pair: entering on foot in each lane (before the run's
// first jump, and after it, once the jump's landing grace is spent); in the middle of a
// jump begun 6 to 36 frames before; with the boots on (fresh, with one jump spent, or running
// out every 30 units along the pair); and falling from the end of a carpet flight at points
// every 5 units along the first stretch, with either of the two velocities a flight ends
// with (a way out of a flight must land within the pair). Not covered: a flight ending with
// a jump or a fast drop under way.
#include "RunSceneFixture.h"
#include "StretchGeometry.h"

#include "game/run/ObRandom.h"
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
        return game::HeroTiming::of(*hero(), mover()->radius(), mover()->height(), game::Controller::kRollCapsuleHeight);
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
    // The top speed of three hours: 28.0, reached at about 161 minutes.
    EXPECT_NEAR(speed, 28.0f, 1e-3);
    EXPECT_GT(t, 160.0 * 60.0);
    EXPECT_LT(t, 162.0 * 60.0);
    EXPECT_NEAR(game::Controller::speedAfter(160.0 * 60.0, first), 26.8f, 1e-3);
    EXPECT_NEAR(game::Controller::speedAfter(162.0 * 60.0, first), 28.0f, 1e-3);
    EXPECT_NEAR(game::Controller::speedAfter(15.0 * 60.0, first), 23.2f, 1e-3);
    EXPECT_FLOAT_EQ(game::Controller::speedAfter(0.0, first), game::Controller::kStartSpeed);
    // Far past any sensible run the ceiling holds.
    EXPECT_LE(game::Controller::speedAfter(1e9, 1e-6f, 1.0), game::Controller::kTopSpeed);
}

// The solver against small layouts whose answer is known.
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
        // Hung as low as the street's carpets: the hips must be down before the ray gets there.
        {"carpet hung at 1.2", {{"carpet", Vec3(-5, 1.2, 30), Vec3(5, 4.25, 31)}}, 1, true, SwipeDirection::Duck},
        {"tall block in the middle", {{"tall", Vec3(-0.5 * w, 0, 30), Vec3(0.5 * w, 9, 32)}}, 1, true, SwipeDirection::Null},
        {"tall block in the middle, left lane", {{"tall", Vec3(-0.5 * w, 0, 30), Vec3(0.5 * w, 9, 32)}}, 0, true, SwipeDirection::Null},
        {"tall wall over all lanes", {{"wall", Vec3(-5, 0, 30), Vec3(5, 9, 31)}}, 1, false, SwipeDirection::Null},
        // Tall blocks in the left and middle lanes from the start: only the right lane is open.
        {"two lanes shut", {{"shut", Vec3(-5, 0, 40), Vec3(0.5 * w, 9, 42)}}, 0, true, SwipeDirection::Right},
        // A low wall right after a beam, too close to stand up and jump in between.
        {"beam then wall, no room", {{"beam", Vec3(-5, 1.5, 30), Vec3(5, 9, 31)}, {"low", Vec3(-5, 0, 31.5), Vec3(5, 1.2, 32)}}, 1, false, SwipeDirection::Null},
        // A beam only the ray's height meets: the rolling capsule (1 high) would pass under.
        {"beam between the rolled capsule and the ray", {{"slot", Vec3(-5, 1.05, 30), Vec3(5, 1.4, 60)}}, 1, false, SwipeDirection::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::PassEntry entry = game::PassEntry::running(c.lane, 0.0);
        const game::PassResult r = solver.solve(c.boxes, entry, game::Controller::kStartSpeed, 70.0);
        EXPECT_EQ(r.passed, c.passable);
        if (!r.passed) {
            EXPECT_FALSE(r.blockedBy.empty());
            continue;
        }
        bool has = c.needs == SwipeDirection::Null;
        for (const PassMove& m : r.moves) has = has || m.direction == c.needs;
        EXPECT_TRUE(has);
        EXPECT_EQ(solver.replay(c.boxes, r.moves, entry, game::Controller::kStartSpeed, 70.0), -1);
        // Without its moves the hero runs into something, unless the street needs none.
        if (!c.boxes.empty() && c.needs != SwipeDirection::Null) {
            EXPECT_GE(solver.replay(c.boxes, {}, entry, game::Controller::kStartSpeed, 70.0), 0);
        }
    }
}

// What kills is the frontal ray from the hips: a roll begun a frame too late passes the
// capsule under a low carpet but not the ray, still high in the roll's first frames; a change
// of lane under it lifts the hips back into it; the boots' second jump clears what one cannot.
TEST_F(PassSolverTest, RayFollowsTheHipsThroughTheClips) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    const double step = 2.0 * speed * t.frame;
    const std::vector<SolidBox> carpet = {{"carpet", Vec3(-5, 1.2, 30), Vec3(5, 4.25, 31)}};
    const game::PassEntry entry = game::PassEntry::running(1, 0.0);
    // The frame at whose end the hero's front (feet + radius) would first overlap the carpet.
    const int reach = static_cast<int>(std::ceil((30.0 - t.radius) / step)) - 1;
    std::string what;
    // Rolled early enough: the hips are down. Rolled the frame before the carpet: the capsule
    // is small at once, but the ray is still on its way down and meets it.
    EXPECT_EQ(solver.replay(carpet, {{reach - 6, SwipeDirection::Duck}}, entry, speed, 40.0), -1);
    const int late = solver.replay(carpet, {{reach - 1, SwipeDirection::Duck}}, entry, speed, 40.0, &what);
    EXPECT_GE(late, 0);
    EXPECT_NE(what.find("frontal ray"), std::string::npos) << what;
    // The capsule alone would have let that late roll through: the ray is what stopped it.
    game::HeroTiming capsuleOnly = t;
    for (game::RayCurve& c : capsuleOnly.clips)
        for (Vec3& o : c.offsets) o.y = 0.5;
    for (game::RayCurve& c : capsuleOnly.clips) c.lo.y = c.hi.y = 0.5;
    EXPECT_EQ(PassSolver(capsuleOnly).replay(carpet, {{reach - 1, SwipeDirection::Duck}}, entry, speed, 40.0), -1);

    // A change of lane under a long low beam: the turn clip stands the hips up.
    const std::vector<SolidBox> beam = {{"beam", Vec3(-5, 1.2, 30), Vec3(5, 4.25, 36)}};
    EXPECT_EQ(solver.replay(beam, {{reach - 6, SwipeDirection::Duck}}, entry, speed, 40.0), -1);
    EXPECT_GE(solver.replay(beam, {{reach - 6, SwipeDirection::Duck}, {reach + 3, SwipeDirection::Left}}, entry, speed,
                            40.0, &what),
              0);
    EXPECT_NE(what.find("frontal ray"), std::string::npos) << what;

    // A wall too high for one jump (it peaks near 7.1) but not for two.
    const std::vector<SolidBox> high = {{"high", Vec3(-5, 0, 30), Vec3(5, 8.5, 31)}};
    EXPECT_FALSE(solver.solve(high, entry, speed, 40.0).passed);
    const game::PassResult boots = solver.solve(high, game::PassEntry::running(1, 0.0, true), speed, 40.0);
    ASSERT_TRUE(boots.passed);
    int jumps = 0;
    for (const PassMove& m : boots.moves) jumps += m.direction == SwipeDirection::Jump;
    EXPECT_EQ(jumps, 2);
    // A boots jump already used since the last landing leaves one.
    EXPECT_FALSE(solver.solve(high, game::PassEntry::running(1, 0.0, true, 1), speed, 40.0).passed);
}

// Plays swipes on the real hero through the real recognition: a press the frame before a
// move, the drag in its frame, the release after. With a lead frame, frame -1 runs first (for
// a move at frame 0). `each` runs after every frame from 0 on.
class RealHeroDriver {
public:
    explicit RealHeroDriver(engine::Engine& eng) : eng_(eng) {}
    template <typename Frame, typename Each>
    void play(const std::vector<PassMove>& moves, int frames, bool lead, Frame frame, Each each) {
        const engine::Vec2 mid(eng_.input().screenWidth() / 2.0, eng_.input().screenHeight() / 2.0);
        auto drag = [](SwipeDirection d) {
            switch (d) {
            case SwipeDirection::Left: return engine::Vec2(-150, 0);
            case SwipeDirection::Right: return engine::Vec2(150, 0);
            case SwipeDirection::Jump: return engine::Vec2(0, 150);
            default: return engine::Vec2(0, -150);
            }
        };
        for (int f = lead ? -1 : 0; f < frames; ++f) {
            frame([&](engine::Input& in) {
                for (const PassMove& m : moves) {
                    if (m.frame == f + 1) in.pointerDown(mid);
                    if (m.frame == f) in.pointerMove(mid + drag(m.direction));
                    if (m.frame == f - 1) in.pointerUp(mid + drag(m.direction));
                }
            });
            if (f >= 0 && !each(f)) return;
        }
    }

private:
    engine::Engine& eng_;
};

// Compares the real hero with the model frame by frame: lanes, heights, rolls, and the ray
// point the clips carry (the table read from the clips against the real rig).
struct FollowCheck {
    double worstX = 0.0, worstY = 0.0, worstZ = 0.0, worstRay = 0.0;
    int rollMismatch = 0, rayFrames = 0, outOfStride = 0;
    void add(const Vec3& p, const Vec3& ray, bool rolled, const game::HeroSample& m, const game::HeroTiming& t) {
        worstX = std::max(worstX, std::abs(p.x - m.x));
        worstY = std::max(worstY, std::abs(p.y - m.y));
        worstZ = std::max(worstZ, std::abs(p.z - m.z));
        if (rolled != m.rolling) ++rollMismatch;
        // The stride's phase is not followed: within its band is right.
        double err = 1e9;
        for (int v = 0; v < 2; ++v) {
            if (m.clip[v] == game::HeroClipId::Run) {
                const game::RayCurve& c = t.clips[0];
                const bool in = ray.y >= c.lo.y - 1e-3 && ray.y <= c.hi.y + 1e-3 && std::abs(ray.z - c.lo.z) < 0.05;
                err = std::min(err, in ? 0.0 : 1.0);
            } else {
                err = std::min(err, glm::length(ray - m.ray[v]));
            }
        }
        if (m.clip[0] != game::HeroClipId::Run) ++outOfStride;
        worstRay = std::max(worstRay, err);
        ++rayFrames;
    }
};

// The solver's hero moves as the real one does: the same swipes, through the real recognition
// on an open street, give the same lanes, heights, rolls and ray point frame by frame.
TEST_F(PassSolverTest, ModelFollowsTheRealHeroFrameByFrame) {
    struct Run {
        const char* what;
        bool boots;
        std::vector<PassMove> moves;
        int bootsFrames = -1;
    };
    const std::vector<Run> runs = {
        // A change of lane, a jump with a fast drop, a roll, two changes back in a row, a jump
        // out of a roll, and a change of lane in the air; a roll with a turn in it.
        {"on foot", false,
         {{3, SwipeDirection::Right}, {30, SwipeDirection::Jump}, {45, SwipeDirection::Duck}, {90, SwipeDirection::Duck},
          {150, SwipeDirection::Left}, {153, SwipeDirection::Left}, {210, SwipeDirection::Duck}, {222, SwipeDirection::Jump},
          {231, SwipeDirection::Right}, {270, SwipeDirection::Duck}, {282, SwipeDirection::Left}}},
        // Boots: two jumps in the air, a landing, a lone jump (the second of two), a third refused.
        {"with boots", true,
         {{3, SwipeDirection::Jump}, {24, SwipeDirection::Jump}, {39, SwipeDirection::Left}, {120, SwipeDirection::Jump},
          {150, SwipeDirection::Jump}, {200, SwipeDirection::Jump}, {216, SwipeDirection::Jump}, {231, SwipeDirection::Duck}}},
        // Boots that run out between the two jumps: the second is refused in the air.
        {"boots running out", true, {{3, SwipeDirection::Jump}, {24, SwipeDirection::Jump}, {90, SwipeDirection::Jump},
                                     {105, SwipeDirection::Jump}, {150, SwipeDirection::Right}}, 20},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        load(true);
        game::Controller* c = hero();
        c->speedAddDistance = 1e9f; // hold the speed
        frames(20);
        ASSERT_TRUE(mover()->isGrounded());
        if (run.boots) {
            game::Controller::doubleJump = true;
            // Run out at the end of the given frame's boots timer (half a frame of slack).
            game::Controller::doubleJumpTime =
                run.bootsFrames > 0 ? static_cast<float>((run.bootsFrames - 0.5) * kFrame) : 1000.0f;
        }
        const float speed = game::Controller::speed;
        const int n = 300;
        const game::HeroTiming t = timing();
        const PassSolver solver(t);
        game::PassEntry entry = game::PassEntry::running(1, 0.0, run.boots);
        entry.bootsFrames = run.bootsFrames;
        const std::vector<game::HeroSample> model = solver.trace(run.moves, entry, speed, n);
        const Vec3 start = heroPos();
        FollowCheck check;
        int dispatched = 0;
        RealHeroDriver(eng).play(run.moves, n, false, [&](auto feed) { frame(feed); }, [&](int f) {
            if (c->direction != SwipeDirection::Null) ++dispatched;
            check.add(heroPos() - start, c->raycast->position() - heroPos(), mover()->height() < 2.0, model[f], t);
            return true;
        });
        EXPECT_EQ(dispatched, static_cast<int>(run.moves.size()));
        EXPECT_LT(check.worstX, 0.05);
        EXPECT_LT(check.worstY, 0.15);
        EXPECT_LT(check.worstZ, 0.05);
        EXPECT_EQ(check.rollMismatch, 0);
        EXPECT_LT(check.worstRay, 0.05);
        // The moves took the hips out of the stride for a good part of the run.
        EXPECT_GT(check.outOfStride, 100);
        // The moves did something: the hero left the ground, rolled and changed lanes.
        double high = 0.0, side = 0.0;
        int rolled = 0;
        for (const auto& s : model) {
            high = std::max(high, s.y);
            side = std::max(side, std::abs(s.x));
            rolled += s.rolling;
        }
        // Two jumps in a row reach higher than one.
        EXPECT_GT(high, run.boots && run.bootsFrames < 0 ? 9.0 : 5.0);
        if (run.bootsFrames > 0) {
            EXPECT_LT(high, 8.0);
            EXPECT_FALSE(game::Controller::doubleJump);
        }
        EXPECT_GT(side, 0.9 * t.laneWidth);
        if (!run.boots) {
            EXPECT_GT(rolled, 60);
        }
    }
}

// The end of a carpet flight on the real hero: it leaves the ceiling with one of the two
// velocities the solver enters with, and from there falls, drops and turns as the model does.
TEST_F(PassSolverTest, ModelFollowsTheRealHeroOutOfAFlight) {
    load(true);
    game::Controller* c = hero();
    c->speedAddDistance = 1e9f;
    frames(20);
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    game::Controller::flyTime = 0.0f; // a flight of 3.1 s
    game::Controller::iFly = true;
    ASSERT_TRUE(until([] { return !game::Controller::iFly; }, 5.0));
    const float speed = game::Controller::speed;
    const Vec3 start = heroPos();
    EXPECT_NEAR(start.y, game::Controller::kFlightCeiling, 1e-4);
    const double vy = c->moveDirection.y;
    const std::vector<double> ends = solver.flightEndVelocities();
    EXPECT_TRUE(std::abs(vy - ends[0]) < 0.01 || std::abs(vy - ends[1]) < 0.01) << vy;
    // Runs of both kinds: a fast drop and a turn in the fall, and a plain fall to a jump.
    struct Run {
        const char* what;
        std::vector<PassMove> moves;
    };
    const std::vector<Run> runs = {
        {"drop and turn", {{6, SwipeDirection::Left}, {30, SwipeDirection::Duck}, {75, SwipeDirection::Duck}}},
        {"fall and jump", {{12, SwipeDirection::Right}, {72, SwipeDirection::Jump}}},
    };
    // The first run from this flight; the second after another one.
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].what);
        if (i > 0) {
            game::Controller::iFly = true;
            ASSERT_TRUE(until([] { return !game::Controller::iFly; }, 5.0));
        }
        const Vec3 from = heroPos();
        const int lane = static_cast<int>(std::lround(from.x / t.laneWidth)) + 1;
        const double v = c->moveDirection.y;
        const int n = 120;
        const std::vector<game::HeroSample> model =
            solver.trace(runs[i].moves, game::PassEntry::afterFlight(lane, 0.0, from.y, v), speed, n);
        FollowCheck check;
        bool landed = false;
        RealHeroDriver(eng).play(runs[i].moves, n, false, [&](auto feed) { frame(feed); }, [&](int f) {
            const Vec3 p = heroPos() - from;
            check.add(Vec3(p.x + from.x, p.y + from.y, p.z), c->raycast->position() - heroPos(), mover()->height() < 2.0,
                      model[f], t);
            landed = landed || mover()->isGrounded();
            return true;
        });
        EXPECT_TRUE(landed);
        EXPECT_LT(check.worstX, 0.05);
        EXPECT_LT(check.worstY, 0.2);
        EXPECT_LT(check.worstZ, 0.05);
        EXPECT_LT(check.worstRay, 0.05);
        EXPECT_EQ(c->gravity, 130.0f); // back to normal after the landing
    }
}

// A way out of a flight counts only once the hero is down: a street shorter than the fall is
// refused, one long enough is passed, and a fast drop shortens the fall.
TEST_F(PassSolverTest, AWayOutOfAFlightMustLand) {
    const PassSolver solver(timing());
    const double speed = game::Controller::kStartSpeed;
    const double vy = solver.flightEndVelocities()[0];
    const game::PassEntry entry = game::PassEntry::afterFlight(1, 0.0, game::Controller::kFlightCeiling, vy);
    // Rising at vy, then falling 30 and more at the fall gravity, in units run at this speed.
    const double g = solver.timing().fallGravity;
    const double fall = (vy + std::sqrt(vy * vy + 2.0 * g * game::Controller::kFlightCeiling)) / g;
    const double run = 2.0 * speed * fall;
    std::string what;
    EXPECT_GE(solver.replay({}, {}, entry, speed, run - 1.0, &what), 0);
    EXPECT_NE(what.find("still falling"), std::string::npos) << what;
    EXPECT_EQ(solver.replay({}, {}, entry, speed, run + 1.0), -1);
    // Too short to fall into, but not to drop into.
    const game::PassResult r = solver.solve({}, entry, speed, run - 1.0);
    ASSERT_TRUE(r.passed) << r.blockedBy;
    bool dropped = false;
    for (const PassMove& m : r.moves) dropped = dropped || m.direction == SwipeDirection::Duck;
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(solver.solve({}, entry, speed, 2.0 * speed * 0.3).passed);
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
    const game::PassEntry entry = game::PassEntry::running(1, 0.0);
    EXPECT_TRUE(solver.solve(beam(covered - 3.0), entry, speed, 60.0).passed);
    EXPECT_FALSE(solver.solve(beam(covered + 0.5), entry, speed, 60.0).passed);
}

// Where the search enters a pair of stretches: running in every lane, in the middle of a jump
// begun before it, with the boots on (fresh, or one jump spent, or running out part way), and
// falling from the end of a carpet flight at points all along the first stretch.
struct EntryKind {
    std::string what;
    game::PassEntry entry;
};

std::vector<EntryKind> pairEntries(const PassSolver& solver, double len, double speed) {
    // Flight ends every few units along the first stretch; jumps begun every few frames of
    // their air time before it.
    constexpr double kFlightEndStep = 5.0;
    constexpr double kBootsEndStep = 30.0;
    constexpr int kJumpPhases[] = {6, 12, 18, 24, 30, 36};
    std::vector<EntryKind> out;
    for (int lane = 0; lane < 3; ++lane) {
        out.push_back({"on foot", game::PassEntry::running(lane, -5.0)});
        game::PassEntry later = game::PassEntry::running(lane, -5.0);
        later.graceSpent = true;
        out.push_back({"on foot, a jump made before", later});
    }
    for (int lane = 0; lane < 3; ++lane)
        for (int before : kJumpPhases)
            out.push_back({"mid-jump, jumped " + std::to_string(before) + " frames before",
                           game::PassEntry::midJump(lane, -5.0, before, speed, solver.timing().frame)});
    for (int lane = 0; lane < 3; ++lane)
        for (int used = 0; used < 2; ++used)
            out.push_back({used ? "with boots, one jump spent" : "with boots", game::PassEntry::running(lane, -5.0, true, used)});
    // The boots running out at points along the pair.
    const double step = 2.0 * speed * solver.timing().frame;
    for (double z = 5.0; z < 2.0 * len; z += kBootsEndStep)
        for (int lane = 0; lane < 3; ++lane) {
            game::PassEntry e = game::PassEntry::running(lane, -5.0, true);
            e.bootsFrames = static_cast<int>(std::lround((z + 5.0) / step));
            std::ostringstream what;
            what << "with boots running out at z " << z;
            out.push_back({what.str(), e});
        }
    for (double z = 0.0; z < len; z += kFlightEndStep)
        for (double vy : solver.flightEndVelocities())
            for (int lane = 0; lane < 3; ++lane) {
                std::ostringstream what;
                what << "after a flight ending at z " << z << " rising at " << vy;
                out.push_back({what.str(), game::PassEntry::afterFlight(lane, z, game::Controller::kFlightCeiling, vy)});
            }
    return out;
}

// Every ordered pair of stretches, every entry lane, every speed of the first three hours
// (10 up to 28.0, reached at about 161 minutes): on foot, with the boots, and out of a flight.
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
    const double endZ = 2.0 * len + 2.0;
    int checked = 0, failed = 0;
    size_t entriesPerSpeed = 0;
    // A failed search tries everything: name the first few and stop.
    constexpr int kMostFailures = 6;
    std::ostringstream failures;
    for (size_t a = 0; a < prefs.size() && failed < kMostFailures; ++a)
        for (float speed : speeds) {
            if (failed >= kMostFailures) break;
            const std::vector<EntryKind> kinds = pairEntries(solver, len, speed);
            std::vector<game::PassEntry> entries;
            for (const EntryKind& k : kinds) entries.push_back(k.entry);
            entriesPerSpeed = entries.size();
            const auto results = solver.solveAfter(first[a], second, entries, speed, endZ);
            for (size_t b = 0; b < prefs.size(); ++b)
                for (size_t i = 0; i < entries.size(); ++i) {
                    ++checked;
                    const game::PassResult& r = results[b][i];
                    if (r.passed) continue; // replayed exactly by the solver
                    if (++failed > kMostFailures) continue;
                    failures << "stretch " << a << " then " << b << ", lane " << entries[i].lane << ", speed " << speed
                             << ", " << kinds[i].what << ": stopped at z " << r.farthest << " by " << r.blockedBy << "\n";
                }
        }
    if (failed > kMostFailures) failures << "and " << failed - kMostFailures << " more before the check stopped\n";
    EXPECT_EQ(failures.str(), "");
    EXPECT_EQ(checked, static_cast<int>(prefs.size() * prefs.size() * speeds.size() * entriesPerSpeed));
}

// The proof that the model is right: ways the solver finds, fed to the real hero in the real
// scene laid with those stretches, keep it alive to the end (and without them it dies).
TEST_F(PassSolverTest, FoundWaysKeepTheRealHeroAlive) {
    const auto prefs = generation()->obstraclePrefs;
    const double len = generation()->obstracleLength;
    const size_t n = prefs.size();
    const std::vector<float> speeds = runSpeeds();
    const double endZ = 2.0 * len + 2.0;
    struct Case {
        size_t a, b;
        int lane;
        float speed;
        int kind;         // 0 on foot, 1 boots, 2 out of a flight, 3 mid-jump, 4 boots running out
        double flightEnd; // z of the flight's end in the first stretch
    };
    // A spread of pairs, lanes, speeds and entries: every stretch comes first with each kind of entry.
    std::vector<Case> cases;
    for (size_t a = 0; a < n; ++a)
        for (int kind = 0; kind < 5; ++kind) {
            const size_t k = static_cast<size_t>(kind);
            cases.push_back({a, (a * 5 + 3 + k * 7) % n, static_cast<int>((a + k) % 3), speeds[(a * 7 + k * 5) % speeds.size()],
                             kind, 5.0 + 10.0 * static_cast<double>((a + k) % 4)});
        }
    int died = 0, unguided = 0, unguidedDied = 0;
    for (const Case& k : cases) {
        std::ostringstream label;
        label << "stretch " << k.a << " then " << k.b << ", lane " << k.lane << ", speed " << k.speed << ", "
              << (k.kind == 0 ? "on foot" : k.kind == 1 ? "with boots" : k.kind == 2 ? "out of a flight" : k.kind == 3 ? "mid-jump" : "boots running out");
        SCOPED_TRACE(label.str());
        // Twice for the first few cases: guided, and without a single swipe.
        for (int guided = 1; guided >= (unguided < 3 ? 0 : 1); --guided) {
            // A fresh start: the shared run state outlives a scene load (a jump under way, say).
            runtest::resetSharedRunState();
            load(true);
            game::Controller* c = hero();
            c->speedAddDistance = 1e9f;
            frames(2); // the hero's start sets the starting speed
            game::Controller::speed = k.speed;
            const double laneX = (k.lane - 1) * c->swipeDistance;
            c->curPosition = static_cast<float>(laneX);
            Vec3 p = heroPos();
            c->transform().setPosition(Vec3(laneX, p.y, p.z));
            frames(20);
            // Every other boots case with one boots jump already spent since the last landing.
            const int spent = k.kind == 1 ? static_cast<int>(k.a % 2) : 0;
            if (k.kind == 1) {
                game::Controller::doubleJump = true;
                game::Controller::doubleJumpTime = 1000.0f;
                c->jumpUsed = spent;
            }
            game::PassEntry entry = game::PassEntry::running(k.lane, -5.0, k.kind == 1, spent);
            // Every other case on foot after the run's first jump: its landing grace is spent.
            if (k.kind == 0 && k.a % 2 == 1) {
                entry.graceSpent = true;
                c->timeJumping = -1.0f;
            }
            if (k.kind == 4) {
                // Out at z 15, 35, 55 or 75 of the pair.
                entry = game::PassEntry::running(k.lane, -5.0, true);
                entry.bootsFrames = static_cast<int>(std::lround((20.0 + 20.0 * static_cast<double>(k.a % 4)) /
                                                                 (2.0 * k.speed * timing().frame)));
                game::Controller::doubleJump = true;
                game::Controller::doubleJumpTime = static_cast<float>((entry.bootsFrames - 0.5) * kFrame);
            }
            double stretchZ = heroPos().z + 5.0;
            if (k.kind == 2) {
                game::Controller::flyTime = 0.0f;
                game::Controller::iFly = true;
                ASSERT_TRUE(until([] { return !game::Controller::iFly; }, 5.0));
                entry = game::PassEntry::afterFlight(k.lane, k.flightEnd, heroPos().y, c->moveDirection.y);
                stretchZ = heroPos().z - k.flightEnd;
            }
            // The press of a swipe comes the frame before it: a jump begun before the street
            // is pressed in a lead frame.
            const bool lead = k.kind == 3;
            if (lead) {
                entry = game::PassEntry::midJump(k.lane, -5.0, 6 * (1 + static_cast<int>(k.a % 6)), k.speed,
                                                 timing().frame);
                c->timeJumping = -1.0f; // as after the run's first jump
                stretchZ = heroPos().z + 2.0 * k.speed * timing().frame - entry.z;
            }
            entry.firstSwipe = 1;
            const PassSolver solver(timing());
            std::vector<SolidBox> boxes = boxesOf(prefs[k.a], 0.0, "stretch " + std::to_string(k.a));
            const std::vector<SolidBox> more = boxesOf(prefs[k.b], len, "stretch " + std::to_string(k.b));
            boxes.insert(boxes.end(), more.begin(), more.end());
            const game::PassResult r = solver.solve(boxes, entry, k.speed, endZ);
            ASSERT_TRUE(r.passed) << r.blockedBy;
            std::vector<PassMove> moves = guided ? r.moves : std::vector<PassMove>{};
            if (!guided && lead) moves.push_back(r.moves.front()); // the jump was made all the same
            if (!guided && solver.replay(boxes, moves, entry, k.speed, endZ) == -1) break; // nothing to run into
            // Lay the two stretches where the solver had them, with no power-up in their slots.
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* s = eng.instantiate(prefs[i == 0 ? k.a : k.b], Vec3(0.0, 0.0, stretchZ + i * len),
                                                        engine::identityQuat());
                if (auto* chooser = s->getComponent<game::ObRandom>()) chooser->powerUp.clear();
            }
            const Vec3 from = heroPos();
            const double step = 2.0 * k.speed * solver.timing().frame;
            const int frameCount = static_cast<int>(std::ceil((endZ - entry.z) / step)) + 1;
            const std::vector<game::HeroSample> model = solver.trace(moves, entry, k.speed, frameCount);
            int deathFrame = -1;
            RealHeroDriver(eng).play(moves, frameCount, lead, [&](auto feed) { frame(feed); }, [&](int f) {
                if (f == 0 && lead) {
                    EXPECT_EQ(c->direction, SwipeDirection::Jump);
                }
                if (game::Controller::iDie && deathFrame < 0) deathFrame = f;
                return deathFrame < 0;
            });
            if (!guided) {
                ++unguided;
                unguidedDied += deathFrame >= 0;
                continue;
            }
            died += deathFrame >= 0;
            EXPECT_EQ(deathFrame, -1) << "died at z " << heroPos().z - stretchZ;
            // Through to the end in the lane the model ended in: no side ray pushed it aside.
            EXPECT_GE(heroPos().z - from.z, endZ - entry.z - 1.0);
            EXPECT_NEAR(heroPos().x, model.back().x, 0.1);
        }
    }
    EXPECT_EQ(died, 0);
    // The laid stretches were live: the unguided hero ran into them.
    EXPECT_GT(unguided, 0);
    EXPECT_EQ(unguidedDied, unguided);
}

} // namespace

namespace {

// The search's hero can do no more than the real one: the boots give two jumps in the air and
// a third swipe does nothing (the real hero refuses it), so a wall only three jumps would clear
// is refused, while one two jumps clear is passed.
TEST_F(PassSolverTest, TheBootsGiveTwoJumpsAndNoThird) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    const game::PassEntry boots = game::PassEntry::running(1, 0.0, true);
    // A third swipe at the top of the second jump lifts the model no higher than two do.
    auto peak = [&](const std::vector<PassMove>& moves) {
        double top = 0.0;
        for (const game::HeroSample& h : solver.trace(moves, boots, speed, 120)) top = std::max(top, h.y);
        return top;
    };
    const std::vector<PassMove> two = {{0, SwipeDirection::Jump}, {21, SwipeDirection::Jump}};
    std::vector<PassMove> three = two;
    three.push_back({42, SwipeDirection::Jump});
    const double twoPeak = peak(two);
    // One jump peaks near 7.1; two, the second from the top of the first, near twice that.
    EXPECT_GT(twoPeak, 13.0);
    EXPECT_LT(twoPeak, 14.3);
    EXPECT_DOUBLE_EQ(peak(three), twoPeak);
    // Walls over all lanes, below and above what two jumps reach.
    const std::vector<SolidBox> low = {{"low", Vec3(-5, 0, 40), Vec3(5, 12.0, 41)}};
    const std::vector<SolidBox> high = {{"high", Vec3(-5, 0, 40), Vec3(5, 15.0, 41)}};
    const game::PassResult r = solver.solve(low, boots, speed, 60.0);
    ASSERT_TRUE(r.passed) << r.blockedBy;
    int jumps = 0;
    for (const PassMove& m : r.moves) jumps += m.direction == SwipeDirection::Jump;
    EXPECT_EQ(jumps, 2);
    EXPECT_FALSE(solver.solve(high, boots, speed, 60.0).passed);
    // The real hero with the boots, given the same three swipes, stays below the high wall.
    load(true);
    hero()->speedAddDistance = 1e9f;
    frames(20);
    game::Controller::doubleJump = true;
    game::Controller::doubleJumpTime = 1000.0f;
    const double ground = heroPos().y;
    double realPeak = 0.0;
    RealHeroDriver(eng).play(three, 120, false, [&](auto feed) { frame(feed); }, [&](int) {
        realPeak = std::max(realPeak, heroPos().y - ground);
        return true;
    });
    EXPECT_NEAR(realPeak, twoPeak, 0.2);
    EXPECT_LT(realPeak, 15.0);
}

// The rays get a little slack on every side, for the rounding of the physics step. Walls
// beside the middle lane at the side rays' reach (half a unit, the capsule's radius too) stop
// the real hero, and so are refused; so are walls within the slack beyond it, while walls clear
// of the slack are passed, by the solver and by the real hero.
TEST_F(PassSolverTest, WallsAHairBeyondTheRaysAreRefused) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    ASSERT_GT(t.rayMargin, 0.0);
    // The reach of the side rays from the middle of the lane, the widest the running hips go.
    const game::RayCurve& run = t.clips[static_cast<size_t>(game::HeroClipId::Run)];
    const double reach = std::max(-run.lo.x, run.hi.x) + t.rayLength;
    ASSERT_GE(reach, t.radius);
    auto tunnel = [&](double gap) {
        return std::vector<SolidBox>{{"left wall", Vec3(-5, 0, 10), Vec3(-reach - gap, 20, 60)},
                                     {"right wall", Vec3(reach + gap, 0, 10), Vec3(5, 20, 60)}};
    };
    const game::PassEntry entry = game::PassEntry::running(1, 0.0);
    for (double gap : {0.0, 0.005, 0.5 * t.rayMargin}) {
        const game::PassResult r = solver.solve(tunnel(gap), entry, speed, 70.0);
        EXPECT_FALSE(r.passed) << gap;
        EXPECT_NE(r.blockedBy.find("side ray"), std::string::npos) << gap << ": " << r.blockedBy;
    }
    const double clearGap = t.rayMargin + 0.01;
    const game::PassResult clear = solver.solve(tunnel(clearGap), entry, speed, 70.0);
    ASSERT_TRUE(clear.passed) << clear.blockedBy;
    EXPECT_EQ(solver.replay(tunnel(clearGap), {}, entry, speed, 70.0), -1);
    // The real hero in the middle lane, between such walls 40 long.
    auto realHeroRunsThrough = [&](double gap) {
        runtest::resetSharedRunState();
        load(true);
        hero()->speedAddDistance = 1e9f;
        frames(20);
        const double z = heroPos().z + 10.0;
        addBlock(-reach - gap - 2.0, z, Vec3(4.0, 20.0, 40.0));
        addBlock(reach + gap + 2.0, z, Vec3(4.0, 20.0, 40.0));
        double worstX = 0.0;
        for (int i = 0; i < 150 && heroPos().z < z + 40.0; ++i) {
            frame();
            worstX = std::max(worstX, std::abs(heroPos().x));
        }
        return !game::Controller::iDie && worstX < 0.01 && heroPos().z >= z + 40.0;
    };
    EXPECT_FALSE(realHeroRunsThrough(0.0));
    EXPECT_TRUE(realHeroRunsThrough(clearGap));
}

// What the search learns in one lane is not taken for another: from the middle lane, shut at
// once, a turn to either side settles into states alike in all but the lane and the x; the
// left lane is shut further on, the right one open, and the way through is found on the right.
TEST_F(PassSolverTest, AStateLearntInOneLaneIsNotTakenForAnother) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    const double w = t.laneWidth;
    // The lane change's wait (a second) is over by z 23: from there on the two sides differ
    // in their lane and x only.
    const std::vector<SolidBox> boxes = {{"middle", Vec3(-0.5 * w, 0, 8), Vec3(0.5 * w, 20, 100)},
                                         {"left", Vec3(-5, 0, 30), Vec3(-0.5 * w, 20, 31)}};
    const double endZ = 50.0;
    const game::PassEntry entry = game::PassEntry::running(1, 0.0);
    const game::PassResult r = solver.solve(boxes, entry, speed, endZ);
    ASSERT_TRUE(r.passed) << r.blockedBy;
    ASSERT_FALSE(r.moves.empty());
    EXPECT_EQ(r.moves.front().direction, SwipeDirection::Right);
    // And all three lanes searched together, as each alone.
    std::vector<game::PassEntry> entries;
    for (int lane : {0, 1, 2}) entries.push_back(game::PassEntry::running(lane, 0.0));
    const std::vector<game::PassResult> all = solver.solveAll(boxes, entries, speed, endZ);
    EXPECT_EQ(all[0].passed, solver.solve(boxes, entries[0], speed, endZ).passed);
    EXPECT_TRUE(all[1].passed) << all[1].blockedBy;
    EXPECT_TRUE(all[2].passed) << all[2].blockedBy;
}

// The search shared by many entries merges states that are nearly alike: two entries falling
// from heights 0.004 apart count as one state, and the way found for the first (keep falling)
// takes the second, a hair higher, into a beam it has to drop away from. Every way the shared
// search reports is replayed from its own entry, as the lone search's are.
TEST_F(PassSolverTest, EveryWayOfTheSharedSearchIsReplayedFromItsOwnEntry) {
    const game::HeroTiming t = timing();
    const PassSolver solver(t);
    const double speed = game::Controller::kStartSpeed;
    auto falling = [](double y) {
        game::PassEntry e = game::PassEntry::running(1, 0.0);
        e.y = y;
        return e;
    };
    const game::PassEntry low = falling(2.0), high = falling(2.004);
    // The top of the lower hero's capsule after the first frame, and a beam just above it.
    const double top = solver.trace({}, low, speed, 1).front().y + t.standHeight;
    const std::vector<SolidBox> beam = {{"beam", Vec3(-5, top + 0.002, 0.2), Vec3(5, 20, 0.3)}};
    const double endZ = 20.0;
    ASSERT_EQ(solver.replay(beam, {}, low, speed, endZ), -1);
    std::string what;
    ASSERT_EQ(solver.replay(beam, {}, high, speed, endZ, &what), 0) << "the lower one's way does not hold";
    EXPECT_NE(what.find("beam"), std::string::npos) << what;
    const std::vector<game::PassResult> results = solver.solveAll(beam, {low, high}, speed, endZ);
    ASSERT_EQ(results.size(), 2u);
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        const game::PassResult& r = results[i];
        ASSERT_TRUE(r.passed) << r.blockedBy;
        EXPECT_EQ(solver.replay(beam, r.moves, r.entry, speed, endZ), -1);
    }
    // The higher one drops away at once.
    ASSERT_FALSE(results[1].moves.empty());
    EXPECT_EQ(results[1].moves.front().frame, 0);
    EXPECT_EQ(results[1].moves.front().direction, SwipeDirection::Duck);
}

} // namespace
