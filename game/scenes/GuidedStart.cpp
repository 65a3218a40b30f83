#include "game/scenes/GuidedStart.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/EventSounds.h"
#include "game/art/IconCanvas.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/scenes/HudWidgets.h"
#include "game/services/SavedKeys.h"
#include "game/services/UiSounds.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace game {

using engine::Vec2;

namespace {

// The hint in the lower middle of the canvas, clear of the lane ahead.
const Vec2 kHintPosition(0.0, 135.0);
const Vec2 kHintSize(620.0, 250.0);
const Vec2 kTextPosition(0.0, 0.0);
// The longest line ("Swipe left or right to change lanes") fits the hint's width at this size.
constexpr double kLineFont = 31.0;
// The finger and the key stand above the line: the key whole, the finger at the foot of a
// downward swipe, clear of its letters.
const Vec2 kGestureAnchor(0.5, 0.78);
// The finger's path from the centre of the hint, and its size.
constexpr double kFingerTravel = 120.0;
constexpr double kFingerSize = 84.0;
constexpr double kFingerLoop = 1.0;
constexpr int kTrail = 4;
// SKIP under the top bar on the right.
const Vec2 kSkipPosition(-24.0, -250.0);
const Vec2 kSkipSize(170.0, 76.0);

// A fingertip: a soft white disc with a pale ring, made once.
engine::TexturePtr fingertip() {
    static engine::TexturePtr texture;
    if (texture) return texture;
    IconCanvas c(64);
    c.circle(0.5f, 0.5f, 0.48f, IconCanvas::hex(0xfff4dc, 0.35f));
    c.circle(0.5f, 0.5f, 0.34f, IconCanvas::hex(0xffffff, 1.0f));
    c.ring(0.5f, 0.5f, 0.34f, 0.39f, IconCanvas::hex(0x5a3010, 0.6f));
    texture = c.toTexture("Fingertip");
    return texture;
}

// The direction of each move's swipe on the canvas (y up).
Vec2 swipeOf(int move, double time) {
    if (move == 0) return Vec2(std::fmod(time, 2.0 * kFingerLoop) < kFingerLoop ? -1.0 : 1.0, 0.0);
    return Vec2(0.0, move == 1 ? 1.0 : -1.0);
}

} // namespace

bool GuidedStart::due() { return keys::getInt(keys::GuideDone) == 0; }
void GuidedStart::replay() { keys::setInt(keys::GuideDone, 0); }

std::string GuidedStart::hintText(Move m, bool keys) {
    switch (m) {
    case Move::Lane: return keys ? "Press \u2190 or \u2192 to change lanes" : "Swipe left or right to change lanes";
    case Move::Jump: return keys ? "Press \u2191 to jump" : "Swipe up to jump";
    case Move::Roll: return keys ? "Press \u2193 to roll" : "Swipe down to roll";
    }
    return "";
}

void GuidedStart::onStart() {
    // (The street, made before this, has asked for its first segments in its own start.)
    if (!active_) return;
    build();
}

const engine::Template* GuidedStart::choose(double z) {
    if (!active_ && plan_.empty()) {
        // The first ask: a newcomer's street, if the guided start is due.
        if (!due() || lessons_.size() > 0 || doneAge_ >= 0.0) return nullptr;
        active_ = true;
        for (int k = 0; k < freeSegments; ++k) plan_.push_back(-1);
        for (int m = 0; m < kMoves; ++m) {
            plan_.push_back(m);
            plan_.push_back(-1);
        }
    }
    if (!active_) return nullptr;
    if (plan_.empty()) {
        // Again each lesson whose move is still to be made.
        for (int m = 0; m < kMoves; ++m)
            if (!done_[m]) {
                plan_.push_back(m);
                plan_.push_back(-1);
            }
        if (plan_.empty()) return nullptr;
    }
    const int next = plan_.front();
    plan_.pop_front();
    if (next < 0) return &floor;
    lessons_.push_back({Move(next), z + lessonZ[next]});
    return &lesson[next];
}

