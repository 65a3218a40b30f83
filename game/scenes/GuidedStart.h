#pragma once
// A newcomer's first run: the street opens with a free stretch, then brings one obstacle of
// each kind (a cart in the middle lane to step round, a fence to jump, a carpet to roll
// under), each announced by an animated hint of the swipe it needs (a finger, or the arrow
// key when the keys were used last). Just before the obstacle the run holds still until the
// player makes the move, which the hero then makes; a lesson the hero reaches in the air (no
// move possible) is shielded through and comes again. Once each move has been made the street
// is the usual one and the saves remember it ("GuideDone"). SKIP ends it at once; the settings
// can bring it back.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/run/SwipeDirection.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class Generation;

class GuidedStart : public engine::Component {
public:
    // The three moves it teaches.
    enum class Move { Lane = 0, Jump = 1, Roll = 2 };
    static constexpr int kMoves = 3;

    // ---- Set by the scene.
    Generation* track = nullptr;
    engine::GameObject* canvas = nullptr;
    // The pause panel: while it is up, swipes are not the lesson's.
    engine::GameObject* pausePanel = nullptr;
    // Segments: plain floor, and the lesson of each move.
    engine::Template floor;
    engine::Template lesson[kMoves];
    // Local z of each lesson's obstacle in its segment.
    double lessonZ[kMoves] = {0.0, 0.0, 0.0};

    // ---- Tuning.
    // Free floor segments after the opening floor.
    static constexpr int freeSegments = 1;
    // The hint shows this many seconds before the obstacle; a move not made by this many
    // seconds before it, the shield carries the hero through.
    static constexpr double hintLeadSeconds = 2.4;
    static constexpr double shieldLeadSeconds = 0.3;
    // Seconds before each lesson's obstacle at which the run holds for its move: a lane change
    // needs time to cross, a jump or a roll is best made just before.
    static constexpr double holdSeconds[kMoves] = {0.8, 0.42, 0.42};
    // "Well done!" stays this long.
    static constexpr double doneSeconds = 1.6;

    // Whether the guided start should play (not done yet).
    static bool due();
    // Brings it back for the next run (the settings' row).
    static void replay();
    // Ends it now and remembers it (SKIP, or all moves made).
    void finish();

    bool active() const { return active_; }
    // The run holds for this lesson's move.
    bool holding() const { return holding_; }
    bool moveDone(Move m) const { return done_[int(m)]; }
    // The move whose hint shows now, or -1.
    int hinting() const { return hint_; }
    // The hint's texts for a move and a device ("Swipe up to jump", "Press \u2191 to jump").
    static std::string hintText(Move m, bool keys);

    // Hooked into the street: the segment laid at z while the lessons go on.
    const engine::Template* choose(double z);

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "GuidedStart"; }
    void describe(nlohmann::json& out) const override;

private:
    struct Lesson {
        Move move;
        double z;
    };
    void build();
    void showHint(int move);
    void animateHint();
    void hold(double dt);
    void release(SwipeDirection made);

    bool active_ = false;
    bool holding_ = false;
    bool tracking_ = false;
    engine::Vec2 pressedAt_{0.0};
    bool done_[kMoves] = {false, false, false};
    std::deque<int> plan_; // -1 floor, else a move's lesson
    std::vector<Lesson> lessons_;
    int hint_ = -1;
    double hintAge_ = 0.0;
    double doneAge_ = -1.0;
    engine::GameObject* panel_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::GameObject* finger_ = nullptr;
    std::vector<engine::GameObject*> trail_;
    engine::GameObject* key_ = nullptr;
    engine::GameObject* keyShadow_ = nullptr;
    engine::Text* keyGlyph_ = nullptr;
    engine::GameObject* skip_ = nullptr;
    engine::Text* doneText_ = nullptr;
};

} // namespace game
