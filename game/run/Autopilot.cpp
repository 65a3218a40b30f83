#include "game/run/Autopilot.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "game/run/AnimationManager.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

// Heights of the three reading rays: under a hanging obstacle, at a standing hero's ray and
// above anything a jump clears.
constexpr double kLowRay = 0.5;
constexpr double kMidRay = 1.6;
constexpr double kHighRay = 3.5;
// Fronts closer than this along the street belong to one obstacle.
constexpr double kSameObstacle = 3.0;
// Rays start this far behind the hero, so obstacles beside it are seen too.
constexpr double kBehind = 2.5;
constexpr double kNone = 1e9;

const char* kindName(Autopilot::Kind k) {
    switch (k) {
    case Autopilot::Kind::None: return "None";
    case Autopilot::Kind::JumpOver: return "JumpOver";
    case Autopilot::Kind::RollUnder: return "RollUnder";
    case Autopilot::Kind::Wall: return "Wall";
    }
    return "None";
}

} // namespace

void Autopilot::onStart() {
    if (engine::GameObject* h = engine().findWithTag("Player")) hero_ = h->getComponent<Controller>();
}

double Autopilot::laneX(int lane) const { return (lane - 1) * static_cast<double>(hero_->swipeDistance); }

int Autopilot::currentLane() const {
    const int lane = static_cast<int>(std::lround(hero_->curPosition / hero_->swipeDistance)) + 1;
    return std::clamp(lane, 0, 2);
}

double Autopilot::nearestBlock(const engine::Vec3& from, const engine::Vec3& dir, double length) const {
    engine::Vec3 origin = from;
    double travelled = 0.0;
    // Skips whatever solid is not an obstacle (the hero's own body).
    for (int i = 0; i < 4 && travelled < length; ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(engine(), origin, dir, length - travelled, &hit)) return kNone;
        if (hit.object && hit.object->compareTag("Blocks")) return travelled + hit.distance;
        travelled += hit.distance + 0.05;
        origin = from + dir * travelled;
    }
    return kNone;
}

Autopilot::LaneView Autopilot::readLane(int lane) const {
    LaneView view;
    if (!hero_) return view;
    const engine::Vec3 p = hero_->transform().position();
    const engine::Vec3 forward(0, 0, 1);
    const double heights[3] = {kLowRay, kMidRay, kHighRay};
    // Fronts per height, as distances ahead of the hero's origin (negative: beside or behind).
    std::vector<double> fronts[3];
    for (int h = 0; h < 3; ++h) {
        engine::Vec3 from(laneX(lane), heights[h], p.z - kBehind);
        double offset = -kBehind;
        for (int n = 0; n < 4; ++n) {
            const double d = nearestBlock(from, forward, lookAhead);
            if (d >= kNone) break;
            fronts[h].push_back(offset + d);
            offset += d + 0.05;
            from.z += d + 0.05;
        }
    }
    // Group the fronts into obstacles, nearest first, and keep the first one still ahead.
    std::vector<double> all;
    for (auto& f : fronts) all.insert(all.end(), f.begin(), f.end());
    std::sort(all.begin(), all.end());
    auto near = [&](int h, double at) {
        for (double f : fronts[h])
            if (f >= at - 0.01 && f < at + kSameObstacle) return true;
        return false;
    };
    for (size_t i = 0; i < all.size();) {
        const double at = all[i];
        const bool low = near(0, at), mid = near(1, at), high = near(2, at);
        Kind k = Kind::RollUnder;
        if (low && high)
            k = Kind::Wall;
        else if (low)
            k = Kind::JumpOver;
        (void)mid;
        view.obstacles.push_back({k, at});
        if (k == Kind::Wall && view.wallDistance >= kNone) view.wallDistance = at;
        if (view.kind == Kind::None && at > -0.3) {
            view.kind = k;
            view.distance = at;
        }
        // A wall that started beside or behind the hero may still stand there.
        if (k == Kind::Wall && at <= 0.5 && at > -12.0) view.blockedBeside = true;
        while (i < all.size() && all[i] < at + kSameObstacle) ++i;
    }
    // Anything right beside the hero in that lane.
    const double dx = laneX(lane) - p.x;
    if (std::abs(dx) > 0.3) {
        const engine::Vec3 side(dx > 0 ? 1.0 : -1.0, 0.0, 0.0);
        const double reach = std::abs(dx) + 1.2;
        for (double dz : {-0.6, 0.0, 0.6, 1.5})
            for (double h : {kLowRay, kMidRay})
                if (nearestBlock(engine::Vec3(p.x, p.y + h, p.z + dz), side, reach) < kNone) view.blockedBeside = true;
    }
    return view;
}