void GuidedStart::build() {
    if (!canvas || panel_) return;
    engine::Engine& e = engine();
    panel_ = hud::element(e, "GuideHint", canvas, Vec2(0.5, 0.0), kHintPosition, kHintSize);
    text_ = hud::label(e, "GuideText", hud::element(e, "GuideLine", panel_, Vec2(0.5, 0.0), kTextPosition, Vec2(kHintSize.x, 110.0)), "",
                       kLineFont, hud::kCream);
    for (int k = 0; k < kTrail; ++k) {
        engine::GameObject* dot = hud::element(e, "GuideTrail", panel_, kGestureAnchor, Vec2(0.0), Vec2(kFingerSize, kFingerSize));
        hud::picture(dot, fingertip(), engine::Vec4f(1.0f, 1.0f, 1.0f, 0.0f));
        trail_.push_back(dot);
    }
    finger_ = hud::element(e, "GuideFinger", panel_, kGestureAnchor, Vec2(0.0), Vec2(kFingerSize, kFingerSize));
    hud::picture(finger_, fingertip(), engine::Vec4f(1.0f, 1.0f, 1.0f, 0.95f));
    key_ = hud::plate(e, "GuideKey", panel_, kGestureAnchor, Vec2(0.0), Vec2(120.0, 120.0), PlateStyle::Brass, 18);
    keyShadow_ = panel_->findChild("GuideKeyShadow");
    keyGlyph_ = hud::label(e, "GuideKeyGlyph", key_, "\u2191", 72.0, hud::kInk);
    keyGlyph_->outlineColor = engine::Vec4f(0.0f);
    panel_->setActive(false);
    engine::Button* skip =
        hud::button(e, "GuideSkipButton", canvas, Vec2(1.0, 1.0), kSkipPosition, kSkipSize, PlateStyle::Smoke, "SKIP", [this] { finish(); });
    // The arrows stay the hero's (a focusable button would take them for the focus ring).
    skip->focusable = false;
    skip_ = &skip->gameObject();
    doneText_ = hud::label(e, "GuideDoneText", hud::element(e, "GuideDone", canvas, Vec2(0.5, 0.5), Vec2(0.0, 120.0), Vec2(640.0, 100.0)),
                           "Well done! Now run!", 56.0, hud::kGold);
    doneText_->gameObject().transform().parent()->gameObject().setActive(false);
}

void GuidedStart::finish() {
    if (!active_) return;
    active_ = false;
    if (holding_) {
        // SKIP while the run holds: it goes on.
        holding_ = false;
        GameControll::pause = false;
    }
    plan_.clear();
    keys::setInt(keys::GuideDone, 1);
    showHint(-1);
    if (skip_) skip_->setActive(false);
    // (The button's plate casts its shadow from a sibling.)
    if (canvas)
        if (engine::GameObject* shadow = canvas->findChild("GuideSkipButtonShadow")) shadow->setActive(false);
    doneAge_ = 0.0;
    if (doneText_) doneText_->gameObject().transform().parent()->gameObject().setActive(true);
}

void GuidedStart::showHint(int move) {
    if (move == hint_) return;
    hint_ = move;
    hintAge_ = 0.0;
    if (panel_) panel_->setActive(move >= 0);
}

void GuidedStart::animateHint() {
    if (hint_ < 0 || !panel_) return;
    hintAge_ += time().deltaTime;
    const bool keys = input().lastDevice() != engine::InputDevice::Pointer;
    text_->text = hintText(Move(hint_), keys);
    finger_->setActive(!keys);
    for (engine::GameObject* dot : trail_) dot->setActive(!keys);
    key_->setActive(keys);
    if (keyShadow_) keyShadow_->setActive(keys);
    const Vec2 dir = swipeOf(hint_, hintAge_);
    const double u = std::fmod(hintAge_, kFingerLoop) / kFingerLoop;
    if (keys) {
        keyGlyph_->text = hint_ == 0 ? (dir.x < 0.0 ? "\u2190" : "\u2192") : hint_ == 1 ? "\u2191" : "\u2193";
        // The key goes down and up once a loop.
        const double press = u < 0.25 ? std::sin(3.14159265 * u / 0.25) : 0.0;
        if (auto* r = key_->getComponent<engine::RectTransform>()) r->sizeDelta = Vec2(120.0, 120.0) * (1.0 - 0.12 * press);
        return;
    }
    // The finger slides along the swipe, its trail fading behind it.
    const double ease = u < 0.7 ? std::sin(0.5 * 3.14159265 * u / 0.7) : 1.0;
    const Vec2 start = dir * (-kFingerTravel * 0.5);
    if (auto* r = finger_->getComponent<engine::RectTransform>()) r->anchoredPosition = start + dir * (kFingerTravel * ease);
    if (auto* img = finger_->getComponent<engine::Image>()) img->color.w = float(u < 0.8 ? 0.95 : 0.95 * (1.0 - (u - 0.8) / 0.2));
    for (size_t k = 0; k < trail_.size(); ++k) {
        const double back = std::max(0.0, ease - 0.12 * double(k + 1));
        if (auto* r = trail_[k]->getComponent<engine::RectTransform>()) {
            r->anchoredPosition = start + dir * (kFingerTravel * back);
            r->sizeDelta = Vec2(kFingerSize, kFingerSize) * (0.8 - 0.12 * double(k));
        }
        if (auto* img = trail_[k]->getComponent<engine::Image>()) img->color.w = float(ease > 0.05 ? 0.4 / double(k + 2) : 0.0);
    }
}

