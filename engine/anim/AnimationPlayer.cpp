/*
 * Keeps one playback state per clip and moves time along for the current one only. Each frame
 * advance() adds scaled time, applies the end rule of a Once clip and calls sample(), which maps
 * the time into the clip, checks the bound objects and writes local position, rotation and scale.
 * States, bindings and bound flags are parallel containers under one index, so they must grow and
 * be reset together. play() only changes state; the pose follows at the next advance().
 */
#include "engine/anim/AnimationPlayer.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Index of the last key at or before t (keys sorted by time, at least two of them),
// clamped so that key i + 1 exists.
template <typename Key>
size_t segmentBefore(const std::vector<Key>& keys, double t) {
    // With keys at 0, 1 and 2, t = 1 finds the key at 2 and steps back to index 1; t = 2 finds the
    // end and is clamped from 2 to 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.time; });
    size_t i = it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
    return std::min(i, keys.size() - 2);
}

// Fraction of t between two key times, in [0, 1].
double fractionBetween(double t0, double t1, double t) {
    // Two keys at one time make a jump: the later value is taken and a division by zero avoided.
    if (t1 <= t0) return 1.0;
    return std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
}

template <typename Key>
Vec3 sampleVector(const std::vector<Key>& keys, double t) {
    // Holds the first value before the first key. A single key also ends here, since segmentBefore
    // subtracts 2 from an unsigned size and would wrap around; sample() never passes an empty
    // list.
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const size_t i = segmentBefore(keys, t);
    const double f = fractionBetween(keys[i].time, keys[i + 1].time, t);
    return glm::mix(keys[i].value, keys[i + 1].value, f);
}

Quat sampleRotation(const std::vector<RotationKey>& keys, double t) {
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const size_t i = segmentBefore(keys, t);
    const double f = fractionBetween(keys[i].time, keys[i + 1].time, t);
    // glm's slerp takes the shorter way round.
    return glm::slerp(keys[i].value, keys[i + 1].value, f);
}

// The time inside the clip at which a state is sampled.
double clipTime(const AnimationState& s) {
    const double len = s.clip->length;
    if (len <= 0) return 0.0;
    if (s.clip->wrapMode == WrapMode::Loop) {
        double t = std::fmod(s.time, len);
        // fmod keeps the sign of its first argument, so backward play needs this shift: time -0.25
        // in a clip of length 1 gives -0.25, then 0.75.
        if (t < 0) t += len;
        return t;
    }
    return std::clamp(s.time, 0.0, len);
}

} // namespace

void AnimationPlayer::addClip(AnimationClipPtr clip) {
    if (!clip) fatalError("AnimationPlayer::addClip: null clip");
    const int i = indexOf(clip->name);
    if (i >= 0) {
        // Time, speed and the playing flag carry over to the new clip; the bindings can't, since
        // they match the old clip's tracks by index.
        states_[size_t(i)].clip = std::move(clip);
        bound_[size_t(i)] = false;
        bindings_[size_t(i)].clear();
        return;
    }
    AnimationState s;
    s.clip = std::move(clip);
    // Appending to a deque leaves references to its elements valid, so pointers handed out by
    // state() survive.
    states_.push_back(std::move(s));
    bindings_.emplace_back();
    bound_.push_back(false);
}

int AnimationPlayer::indexOf(const std::string& clipName) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].clip->name == clipName) return int(i);
    return -1;
}

AnimationState* AnimationPlayer::state(const std::string& clipName) {
    const int i = indexOf(clipName);
    return i < 0 ? nullptr : &states_[size_t(i)];
}

bool AnimationPlayer::play(const std::string& clipName) {
    const int i = indexOf(clipName);
    if (i < 0) {
        warnOnce("play:" + clipName, fmt::format("AnimationPlayer on '{}': no clip named '{}'", gameObject().name(), clipName));
        return false;
    }
    // The current clip goes on while it plays; a Once clip that has finished starts over.
    if (i == current_ && states_[size_t(i)].playing) return true;
    // Speed is left alone; times are zeroed for every state, so a clip left half way begins at 0
    // when next played.
    for (AnimationState& s : states_) {
        s.playing = false;
        s.time = 0.0;
    }
    states_[size_t(i)].playing = true;
    current_ = i;
    return true;
}

void AnimationPlayer::rewind(const std::string& clipName) {
    const int i = indexOf(clipName);
    if (i < 0) return;
    states_[size_t(i)].time = 0.0;
    // After stop() no clip is current, so a rewind then zeroes the time and starts nothing.
    if (i == current_) states_[size_t(i)].playing = true;
}

