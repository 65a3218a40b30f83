// What the obstacle stretches offer to collect: the switched-off coin arrangements, power-up
// slots and air coins of every stretch, the chooser each copy gets, and the geometry of it all
// against the stretch's obstacles and the hero's real motion: nothing inside an obstacle,
// every line takeable whole, nothing that forces a death, coins collected at top speed.
#include "StretchGeometry.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "game/art/Pickups.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetObstacles.h"
#include "game/run/ObRandom.h"
#include "game/scenes/StretchPickups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace engine;
using namespace game;
using namespace stretchtest;

namespace {

std::vector<GameObject*> childrenOf(GameObject* o) {
    std::vector<GameObject*> out;
    if (o)
        for (Transform* t : o->transform().children()) out.push_back(&t->gameObject());
    return out;
}

class StretchPickupsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderr(false); }
    void TearDown() override { Log::setStderr(true); }

    GameObject* copy(const Template& t, const Vec3& at = Vec3(0.0)) { return engine.instantiate(t, at, identityQuat()); }
    // The coins of each arrangement of a stretch copy.
    std::vector<std::vector<Pickable>> linesOf(GameObject* s) {
        std::vector<std::vector<Pickable>> out;
        for (GameObject* line : childrenOf(s->findChild("CoinLines"))) out.push_back(pickablesOf(s, line));
        return out;
    }

    Engine engine;
    StreetArt art = makeStreetArt();
};

TEST_F(StretchPickupsTest, EveryStretchHoldsSwitchedOffArrangementsSlotsAndAirCoins) {
    std::set<std::string> slotTags;
    std::vector<std::string> pickables = powerUpTags();
    pickables.insert(pickables.end(), treasureTags().begin(), treasureTags().end());
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        GameObject* lines = s->findChild("CoinLines");
        ASSERT_NE(lines, nullptr) << i;
        EXPECT_TRUE(lines->activeSelf()) << i;
        const std::vector<GameObject*> arrangements = childrenOf(lines);
        EXPECT_GE(arrangements.size(), 2u) << i;
        for (size_t k = 0; k < arrangements.size(); ++k) {
            EXPECT_EQ(arrangements[k]->name(), std::to_string(k));
            EXPECT_FALSE(arrangements[k]->activeSelf()) << i << "/" << k;
            const std::vector<Pickable> coins = pickablesOf(s, arrangements[k]);
            EXPECT_GE(coins.size(), 6u) << i << "/" << k;
            for (const Pickable& c : coins) EXPECT_EQ(c.tag, "Coin") << i << "/" << k;
            // Switching one on shows its coins.
            arrangements[k]->setActive(true);
            EXPECT_TRUE(childrenOf(arrangements[k]).front()->activeInHierarchy());
            arrangements[k]->setActive(false);
        }
        const std::vector<GameObject*> slots = childrenOf(s->findChild("PowerUps"));
        EXPECT_GE(slots.size(), 3u) << i;
        for (size_t k = 0; k < slots.size(); ++k) {
            EXPECT_EQ(slots[k]->name(), std::to_string(k));
            EXPECT_FALSE(slots[k]->activeSelf()) << i << "/" << k;
            EXPECT_NE(std::find(pickables.begin(), pickables.end(), slots[k]->tag()), pickables.end()) << slots[k]->tag();
            slotTags.insert(slots[k]->tag());
        }
        GameObject* air = s->findChild("AirCoins");
        ASSERT_NE(air, nullptr) << i;
        EXPECT_FALSE(air->activeSelf()) << i;
        EXPECT_GE(pickablesOf(s, air).size(), 10u) << i;
    }
    // Every power-up and every treasure, the lamp too, turns up somewhere.
    EXPECT_EQ(slotTags, std::set<std::string>(pickables.begin(), pickables.end()));
}

