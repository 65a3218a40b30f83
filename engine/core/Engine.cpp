/*
 * Runs the game loop and owns the objects, components, timed routines, delayed calls and scenes it
 * works on. Creation and removal are both deferred: new components queue for their created and
 * start callbacks, while destroyed objects are marked at once and freed later in one pass.
 * runFrame advances the clock, then goes through starts, physics, per-frame steps, routines,
 * delayed calls, animation, late steps, removals and a requested scene load, in that order. The
 * dispatch lists hold bare pointers whose slots are blanked on removal, so positions stay stable
 * until a compaction renumbers them all.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
// Tolerance for comparing accumulated frame times with due times.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

Engine* Engine::current_ = nullptr;

// The engine built last becomes the current one, even while an older engine still exists.
Engine::Engine() { current_ = this; }

// Roots are marked before any callback runs, so a destroy() call on one of them from a callback
// returns early and cannot queue it twice.
Engine::~Engine() {
    // Remove everything with its destroyed callbacks, then drop routines left without owner.
    for (auto& [id, o] : objects_)
        if (!o->transform().parent()) o->pendingRemoval_ = true;
    for (GameObject* o : creationOrder_)
        if (!o->transform().parent()) removalQueue_.push_back(o);
    runRemovals();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Owned subsystems go last, newest first.
    systems_.clear();
    while (!ownedSystems_.empty()) ownedSystems_.pop_back();
    // A newer engine may have taken over current_, and tearing down an older one must not clear
    // it.
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) fatalError("Engine::current: no engine exists");
    return *current_;
}

bool Engine::hasCurrent() { return current_ != nullptr; }

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    // Ids only count upwards, so routines, delayed calls and delayed removals can store an id and
    // find nothing once the object is freed.
    const uint64_t id = nextId_++;
    auto obj = std::make_unique<GameObject>(*this, std::move(name), id);
    GameObject* raw = obj.get();
    objects_.emplace(id, std::move(obj));
    // objects_ owns the object; creationOrder_ only lists it, and gives the find functions and
    // roots() their order.
    creationOrder_.push_back(raw);
    if (parent) raw->transform().setParent(&parent->transform(), false);
    return raw;
}

// Holds back created callbacks until f has finished. The depth counter lets batches nest: only the
// outermost one flushes, so a template that instantiates another template still gets its callbacks
// after the whole tree is built.
void Engine::buildBatch(const std::function<void()>& f) {
    ++buildDepth_;
    f();
    --buildDepth_;
    if (buildDepth_ == 0) flushCreated();
}

GameObject* Engine::instantiate(const Template& t, const Vec3& position, const Quat& rotation, GameObject* parent) {
    GameObject* root = nullptr;
    buildBatch([&] {
        root = t(*this);
        if (!root) fatalError("Engine::instantiate: a template returned no object");
        // Placing and parenting happen inside the batch, so onCreated already sees the object
        // where it belongs.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        if (parent) root->transform().setParent(&parent->transform(), true);
    });
    return root;
}

GameObject* Engine::instantiate(const Template& t) {
    GameObject* root = nullptr;
    buildBatch([&] {
        root = t(*this);
        if (!root) fatalError("Engine::instantiate: a template returned no object");
    });
    return root;
}

// With a delay the object is only noted by id and stays fully active until runRemovals finds it
// due: a delay of 2 at time 10 falls due at 12. Without one the whole subtree is marked now, which
// hides it from the find functions and stops its per-frame hooks, but its callbacks and the
// freeing wait for runRemovals. A second call on a marked object does nothing.
void Engine::destroy(GameObject* object, double delaySeconds) {
    if (!object || object->pendingRemoval_) return;
    if (delaySeconds > 0) {
        delayedRemovals_.push_back({object->id(), time_.time + delaySeconds});
        return;
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->pendingRemoval_ = true;
        for (auto& c : o->components_) c->doomed_ = true;
    }
    removalQueue_.push_back(object);
}

void Engine::keepAcrossLoads(GameObject* object) {
    if (!object) return;
    // Only roots survive on their own: a kept child is moved to the root.
    if (object->transform().parent()) object->transform().setParent(nullptr, true);
    // unloadScene reads this flag on roots only, so a kept object that is later parented under an
    // ordinary root is removed with that root.
    object->keepAcrossLoads_ = true;
}

// Also returns objects already marked for removal; callers that must not act on those check
// pendingRemoval_ themselves.
GameObject* Engine::findById(uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// The first match in creation order wins; hidden objects and those awaiting removal are skipped.
GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* o : creationOrder_)
        if (!o->pendingRemoval_ && o->tag() == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : creationOrder_)
        if (!o->pendingRemoval_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    for (GameObject* o : creationOrder_)
        if (!o->pendingRemoval_ && o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

// Returns a copy, hidden and marked objects included, so the caller can destroy objects while
// walking it.
std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : creationOrder_)
        if (!o->transform().parent()) out.push_back(o);
    return out;
}

// Lists a parent before its children; runRemovals walks the result backwards to reach the children
// first.
void Engine::collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) collectSubtree(&c->gameObject(), out);
}

// ---------------------------------------------------------------- components

const Engine::TypeList& Engine::typeList(std::type_index type, void* (*cast)(Component*)) const {
    // The first request for a type scans every component; after that componentAttached keeps the
    // list up to date. Removal blanks the slot in components_ but leaves the entry here, so check
    // the slot at the entry's index before using its pointer. Compaction clears all these lists,
    // so do not hold the returned reference across runRemovals.
    auto [it, made] = typeLists_.try_emplace(type);
    TypeList& list = it->second;
    if (made) {
        list.cast = cast;
        for (size_t i = 0; i < components_.size(); ++i)
            if (components_[i])
                if (void* p = cast(components_[i])) list.entries.push_back({i, p});
    }
    return list;
}

// Needs owner_ and hooks_ to be set beforehand. Bit k of hooks_ selects hook list k: a class
// overriding onUpdate and onLateUpdate has the value 1 + 4 = 5 and joins lists 0 and 2. index_ and
// hookIndex_ record the slots that runRemovals blanks later.
void Engine::componentAttached(Component* c) {
    c->index_ = components_.size();
    components_.push_back(c);
    for (auto& [type, list] : typeLists_)
        if (void* p = list.cast(c)) list.entries.push_back({c->index_, p});
    for (int k = 0; k < 3; ++k)
        if (c->hooks_ & (1 << k)) {
            c->hookIndex_[k] = hookLists_[k].size();
            hookLists_[k].push_back(c);
        }
    if (!c->owner_->activeInHierarchy()) return; // created when first shown
    if (buildDepth_ > 0)
        pendingCreated_.push_back(c);
    else
        runCreated(c);
}

void Engine::runCreated(Component* c) {
    if (c->created_ || c->removed_) return;
    c->created_ = true;
    c->onCreated();
    if (c->removed_) return;
    // onCreated may have hidden, shown or disabled things, so the state is read afresh, and live_
    // keeps onEnabled from being called twice.
    if (c->enabled_ && c->owner_->activeInHierarchy() && !c->live_) {
        c->live_ = true;
        c->onEnabled();
    }
    // Queued even when not live; runStarts holds it back until it is.
    pendingStart_.push_back(c);
}

void Engine::flushCreated() {
    // Callbacks may add more components; they join the end of the list.
    for (size_t i = 0; i < pendingCreated_.size(); ++i) {
        // A callback that instantiates something triggers a nested flush, which walks this list
        // from its beginning and then clears it. The created_ test in runCreated prevents repeats,
        // and rereading size() ends the outer loop.
        Component* c = pendingCreated_[i];
        if (!c->removed_ && c->owner_->activeInHierarchy()) runCreated(c);
    }
    pendingCreated_.clear();
}

// Covers this object's own components, not its children. The first time it is shown a component
// goes through runCreated, which calls onEnabled itself; later showings call onEnabled alone. A
// component that never went live gets no onDisabled.
void Engine::objectActivationChanged(GameObject& o, bool nowActive) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->removed_) continue;
        if (nowActive) {
            if (!c->created_) {
                if (buildDepth_ > 0)
                    pendingCreated_.push_back(c);
                else
                    runCreated(c);
            } else if (c->enabled_ && !c->live_) {
                c->live_ = true;
                c->onEnabled();
            }
        } else if (c->live_) {
            c->live_ = false;
            c->onDisabled();
        }
    }
}

// ---------------------------------------------------------------- routines and delayed calls

void Engine::startRoutine(GameObject* owner, Routine routine) {
    // Takes the coroutine handle over from the Routine, so from here on the engine must destroy
    // it. The first step runs before the entry is listed, and a routine that finishes in that step
    // is never listed. Owner 0 means no owner.
    Routine::Handle h = routine.release();
    if (!h) return;
    RoutineEntry e{h, owner ? owner->id() : 0};
    resumeRoutine(e);
    if (e.handle) routines_.push_back(e);
}

void Engine::resumeRoutine(RoutineEntry& e) {
    e.handle.resume();
    if (e.handle.done()) {
        e.handle.destroy();
        // The empty handle marks the entry as finished, for startRoutine and for the clean-up in
        // runRoutines.
        e.handle = {};
        return;
    }
    auto& p = e.handle.promise();
    // A routine sleeps at least until the next frame, however short its wait. Waiting 0.5 seconds
    // at frame 10 and time 2.0 gives wakeFrame 11 and wakeTime 2.5.
    p.wakeFrame = time_.frameCount + 1;
    p.wakeTime = p.waitsSeconds ? time_.time + p.requestedWait : time_.time;
}

void Engine::runRoutines() {
    // Routines started during the loop land beyond n; they have already run their first step and
    // must not run again this frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        const uint64_t ownerId = routines_[i].owner;
        if (ownerId) {
            GameObject* o = findById(ownerId);
            if (!o || o->pendingRemoval_) {
                routines_[i].handle.destroy();
                routines_[i].handle = {};
                continue;
            }
            // Routines of hidden objects wait until the object is shown again.
            if (!o->activeInHierarchy()) continue;
        }
        const auto& p = routines_[i].handle.promise();
        // The tolerance absorbs rounding: ten frames of 0.1 add up to slightly less than 1.0, yet
        // a wait until 1.0 should end there. Wake times are not moved while an object is hidden,
        // so an overdue routine resumes on the first pass after it is shown.
        if (time_.frameCount < p.wakeFrame || time_.time + kTimeEpsilon < p.wakeTime) continue;
        // Works on a copy because the routine may start others, and the growing vector would
        // invalidate a reference into it.
        RoutineEntry e = routines_[i];
        resumeRoutine(e);
        routines_[i].handle = e.handle;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
}

void Engine::invoke(Component* c, const std::string& name, double delay) {
    // The name is checked now, so a misspelt one fails at the call and not when it falls due.
    if (!c->calls_.count(name)) fatalError("invoke: " + std::string(c->typeName()) + " has no operation named \"" + name + "\"");
    // A negative delay counts as zero. A zero delay asked for in onUpdate still runs this frame,
    // since delayed calls come after the per-frame steps.
    delayedCalls_.push_back({c, c->owner_->id(), name, time_.time + std::max(0.0, delay), nextCallOrder_++});
}

bool Engine::isInvoking(const Component* c, const std::string& name) const {
    for (const auto& d : delayedCalls_)
        if (d.component == c && d.name == name) return true;
    return false;
}

void Engine::cancelInvokes(const Component* c) {
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [c](const DelayedCall& d) { return d.component == c; }),
                        delayedCalls_.end());
}

void Engine::runDelayedCalls() {
    // Due calls leave the pending list before any of them runs. An operation can therefore invoke
    // itself again, even with no delay, and the new call waits for the next frame.
    std::vector<DelayedCall> due;
    for (auto it = delayedCalls_.begin(); it != delayedCalls_.end();) {
        if (it->due <= time_.time + kTimeEpsilon) {
            due.push_back(*it);
            it = delayedCalls_.erase(it);
        } else {
            ++it;
        }
    }
    // Calls run by due time, and those due at the same moment in the order they were asked for.
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (const auto& d : due) {
        GameObject* o = findById(d.owner);
        // The owner is looked up by id first, because the component pointer dangles once its
        // object has been freed.
        if (!o || o->pendingRemoval_ || d.component->removed_) continue;
        d.component->runCall(d.name);
    }
}

// ---------------------------------------------------------------- removal

void Engine::removeSystem(EngineSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// Works in phases: queue what is due, run the callbacks and blank the list slots, purge everything
// that points at the removed components, then free. No object is freed before the last callback
// has run, so callbacks can still reach the others being removed.
void Engine::runRemovals() {
    // Delayed removals whose time has come join the queue.
    for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
        if (it->due <= time_.time + kTimeEpsilon) {
            // destroy() without a delay only marks and queues, so it does not disturb the list
            // being walked here.
            if (GameObject* o = findById(it->object)) destroy(o);
            it = delayedRemovals_.erase(it);
        } else {
            ++it;
        }
    }
    if (removalQueue_.empty()) return;
    std::unordered_set<GameObject*> gone;
    // Destroyed callbacks may remove more objects: the queue grows while we go.
    for (size_t q = 0; q < removalQueue_.size(); ++q) {
        GameObject* root = removalQueue_[q];
        if (gone.count(root)) continue;
        std::vector<GameObject*> subtree;
        collectSubtree(root, subtree);
        // Children first, so a parent's callback still sees itself whole.
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
            GameObject* o = *it;
            // An object destroyed on its own and again through its parent appears in both
            // subtrees; its callbacks must run once.
            if (gone.count(o)) continue;
            gone.insert(o);
            o->pendingRemoval_ = true;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->live_) {
                    c->live_ = false;
                    c->onDisabled();
                }
                // A component whose object was never shown was never created, so it gets no
                // onDestroyed either.
                if (c->created_) c->onDestroyed();
                c->removed_ = true;
                c->doomed_ = true;
                // Slots are blanked and not erased, which keeps the stored indices of all other
                // components valid.
                components_[c->index_] = nullptr;
                for (int k = 0; k < 3; ++k)
                    if (c->hooks_ & (1 << k)) hookLists_[k][c->hookIndex_[k]] = nullptr;
            }
        }
    }
    // Routines and delayed calls of removed objects end with them.
    for (auto& r : routines_)
        if (r.handle && r.owner) {
            // Depends on the objects still being in objects_, so this has to come before they are
            // erased.
            GameObject* o = findById(r.owner);
            if (o && gone.count(o)) {
                r.handle.destroy();
                r.handle = {};
            }
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                    routines_.end());
    // The test reads removed_ through the component pointer, as dropRemoved does below, so these
    // purges must also come before the freeing.
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& d) { return d.component->removed_; }),
                        delayedCalls_.end());
    auto dropRemoved = [](std::vector<Component*>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](Component* c) { return c->removed_; }), v.end());
    };
    dropRemoved(pendingStart_);
    dropRemoved(pendingCreated_);
    // Detach the removed roots from surviving parents, then free everything.
    for (GameObject* o : gone) {
        // Only a surviving parent needs this: it would otherwise keep a child that is about to be
        // freed. Parents that go too are left alone.
        Transform* p = o->transform().parent();
        if (p && !gone.count(&p->gameObject())) o->transform().setParent(nullptr, false);
    }
    creationOrder_.erase(std::remove_if(creationOrder_.begin(), creationOrder_.end(), [&](GameObject* o) { return gone.count(o) > 0; }),
                         creationOrder_.end());
    removalQueue_.clear();
    for (GameObject* o : gone) objects_.erase(o->id());
    // Compact the dispatch list now and then.
    size_t nulls = 0;
    for (Component* c : components_) nulls += (c == nullptr);
    // Compacts only when there are more than 64 blanks and they exceed a quarter of the list: 100
    // blanks among 300 slots qualify, 100 among 500 do not.
    if (nulls > 64 && nulls * 4 > components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->index_ = i;
        // The entries hold the old indices; each list is rebuilt at the next typeList request.
        typeLists_.clear();
        for (int k = 0; k < 3; ++k) {
            auto& list = hookLists_[k];
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            for (size_t i = 0; i < list.size(); ++i) list[i]->hookIndex_[k] = i;
        }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

// Only records the request, and runFrame acts on it at the end of the frame. Of several requests
// in one frame the last wins.
void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) fatalError("loadScene: no scene is registered under the name \"" + name + "\"");
    requestedScene_ = name;
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) fatalError("loadScene: no scene is registered under the name \"" + name + "\"");
    unloadScene();
    buildScene(name);
}

void Engine::unloadScene() {
    // Listeners and systems are told first, while the old scene's objects still exist.
    sceneUnloading.raise();
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->beforeSceneUnload();
    for (GameObject* o : roots())
        if (!o->keepAcrossLoads_) destroy(o);
    // Delayed removals of the old scene's objects are gone with them.
    runRemovals();
}

void Engine::buildScene(const std::string& name) {
    activeScene_ = name;
    // Cleared before building, so a load requested by the builder or by a created callback is kept
    // for the end of a later frame.
    requestedScene_.clear();
    buildBatch([&] { scenes_.at(name)(*this); });
    sceneAwaitingStart_ = true;
    // Created callbacks have run when the batch closes, but start steps wait for the next
    // runStarts, so listeners act between the two.
    sceneLoaded.raise(name);
}

// ---------------------------------------------------------------- frame

void Engine::runStarts() {
    sceneAwaitingStart_ = false;
    flushCreated();
    std::vector<Component*> batch;
    // Components created by an onStart join the emptied list and start next frame. Those not yet
    // live are put back and tried again every frame.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (c->removed_) continue;
        if (c->started_) continue;
        if (!c->live_ || c->owner_->pendingRemoval_) {
            pendingStart_.push_back(c); // starts when it is first live
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
}

// Turns varying frame times into steps of fixed length and carries the rest over. With steps of
// 0.02, a frame of 0.05 runs two and leaves 0.01. If the cap is 3, a frame of 0.13 runs three, and
// the 0.07 left is cut to 0.01, so a slow frame does not burden the next ones.
void Engine::runPhysics(double dt) {
    physicsAccumulator_ += dt;
    int steps = 0;
    const double fixed = time_.fixedDeltaTime;
    const double frameDelta = time_.deltaTime;
    while (physicsAccumulator_ + kTimeEpsilon >= fixed && steps < time_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= fixed;
        ++steps;
        time_.inPhysicsStep = true;
        // Code that reads deltaTime during a step must see the step's length; the frame's own
        // value is restored afterwards.
        time_.deltaTime = fixed;
        dispatch(1);
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->physicsStep(fixed);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    // Time that the catch-up cap could not run is dropped.
    if (physicsAccumulator_ > fixed) physicsAccumulator_ = std::fmod(physicsAccumulator_, fixed);
    // The tolerance can let a step run a hair early, leaving a tiny negative remainder.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void Engine::dispatch(int hook) {
    // Index loop over the list as it was: components added during it wait for the next frame.
    const auto& list = hookLists_[hook];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // A blank slot is a removed component. One that went live after this frame's runStarts is
        // skipped until its onStart has run.
        if (!c || !c->live_ || !c->started_ || c->doomed_) continue;
        if (hook == 0)
            c->onUpdate();
        else if (hook == 1)
            c->onPhysicsStep();
        else
            c->onLateUpdate();
    }
}

void Engine::runFrame(double frameSeconds) {
    // A negative frame time becomes 0 and a long stall is cut to maximumDeltaTime; unscaledTime
    // adds up this limited value too.
    const double dt = std::clamp(frameSeconds, 0.0, time_.maximumDeltaTime);
    time_.frameCount += 1;
    time_.unscaledTime += dt;
    // 0. A held world: only the holding systems' own frame.
    bool held = false;
    // One holding system is enough, and then every system gets heldFrame. time_.time stands still,
    // so waits and delays do not run down, and starts, removals and scene loads wait as well;
    // frameCount and unscaledTime go on.
    for (size_t si = 0; si < systems_.size() && !held; ++si) held = systems_[si]->holdsWorld();
    if (held) {
        time_.deltaTime = 0.0;
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->heldFrame(dt);
        return;
    }
    time_.deltaTime = dt;
    // Moves a fifth of the way to the new value: from 0.020, a frame of 0.030 gives 0.016 + 0.006
    // = 0.022. The first frame has nothing to blend with and is taken as it is.
    time_.smoothDeltaTime = hasSmoothed_ ? time_.smoothDeltaTime * 0.8 + dt * 0.2 : dt;
    hasSmoothed_ = true;
    time_.time += dt;

    // 1. Created callbacks still pending, then start steps.
    runStarts();
    // 2. Physics steps.
    runPhysics(dt);
    // 3. Per-frame steps. Components added during the loop wait for the next frame.
    dispatch(0);
    // 4. Timed routines and delayed calls.
    runRoutines();
    runDelayedCalls();
    // 5. Animation sampling.
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->animate(dt);
    // 6. After-per-frame steps.
    dispatch(2);
    // 7. Removals due.
    runRemovals();
    // 8. A requested scene load.
    if (!requestedScene_.empty()) {
        // Must be a copy: buildScene takes the name by reference and clears requestedScene_ before
        // using it to find the builder.
        const std::string name = requestedScene_;
        unloadScene();
        buildScene(name);
    }
}

// ---------------------------------------------------------------- dump

namespace {
// Recurses through the children. Hidden objects are included, with "active" telling them apart.
nlohmann::json dumpObject(const GameObject& o) {
    nlohmann::json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["activeSelf"] = o.activeSelf();
    j["active"] = o.activeInHierarchy();
    const Vec3 p = o.transform().position();
    j["position"] = {p.x, p.y, p.z};
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o.components()) {
        nlohmann::json cj;
        cj["type"] = c->typeName();
        // The type is already filled in, and describe() adds its fields beside it in the same JSON
        // object.
        c->describe(cj);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    nlohmann::json kids = nlohmann::json::array();
    for (const Transform* t : o.transform().children()) kids.push_back(dumpObject(t->gameObject()));
    j["children"] = std::move(kids);
    return j;
}
} // namespace

// Roots appear in creation order, each carrying its subtree.
nlohmann::json Engine::dumpTree() const {
    nlohmann::json j;
    j["scene"] = activeScene_;
    j["frame"] = time_.frameCount;
    j["time"] = time_.time;
    nlohmann::json objs = nlohmann::json::array();
    for (GameObject* o : roots()) objs.push_back(dumpObject(*o));
    j["objects"] = std::move(objs);
    return j;
}

} // namespace engine