void AnimationPlayer::stop() {
    for (AnimationState& s : states_) {
        s.playing = false;
        s.time = 0.0;
    }
    current_ = -1;
}

bool AnimationPlayer::isPlaying(const std::string& clipName) const {
    const int i = indexOf(clipName);
    return i >= 0 && states_[size_t(i)].playing;
}

const AnimationState* AnimationPlayer::current() const { return current_ < 0 ? nullptr : &states_[size_t(current_)]; }

void AnimationPlayer::advance(double dt) {
    if (current_ < 0) return;
    AnimationState& s = states_[size_t(current_)];
    if (!s.playing) return;
    s.time += dt * s.speed;
    if (s.clip->wrapMode == WrapMode::Once) {
        // With length 1, time 0.9 and a scaled step of 0.2, time reaches 1.1, is set to 1 and
        // playing ends. sample() below still runs, so the end pose is written exactly.
        const double len = std::max(0.0, s.clip->length);
        if (s.time >= len) {
            s.time = len;
            s.playing = false;
        } else if (s.time <= 0.0 && s.speed < 0.0) {
            // Played backwards to its start.
            s.time = 0.0;
            s.playing = false;
        }
    }
    sample(size_t(current_));
}

void AnimationPlayer::refreshRig() {
    for (size_t i = 0; i < states_.size(); ++i) {
        bound_[i] = false;
        bindings_[i].clear();
    }
}

bool AnimationPlayer::bind(size_t index) {
    if (bound_[index]) {
        // Compare through the id only: a stale target must never be dereferenced.
        for (const Binding& b : bindings_[index]) {
            // A track without a target is not retried here; an object added later under that path
            // is found only after a rebind.
            if (!b.target) continue;
            GameObject* o = engine().findById(b.id);
            if (!o || &o->transform() != b.target) return false;
        }
        return true;
    }
    const AnimationClip& clip = *states_[index].clip;
    std::vector<Binding>& out = bindings_[index];
    out.clear();
    out.reserve(clip.tracks.size());
    for (const AnimationTrack& track : clip.tracks) {
        Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
        if (!t)
            warnOnce("path:" + clip.name + ":" + track.path,
                     fmt::format("AnimationPlayer on '{}': clip '{}' animates '{}', which is not in the rig",
                                 gameObject().name(), clip.name, track.path));
        // Pushed even when null, because sample() pairs bindings with tracks by index.
        out.push_back(Binding{t, t ? t->gameObject().id() : 0});
    }
    bound_[index] = true;
    return true;
}

void AnimationPlayer::sample(size_t index) {
    if (!bind(index)) {
        // A bound joint has gone: look every track up again.
        bound_[index] = false;
        // With the flag cleared this call takes the lookup path, which returns true even when some
        // tracks find no object.
        bind(index);
    }
    const AnimationState& s = states_[index];
    const double t = clipTime(s);
    const std::vector<AnimationTrack>& tracks = s.clip->tracks;
    const std::vector<Binding>& b = bindings_[index];
    for (size_t k = 0; k < tracks.size(); ++k) {
        Transform* target = b[k].target;
        if (!target) continue;
        const AnimationTrack& track = tracks[k];
        // An empty key list leaves that part of the transform untouched.
        if (!track.position.empty()) target->setLocalPosition(sampleVector(track.position, t));
        if (!track.rotation.empty()) target->setLocalRotation(sampleRotation(track.rotation, t));
        if (!track.scale.empty()) target->setLocalScale(sampleVector(track.scale, t));
    }
}

void AnimationPlayer::warnOnce(const std::string& key, const std::string& line) {
    // Keys are kept for the player's lifetime, so asking every frame for an unknown clip logs one
    // line.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::warn(line);
}

void AnimationPlayer::onStart() {
    if (playOnStart && !defaultClip.empty() && current_ < 0) play(defaultClip);
}

void AnimationPlayer::onEnabled() {
    if (registered_) return;
    engine().system<AnimationSystem>().add(this);
    registered_ = true;
}

// A disabled player stays registered; the system skips it, so the pose holds.
void AnimationPlayer::onDisabled() {}

void AnimationPlayer::onDestroyed() {
    if (!registered_) return;
    if (AnimationSystem* sys = engine().findSystem<AnimationSystem>()) sys->remove(this);
    registered_ = false;
}

void AnimationPlayer::describe(nlohmann::json& out) const {
    const AnimationState* s = current();
    out["clip"] = s ? s->name() : std::string();
    out["playing"] = s ? s->playing : false;
    out["time"] = s ? s->time : 0.0;
    out["normalizedTime"] = s ? s->normalizedTime() : 0.0;
    out["enabled"] = enabled();
}

} // namespace engine