void Autopilot::beginDrag(Gesture g) {
    engine::Input& in = input();
    dragFrom_ = engine::Vec2(in.screenWidth() * 0.5, in.screenHeight() * 0.5);
    switch (g) {
    case Gesture::Left: dragVector_ = engine::Vec2(-dragLength, 0); break;
    case Gesture::Right: dragVector_ = engine::Vec2(dragLength, 0); break;
    case Gesture::Up: dragVector_ = engine::Vec2(0, dragLength); break;
    case Gesture::Down: dragVector_ = engine::Vec2(0, -dragLength); break;
    case Gesture::None: return;
    }
    gesture_ = g;
    dragStep_ = 1;
    in.pointerDown(dragFrom_);
    ++swipes_;
    if (g == Gesture::Down) lastDuckTime_ = time().time;
}

void Autopilot::stepDrag() {
    engine::Input& in = input();
    if (dragStep_ == 1) {
        in.pointerMove(dragFrom_ + dragVector_ * 0.6);
    } else if (dragStep_ == 2) {
        in.pointerMove(dragFrom_ + dragVector_);
    } else {
        in.pointerUp(dragFrom_ + dragVector_);
        gesture_ = Gesture::None;
        dragStep_ = 0;
        return;
    }
    ++dragStep_;
}

void Autopilot::onUpdate() {
    if (!hero_) return;
    if (gesture_ != Gesture::None) {
        stepDrag();
        return;
    }
    decide();
}

double Autopilot::landingTime() const {
    // Height above the street and vertical speed, under the gravity of the next frames.
    const double y = std::max(0.0, hero_->transform().position().y);
    const double vy = hero_->moveDirection.y;
    const double g = std::max(1.0, static_cast<double>(hero_->gravity) * hero_->gPower);
    return (vy + std::sqrt(vy * vy + 2.0 * g * y)) / g;
}

bool Autopilot::rollNow(const LaneView& lane, double v, double now) const {
    // The ray point is down from 0.08 s to 0.65 s after the swipe is read; the small capsule
    // lasts 0.75 s, or less when an earlier down swipe's run ends first.
    const double lag = 1.5 / 60.0;
    const double tipReach = 0.8;
    double lowUntil = 0.65;
    if (lastDuckTime_ + 0.75 > now) lowUntil = std::min(lowUntil, lastDuckTime_ + 0.75 - now - lag);
    const double first = lane.distance;
    const double latest = tipReach + v * (0.08 + lag) + 0.3;
    if (first < latest) return true; // the last moment: roll whatever comes
    const double depth = 1.5, margin = 1.0;
    for (const Obstacle& o : lane.obstacles) {
        if (o.kind != Kind::RollUnder || o.distance < first - 0.01) continue;
        const bool covered = o.distance + depth + 0.5 + margin <= v * lowUntil;
        // After this roll's clip ends the hero can roll again before reaching it.
        const bool reroll = o.distance - tipReach - 0.3 > v * (0.75 + 1.0 / 60.0 + 0.08);
        if (!covered && !reroll) return false;
        if (reroll) break;
    }
    return true;
}