void GuidedStart::release(SwipeDirection made) {
    holding_ = false;
    tracking_ = false;
    GameControll::pause = false;
    Controller* hero = track->tPlayer->gameObject().getComponent<Controller>();
    if (!hero) return;
    // The hero makes the move the player made while the run held, in its next frame, as if
    // the swipe had just come (its own order of physics and motion keeps the move whole).
    hero->sSwipeDirection = made;
}

void GuidedStart::hold(double /*dt*/) {
    // Someone let the run go (the pause panel's continue): it holds again.
    const bool panelUp = pausePanel && pausePanel->activeInHierarchy();
    if (!GameControll::pause && !panelUp) GameControll::pause = true;
    if (panelUp) {
        tracking_ = false;
        return;
    }
    // The player's swipe, read as the hero reads it (the keys come as swipes too).
    const engine::Input& in = input();
    if (in.pointerPressed()) {
        pressedAt_ = in.pointerPosition();
        tracking_ = true;
    }
    if (!tracking_) return;
    const engine::Vec2 d = in.pointerPosition() - pressedAt_;
    Controller* hero = track->tPlayer->gameObject().getComponent<Controller>();
    const float minLength = float(in.screenWidth()) / (hero ? hero->fSensitivity : 15.0f);
    const SwipeDirection made = Controller::classify(float(d.x), float(d.y), minLength);
    if (made == SwipeDirection::Null) {
        if (in.pointerReleased()) tracking_ = false;
        return;
    }
    tracking_ = false;
    const int move = made == SwipeDirection::Left || made == SwipeDirection::Right ? 0 : made == SwipeDirection::Jump ? 1 : 2;
    // Only the move the lesson asks for lets the run go on.
    if (move != hint_) return;
    done_[move] = true;
    UiSounds::play(engine(), sound::select);
    showHint(-1);
    release(made);
}

void GuidedStart::onUpdate() {
    if (doneAge_ >= 0.0 && doneText_) {
        doneAge_ += time().deltaTime;
        if (doneAge_ >= doneSeconds) doneText_->gameObject().transform().parent()->gameObject().setActive(false);
    }
    if (!active_ || !track || !track->tPlayer) return;
    if (holding_) {
        hold(time().deltaTime);
        animateHint();
        if (!holding_) {
            bool all = true;
            for (bool d : done_) all = all && d;
            if (all) finish();
        }
        return;
    }
    const double heroZ = track->tPlayer->position().z;
    const double speed = std::max(1.0, double(Controller::speed) * 2.0);
    // The next lesson ahead of the hero (or right at it).
    const Lesson* ahead = nullptr;
    for (const Lesson& l : lessons_)
        if (l.z - heroZ > -1.0) {
            ahead = &l;
            break;
        }
    int want = -1;
    if (ahead && !done_[int(ahead->move)] && !Controller::iDie) {
        const int m = int(ahead->move);
        const double seconds = (ahead->z - heroZ) / speed;
        if (seconds <= hintLeadSeconds) want = m;
        const bool onFoot = !Controller::iJump && !Controller::iFly;
        if (seconds <= holdSeconds[m] && seconds > shieldLeadSeconds && onFoot && !GameControll::pause) {
            // Just before the obstacle: the run holds for the move.
            showHint(m);
            holding_ = true;
            tracking_ = false;
            GameControll::pause = true;
            animateHint();
            return;
        }
        // Reached in the air, where the move cannot be made: the shield carries the hero
        // through and the lesson comes again.
        if (seconds <= shieldLeadSeconds && !GameControll::SaveMe) GameControll::SaveMe = true;
    }
    showHint(want);
    animateHint();
}

void GuidedStart::describe(nlohmann::json& out) const {
    out["active"] = active_;
    out["done"] = {done_[0], done_[1], done_[2]};
    out["hint"] = hint_;
    out["holding"] = holding_;
}

} // namespace game