TEST_F(StretchPickupsTest, EachWrappedCopyGetsAChooserOverItsOwnChildren) {
    const std::vector<Template> wrapped = withStretchPickups(art.obstacles);
    ASSERT_EQ(wrapped.size(), art.obstacles.size());
    for (size_t i = 0; i < wrapped.size(); ++i) {
        GameObject* a = copy(wrapped[i]);
        GameObject* b = copy(wrapped[i], Vec3(0, 0, 100));
        for (GameObject* s : {a, b}) {
            auto* chooser = s->getComponent<ObRandom>();
            ASSERT_NE(chooser, nullptr) << i;
            EXPECT_EQ(chooser->coinLine, childrenOf(s->findChild("CoinLines"))) << i;
            EXPECT_EQ(chooser->powerUp, childrenOf(s->findChild("PowerUps"))) << i;
            EXPECT_EQ(chooser->airCoin, s->findChild("AirCoins")) << i;
            EXPECT_FALSE(chooser->coinLine.empty());
            EXPECT_FALSE(chooser->powerUp.empty());
            EXPECT_NE(chooser->airCoin, nullptr);
            // A power-up shown takes the place of the coins its pickable would touch.
            EXPECT_DOUBLE_EQ(chooser->slotReach, kCoinTriggerRadius + kPickupTriggerRadius) << i;
        }
        EXPECT_NE(a->getComponent<ObRandom>()->coinLine.front(), b->getComponent<ObRandom>()->coinLine.front());
    }
    // A stretch with nothing to offer still gets a chooser, with nothing in it.
    GameObject* floor = copy(withStretchPickups({art.floor}).front());
    auto* chooser = floor->getComponent<ObRandom>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->coinLine.empty());
    EXPECT_TRUE(chooser->powerUp.empty());
    EXPECT_EQ(chooser->airCoin, nullptr);
}

TEST_F(StretchPickupsTest, NoPickableTouchesAnObstacle) {
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Box> blocks = blocksOf(s);
        ASSERT_FALSE(blocks.empty());
        std::vector<Pickable> all = pickablesOf(s, s->findChild("CoinLines"));
        for (const Pickable& p : pickablesOf(s, s->findChild("PowerUps"))) all.push_back(p);
        for (const Pickable& p : pickablesOf(s, s->findChild("AirCoins"))) all.push_back(p);
        for (const Pickable& p : all)
            for (const Box& b : blocks) {
                const Vec3 nearest = glm::clamp(p.centre, b.min, b.max);
                EXPECT_GT(glm::length(p.centre - nearest), p.radius)
                    << "stretch " << i << ": " << p.tag << " at (" << p.origin.x << ", " << p.origin.y << ", " << p.origin.z
                    << ") touches " << b.name;
            }
    }
}

TEST_F(StretchPickupsTest, CoinsAndSlotsStandInTheLanesWithoutOverlapping) {
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Pickable> slots = pickablesOf(s, s->findChild("PowerUps"));
        for (const std::vector<Pickable>& line : linesOf(s)) {
            for (size_t a = 0; a < line.size(); ++a) {
                EXPECT_NE(laneOf(line[a].origin.x), -1) << i << " coin at x " << line[a].origin.x;
                for (size_t b = a + 1; b < line.size(); ++b)
                    EXPECT_GE(glm::length(line[a].centre - line[b].centre), line[a].radius + line[b].radius) << i;
                // A slot's pickable that sits on a coin of an arrangement is near enough for the
                // coin to make way when the slot shows (the reach the run's chooser is given;
                // coins under a slot that stays empty keep their place).
                for (const Pickable& slot : slots) {
                    if (glm::length(slot.centre - line[a].centre) >= slot.radius + line[a].radius) continue;
                    EXPECT_LT(glm::length(slot.origin - line[a].origin), kCoinTriggerRadius + kPickupTriggerRadius)
                        << i << " " << slot.tag << " at z " << slot.origin.z;
                }
            }
        }
        for (const Pickable& slot : slots) {
            EXPECT_NE(laneOf(slot.origin.x), -1) << i << " " << slot.tag;
            EXPECT_EQ(slot.origin.y, 0.0) << i << " " << slot.tag;
        }
    }
}

// The hero's feet while a jump from z0 flies over z, at forward speed v, with a fast drop
// swiped at zDrop (none when zDrop is infinite); 0 before the take-off and after landing.
double jumpFeet(double z, double z0, double zDrop, double v) {
    if (z < z0) return 0.0;
    const double t = (z - z0) / v;
    const double tDrop = (zDrop - z0) / v;
    if (t <= tDrop) return std::max(0.0, kJumpVelocity * t - 0.5 * kGravity * t * t);
    const double y0 = kJumpVelocity * tDrop - 0.5 * kGravity * tDrop * tDrop;
    const double vy = kJumpVelocity - kGravity * tDrop;
    const double tau = t - tDrop;
    return std::max(0.0, y0 + vy * tau - 0.5 * kGravity * kFastDrop * tau * tau);
}

// Whether a hero whose feet are at `feet` takes a pickable at its z (its capsule's height
// overlaps the trigger sphere).
bool takes(double feet, const Pickable& p) { return feet <= p.centre.y + p.radius && feet + kHeroHeight >= p.centre.y - p.radius; }

