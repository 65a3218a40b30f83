#pragma once
// The engine: owns the objects, the scenes, time, input and the random source, and runs
// one frame at a time in the order documented at runFrame().
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// Builds an object tree and returns its root. Copying a template calls the builder.
using Template = std::function<GameObject*(Engine&)>;
// Builds the objects of a scene.
using SceneBuilder = std::function<void(Engine&)>;

// The desktop form of a phone's background and foreground.
enum class AppEvent { FocusLost, FocusGained, Minimized, Restored, Quit };

// A subsystem that hooks fixed points of the frame (physics, animation, audio, render data).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After every physics-step callback of one step (trigger detection goes here).
    virtual void physicsStep(double /*fixedDelta*/) {}
    // After routines and delayed calls: animation sampling.
    virtual void animate(double /*delta*/) {}
    // Before a scene's objects are removed by a scene load.
    virtual void beforeSceneUnload() {}
    // True while this subsystem holds the world still (a full-screen advertisement in front of
    // the game, as a phone suspends the game under another screen). While any system holds it,
    // a frame runs only heldFrame of every system: no game time passes, no component is called.
    virtual bool holdsWorld() const { return false; }
    // The whole of a frame while the world is held; frameSeconds is the real frame time.
    virtual void heldFrame(double /*frameSeconds*/) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the last one constructed and still alive).
    static Engine& current();
    static bool hasCurrent();

    // ---- Objects ----
    // Makes an empty active object, optionally under a parent.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Copies a template at a world position and rotation, optionally under a parent
    // (keeping that world position). Created callbacks run before it returns.
    GameObject* instantiate(const Template& t, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& t);
    // Removes an object and its children at the end of this frame, or after a delay.
    void destroy(GameObject* object, double delaySeconds = 0.0);
    // Keeps an object (a root) alive across scene loads.
    void keepAcrossLoads(GameObject* object);
    // The object with this id, or null when it is gone.
    GameObject* findById(uint64_t id) const;
    // First active object with this tag / all active objects with it / first active with this name.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    // Root objects in creation order.
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }
    // All live components of type T, in creation order. The first call for a type scans every
    // component once; from then on the engine keeps a list per type as components come and go.
    template <typename T>
    std::vector<T*> componentsOfType() const {
        const TypeList& list = typeList(typeid(T), &castTo<T>);
        std::vector<T*> out;
        out.reserve(list.entries.size());
        for (const TypeEntry& e : list.entries)
            if (components_[e.index]) out.push_back(static_cast<T*>(e.cast));
        return out;
    }

    // Runs f with created callbacks held back until it returns (for building trees).
    void buildBatch(const std::function<void()>& f);

    // ---- Scenes ----
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    // Loads a scene at the end of this frame. An unknown name is a programming error.
    void loadScene(const std::string& name);
    // Loads a scene now (program start and tests).
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    // A scene was built and its objects have not had their start steps yet (the next frame
    // runs them): what it would show is not a frame of it, so platforms skip drawing it.
    bool sceneAwaitingStart() const { return sceneAwaitingStart_; }
    // Raised after a scene has been built.
    Signal<const std::string&> sceneLoaded;
    // Raised before the objects of a scene go (preferences flush here).
    Signal<> sceneUnloading;

    // ---- Frame ----
    // Runs one frame whose real duration was frameSeconds:
    //  1. created callbacks still pending, then start steps of components created since the
    //     last frame (creation order);
    //  2. physics steps as the accumulated time needs (fixed step, capped catch-up); each step:
    //     every physics-step callback, then EngineSystem::physicsStep (triggers);
    //  3. per-frame steps;
    //  4. timed routines whose wait has elapsed, delayed calls whose time has come;
    //  5. EngineSystem::animate (animation sampling);
    //  6. after-per-frame steps;
    //  7. removals due (destroyed callbacks);
    //  8. a requested scene load.
    // Drawing is done by the platform after this returns. While a system holds the world
    // (EngineSystem::holdsWorld) the frame is only EngineSystem::heldFrame of every system:
    // the frame count and the unscaled clock advance, game time does not.
    void runFrame(double frameSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }

    // Asks the application to quit after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Application lifecycle events from the platform.
    Signal<AppEvent> appEvents;

    // Where saves and logs go.
    const std::string& dataDir() const { return dataDir_; }
    void setDataDir(std::string d) { dataDir_ = std::move(d); }

    // A subsystem owned by this engine (physics world, animation system, ...): made on first
    // use with T(Engine&), registered with addSystem, destroyed after every object is gone.
    template <typename T>
    T& system() {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto p = std::make_unique<T>(*this);
        T& ref = *p;
        ownedSystems_.push_back(std::move(p));
        addSystem(&ref);
        return ref;
    }
    // The owned subsystem of type T, or null when none was made.
    template <typename T>
    T* findSystem() const {
        for (auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Subsystems, called in registration order.
    void addSystem(EngineSystem* s) { systems_.push_back(s); }
    void removeSystem(EngineSystem* s);

    // Extra fields written into the headless run summary.
    std::vector<std::function<void(nlohmann::json&)>> summaryWriters;
    // The live scene tree as JSON: objects, active flags, world positions, component extras.
    nlohmann::json dumpTree() const;

    // ---- Internals used by components ----
    void startRoutine(GameObject* owner, Routine routine);
    void invoke(Component* c, const std::string& name, double delay);
    bool isInvoking(const Component* c, const std::string& name) const;
    void cancelInvokes(const Component* c);
    void componentAttached(Component* c);
    void objectActivationChanged(GameObject& o, bool nowActive);
    size_t routineCount() const { return routines_.size(); }

private:
    // A component of a listed type: its place in components_ and its address as that type.
    struct TypeEntry {
        size_t index;
        void* cast;
    };
    struct TypeList {
        void* (*cast)(Component*) = nullptr;
        std::vector<TypeEntry> entries; // creation order; a slot emptied in components_ is skipped
    };
    template <typename T>
    static void* castTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    const TypeList& typeList(std::type_index type, void* (*cast)(Component*)) const;

    struct RoutineEntry {
        Routine::Handle handle;
        uint64_t owner; // 0: no owner
    };
    struct DelayedCall {
        Component* component;
        uint64_t owner;
        std::string name;
        double due;
        uint64_t order;
    };
    struct DelayedRemoval {
        uint64_t object;
        double due;
    };

    void flushCreated();
    void runCreated(Component* c);
    void runStarts();
    void runPhysics(double dt);
    void runRoutines();
    void runDelayedCalls();
    void runRemovals();
    void removeNow(GameObject* o);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out);
    void resumeRoutine(RoutineEntry& e);
    void unloadScene();
    void buildScene(const std::string& name);

    static Engine* current_;

    std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> creationOrder_;
    std::vector<Component*> components_; // creation order; null = removed
    // Lists of the types asked for by componentsOfType (emptied when components_ is compacted).
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
    // Components that override onUpdate / onPhysicsStep / onLateUpdate; null = removed.
    std::vector<Component*> hookLists_[3];
    void dispatch(int hook);
    std::vector<Component*> pendingCreated_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> removalQueue_;
    std::vector<DelayedRemoval> delayedRemovals_;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedCall> delayedCalls_;
    std::map<std::string, SceneBuilder> scenes_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::string activeScene_;
    std::string requestedScene_;
    std::string dataDir_ = ".";
    Time time_;
    Input input_;
    Random random_;
    uint64_t nextId_ = 1;
    uint64_t nextCallOrder_ = 1;
    int buildDepth_ = 0;
    double physicsAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool sceneAwaitingStart_ = false;
    bool hasSmoothed_ = false;
};

} // namespace engine