void Autopilot::decide() {
    if (Controller::iDie || GameControll::pause || Controller::iFly) return;
    const double v = std::max(1.0, static_cast<double>(Controller::speed) * 2.0 * hero_->speedBonus);
    const bool grounded = hero_->controller && hero_->controller->isGrounded();
    const double now = time().time;
    // A lane change or a jump shows another clip, which lifts the ray point out of a roll.
    const AnimationManager* am = hero_->animationManager;
    const bool rolling = hero_->iRoll || (am && am->animationState == &AnimationManager::Roll);
    const int cur = currentLane();
    LaneView views[3];
    for (int l = 0; l < 3; ++l) views[l] = readLane(l);
    const LaneView& here = views[cur];

    // Lane choice: keep clear of walls, planning far enough ahead to finish any roll first.
    const double urgent = v * 0.35 + 5.0;
    const double plan = v * 1.0 + 12.0;
    auto score = [&](int l) { return std::min(views[l].wallDistance, lookAhead); };
    if ((!rolling || here.wallDistance < urgent) && here.wallDistance < plan && here.wallDistance > -0.5) {
        int best = -1;
        for (int l : {cur - 1, cur + 1}) {
            if (l < 0 || l > 2 || views[l].blockedBeside) continue;
            double s = score(l);
            // From a side lane the middle also leads on to the far side.
            if (l == 1 && views[1].wallDistance > urgent) s = std::max(s, score(2 - cur) - 1.0);
            if (s > score(cur) + 1.0 && (best < 0 || s > score(best))) best = l;
        }
        if (best >= 0) {
            beginDrag(best < cur ? Gesture::Left : Gesture::Right);
            return;
        }
    }

    // A calmer lane: fewer jumps and rolls ahead, and no jump right before a roll (the landing
    // comes too late to roll early enough for a second roll just behind).
    auto effort = [&](int l) {
        double cost = 0.0;
        const auto& obs = views[l].obstacles;
        for (size_t i = 0; i < obs.size(); ++i) {
            const Obstacle& o = obs[i];
            if (o.distance < 0.0 || o.distance > plan) continue;
            if (o.kind == Kind::Wall) cost += 20.0;
            if (o.kind == Kind::JumpOver) cost += 3.0;
            if (o.kind == Kind::RollUnder) cost += 2.0;
            if (o.kind == Kind::JumpOver && i + 1 < obs.size() && obs[i + 1].kind == Kind::RollUnder &&
                obs[i + 1].distance - o.distance < 25.0)
                cost += 6.0;
        }
        return cost;
    };
    const double calm = v * 0.3 + 4.0;
    if (!rolling && grounded && here.distance > calm) {
        int best = -1;
        double bestCost = effort(cur) - 2.5;
        for (int l : {cur - 1, cur + 1}) {
            if (l < 0 || l > 2 || views[l].blockedBeside || views[l].distance < calm) continue;
            if (views[l].wallDistance < plan) continue;
            const double c = effort(l);
            if (c < bestCost) {
                best = l;
                bestCost = c;
            }
        }
        if (best >= 0) {
            beginDrag(best < cur ? Gesture::Left : Gesture::Right);
            return;
        }
    }

    const double lag = 1.5 / 60.0;
    if (here.kind == Kind::JumpOver) {
        // Up from 2.5 at 0.066 s to 0.595 s into the jump: aim the apex at the obstacle.
        const double trigger = std::max(1.5, 0.347 * v - 1.25);
        const double latest = 0.5 + v * (0.066 + lag);
        if (here.distance <= trigger) {
            if (grounded && !Controller::iJump) {
                if (!rolling || here.distance < latest + v / 30.0) beginDrag(Gesture::Up);
            } else if (!grounded && now - lastDuckTime_ > 0.3) {
                // Where the hero comes down, relative to the obstacle's front: past its back is
                // clear; in front of it but too late to jump again, drop fast and jump again.
                const double land = here.distance - v * landingTime();
                if (land > -3.5 && land < latest + 1.0) beginDrag(Gesture::Down);
            }
            return;
        }
    }
    // A roll clip that has reached its end hands over to Run in this frame; the next roll,
    // read in the next frame, then plays the clip again from its start.
    bool rollClipRunning = am && am->animationState == &AnimationManager::Roll;
    if (rollClipRunning && am->animationComponent && am->rollAnimation.animation) {
        const engine::AnimationState* st = am->animationComponent->state(am->rollAnimation.animation->name);
        if (st && st->normalizedTime() >= 1.0) rollClipRunning = false;
    }
    if (here.kind == Kind::RollUnder && !hero_->iRoll && !rollClipRunning) {
        const double earliest = 0.65 * v;
        if (here.distance > earliest) return;
        if (grounded) {
            if (rollNow(here, v, now)) beginDrag(Gesture::Down);
        } else if (now - lastDuckTime_ > 0.3) {
            const double latest = 0.8 + v * (0.08 + lag) + 0.3;
            if (here.distance - v * landingTime() < latest + 1.0) beginDrag(Gesture::Down);
        }
    }
}

void Autopilot::describe(nlohmann::json& out) const {
    out["swipes"] = swipes_;
    if (!hero_) return;
    nlohmann::json lanes = nlohmann::json::array();
    for (int l = 0; l < 3; ++l) {
        const LaneView v = readLane(l);
        lanes.push_back({{"kind", kindName(v.kind)}, {"distance", v.distance}, {"wall", v.wallDistance},
                         {"beside", v.blockedBeside}});
    }
    out["lanes"] = std::move(lanes);
}

} // namespace game