// The top of a single jump: the feet at 43^2 / (2 x 130) = 7.1.
constexpr double kJumpPeak = kJumpVelocity * kJumpVelocity / (2.0 * kGravity);
// Whether a pickable floats out of reach of a single jump (only the boots' double jump gets it).
bool forTheBoots(const Pickable& p) { return p.centre.y - p.radius > kJumpPeak + kHeroHeight; }

TEST_F(StretchPickupsTest, EveryLineCanBeTakenWholeAtEverySpeed) {
    // From the start of a run to the top speed: the hero runs the line's lane and, over a
    // jump-over, jumps (and may drop fast once clear) so as to take every coin.
    const double speeds[] = {10.0, 15.0, 20.0, 26.0, 32.0, 38.0};
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Box> blocks = blocksOf(s);
        const std::vector<std::vector<Pickable>> lines = linesOf(s);
        for (size_t k = 0; k < lines.size(); ++k)
            for (int lane = 0; lane < 3; ++lane) {
                // Coins up for the boots have a test of their own.
                std::vector<Pickable> coins;
                for (const Pickable& c : lines[k])
                    if (laneOf(c.origin.x) == lane && !forTheBoots(c)) coins.push_back(c);
                if (coins.empty()) continue;
                const double zFirst = coins.front().origin.z - 1.0, zLast = coins.back().origin.z + 1.0;
                std::vector<Box> jumps;
                for (const Box& b : blocks) {
                    const bool onTheWay = b.max.z > zFirst && b.min.z < zLast && b.covers(kLanes[lane]);
                    // The line never runs into a tall obstacle in its own lane.
                    if (b.pass == Pass::Lane && onTheWay) {
                        for (const Pickable& c : coins)
                            EXPECT_FALSE(c.origin.z > b.min.z - 1.0 && c.origin.z < b.max.z + 1.0)
                                << "stretch " << i << " line " << k << " runs into " << b.name;
                    }
                    if (b.pass == Pass::Jump && onTheWay) jumps.push_back(b);
                }
                ASSERT_LE(jumps.size(), 1u) << "stretch " << i << " line " << k;
                for (double speed : speeds) {
                    const double v = 2.0 * speed;
                    bool whole = false;
                    if (jumps.empty()) {
                        whole = std::all_of(coins.begin(), coins.end(), [](const Pickable& c) { return takes(0.0, c); });
                    } else {
                        const Box& j = jumps.front();
                        for (double z0 = j.min.z - 60.0; z0 < j.min.z && !whole; z0 += 0.1)
                            for (double zd = j.max.z + kHeroRadius; zd < j.max.z + 60.0 && !whole; zd += 0.5) {
                                const double drop = zd > j.max.z + 59.0 ? 1e9 : zd;
                                bool clears = true;
                                for (double z = j.min.z - kHeroRadius; z <= j.max.z + kHeroRadius && clears; z += 0.05)
                                    clears = jumpFeet(z, z0, drop, v) > j.max.y;
                                if (!clears) continue;
                                whole = std::all_of(coins.begin(), coins.end(),
                                                    [&](const Pickable& c) { return takes(jumpFeet(c.origin.z, z0, drop, v), c); });
                            }
                    }
                    EXPECT_TRUE(whole) << "stretch " << i << " line " << k << " lane " << lane << " at speed " << speed;
                }
            }
    }
}

// Street a hero at top speed needs to move sideways from x `from` toward the lane at `to`
// until it is `clear` away from `from`.
double sidewaysRun(double from, double to, double clear) {
    const double span = std::abs(to - from);
    if (clear >= span) return 1e9;
    return kTopForward * std::log(span / (span - clear)) / kLaneRate + kSwipeLag;
}

TEST_F(StretchPickupsTest, NoPickupForcesADeathAtTopSpeed) {
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Box> blocks = blocksOf(s);
        std::vector<std::vector<Pickable>> groups = linesOf(s);
        for (const Pickable& p : pickablesOf(s, s->findChild("PowerUps"))) groups.push_back({p});
        for (const std::vector<Pickable>& group : groups) {
            for (const Pickable& p : group) {
                const int lane = laneOf(p.origin.x);
                ASSERT_NE(lane, -1);
                // Coins up for the boots are taken over the tall obstacles, by choice.
                if (forTheBoots(p)) continue;
                for (const Box& b : blocks) {
                    if (b.pass != Pass::Lane || !b.covers(kLanes[lane])) continue;
                    // Lanes open beside the tall obstacle.
                    std::vector<int> open;
                    for (int l = 0; l < 3; ++l) {
                        bool free = true;
                        for (const Box& o : blocks)
                            if (o.pass == Pass::Lane && o.covers(kLanes[l]) && o.max.z > b.min.z && o.min.z < b.max.z) free = false;
                        if (free) open.push_back(l);
                    }
                    ASSERT_FALSE(open.empty()) << i;
                    double need = 1e9;
                    if (p.origin.z < b.min.z) {
                        // Taken before it: room to leave the lane in time.
                        for (int l : open) {
                            const double edge = kLanes[l] < kLanes[lane] ? b.min.x - kHeroRadius : b.max.x + kHeroRadius;
                            need = std::min(need, sidewaysRun(kLanes[lane], kLanes[l], std::abs(edge - kLanes[lane]) + 1e-3));
                        }
                        EXPECT_GE(b.min.z - kHeroRadius - p.origin.z, need)
                            << "stretch " << i << ": " << p.tag << " at z " << p.origin.z << " in lane " << lane << " before "
                            << b.name;
                    } else {
                        // Taken after it: room to come back from an open lane.
                        for (int l : open)
                            need = std::min(need, sidewaysRun(kLanes[l], kLanes[lane],
                                                              std::abs(kLanes[l] - kLanes[lane]) - (p.radius + kHeroRadius)));
                        EXPECT_GE(p.origin.z - (b.max.z + kHeroRadius), need)
                            << "stretch " << i << ": " << p.tag << " at z " << p.origin.z << " in lane " << lane << " after "
                            << b.name;
                    }
                }
            }
            // Within a line, the change from one lane to the next fits between two coins.
            for (size_t c = 1; c < group.size(); ++c) {
                const double a = group[c - 1].origin.x, b = group[c].origin.x;
                if (a == b) continue;
                const double need = sidewaysRun(a, b, std::abs(b - a) - (group[c].radius + kHeroRadius));
                EXPECT_GE(group[c].origin.z - group[c - 1].origin.z, need) << "stretch " << i << " at z " << group[c].origin.z;
            }
        }
    }
}

// The feet of a hero with the boots that jumps at z0 and again at z1 (the second jump sets
// the upward velocity afresh, in the air), at forward speed v; 0 on the ground.
double doubleJumpFeet(double z, double z0, double z1, double v) {
    if (z < z0) return 0.0;
    const double t1 = (z1 - z0) / v;
    const double y1 = kJumpVelocity * t1 - 0.5 * kGravity * t1 * t1;
    if (z < z1 || y1 <= 0.0) return jumpFeet(z, z0, 1e9, v);
    const double t = (z - z1) / v;
    return std::max(0.0, y1 + kJumpVelocity * t - 0.5 * kGravity * t * t);
}

TEST_F(StretchPickupsTest, BootsCoinsNeedADoubleJumpThatClearsTheTallObstaclesUnderThem) {
    // Coins out of reach of a single jump float over tall obstacles: at every speed a hero with
    // the boots, jumping twice, clears everything in its lane and takes all of them.
    const double speeds[] = {10.0, 15.0, 20.0, 26.0, 32.0, 38.0};
    int bootsLines = 0;
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Box> blocks = blocksOf(s);
        const std::vector<std::vector<Pickable>> lines = linesOf(s);
        for (size_t k = 0; k < lines.size(); ++k) {
            std::vector<Pickable> coins;
            for (const Pickable& c : lines[k])
                if (forTheBoots(c)) coins.push_back(c);
            if (coins.empty()) continue;
            ++bootsLines;
            const int lane = laneOf(coins.front().origin.x);
            ASSERT_NE(lane, -1);
            const double zFirst = coins.front().origin.z, zLast = coins.back().origin.z;
            // What the double jump goes over: the tall obstacles under the coins, and anything
            // else in the lane just before or after them.
            std::vector<Box> under;
            bool tallUnder = false;
            for (const Box& b : blocks)
                if (b.covers(kLanes[lane]) && b.max.z > zFirst - 5.0 && b.min.z < zLast + 5.0) {
                    under.push_back(b);
                    tallUnder = tallUnder || (b.pass == Pass::Lane && b.min.z < zLast && b.max.z > zFirst);
                }
            EXPECT_TRUE(tallUnder) << "stretch " << i << " line " << k;
            for (const Pickable& c : coins) EXPECT_EQ(laneOf(c.origin.x), lane) << "stretch " << i << " line " << k;
            for (double speed : speeds) {
                const double v = 2.0 * speed;
                bool whole = false;
                for (double z0 = zFirst - 60.0; z0 < zFirst && !whole; z0 += 0.25)
                    for (double z1 = z0 + 0.5; z1 < z0 + v * 2.0 * kJumpVelocity / kGravity && !whole; z1 += 0.25) {
                        bool clears = true;
                        for (const Box& b : under)
                            for (double z = b.min.z - kHeroRadius; z <= b.max.z + kHeroRadius && clears; z += 0.1)
                                clears = doubleJumpFeet(z, z0, z1, v) > b.max.y;
                        if (!clears) continue;
                        whole = std::all_of(coins.begin(), coins.end(),
                                            [&](const Pickable& c) { return takes(doubleJumpFeet(c.origin.z, z0, z1, v), c); });
                    }
                EXPECT_TRUE(whole) << "stretch " << i << " line " << k << " at speed " << speed;
            }
        }
    }
    // The boots moment is there.
    EXPECT_GE(bootsLines, 1);
}

TEST_F(StretchPickupsTest, AirCoinsWaitAtFlightHeightAllAlongTheStretch) {
    // The carpet holds the hero's feet at 30.
    const double flightFeet = 30.0;
    for (size_t i = 0; i < art.obstacles.size(); ++i) {
        GameObject* s = copy(art.obstacles[i]);
        const std::vector<Pickable> coins = pickablesOf(s, s->findChild("AirCoins"));
        ASSERT_FALSE(coins.empty());
        double lo = 1e9, hi = -1e9;
        std::set<int> lanes;
        for (const Pickable& c : coins) {
            EXPECT_EQ(c.tag, "Coin");
            EXPECT_TRUE(takes(flightFeet, c)) << i << " air coin at y " << c.origin.y;
            // Out of reach from the street and from the top of a jump.
            EXPECT_FALSE(takes(7.2, c)) << i;
            EXPECT_NE(laneOf(c.origin.x), -1) << i;
            lanes.insert(laneOf(c.origin.x));
            lo = std::min(lo, c.origin.z);
            hi = std::max(hi, c.origin.z);
        }
        // A line that runs on from one stretch to the next, in more than one lane.
        EXPECT_LT(lo, 3.0) << i;
        EXPECT_GT(hi, kObstacleSegmentLength - 3.0) << i;
        EXPECT_GE(lanes.size(), 2u) << i;
    }
}

// Moves its object straight along the street by a fixed distance every physics step and
// notes every pickable whose trigger it touches.
class Sweeper : public Component {
public:
    double step = 0.0;
    std::set<GameObject*> coins;
    void onPhysicsStep() override { gameObject().getComponent<CharacterMover>()->move(Vec3(0.0, 0.0, step)); }
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().compareTag("Coin")) coins.insert(&other.gameObject());
    }
};

TEST_F(StretchPickupsTest, ALineIsTakenWholeAtTopSpeedThroughTheRealTriggers) {
    // Stretch 0's first arrangement runs its left lane end to end and dips under the carpet;
    // a rolling-height hero sweeps it at top speed, far down the street.
    const Vec3 origin(0.0, 0.0, -99000.0);
    GameObject* s = copy(art.obstacles[0], origin);
    GameObject* line = s->findChild("CoinLines/0");
    ASSERT_NE(line, nullptr);
    line->setActive(true);
    const std::vector<Pickable> coins = pickablesOf(s, line);
    ASSERT_GE(coins.size(), 15u);
    const double lane = coins.front().origin.x;
    bool dips = false;
    for (const Pickable& c : coins) {
        ASSERT_EQ(c.origin.x, lane);
        dips = dips || c.origin.y < 0.0;
    }
    EXPECT_TRUE(dips);
    GameObject* hero = engine.createObject("Hero");
    hero->transform().setPosition(origin + Vec3(lane, 0.0, -3.0));
    auto* mover = hero->addComponent<CharacterMover>();
    mover->setRadius(kHeroRadius);
    mover->setHeight(1.0);
    mover->setCenter(Vec3(0.0, 0.5, 0.0));
    auto* sweep = hero->addComponent<Sweeper>();
    sweep->step = kTopForward * 0.02;
    while (hero->transform().position().z < origin.z + kObstacleSegmentLength + 2.0) engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(sweep->coins.size(), coins.size());
    // Nothing of the stretch stopped it.
    EXPECT_NEAR(hero->transform().position().x, lane, 1e-6);
}

} // namespace
