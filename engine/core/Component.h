#pragma once
// Base of every behaviour attached to an object. The engine calls the hooks at the
// moments documented in Engine::runFrame.
#include "engine/core/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Collider;
class Engine;
class GameObject;
class Input;
class Random;
class Transform;
struct Time;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const Time& time() const;
    Input& input() const;
    Random& random() const;

    // A disabled component gets no start, per-frame, physics-step or after-per-frame calls.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy and not being removed.
    bool isLive() const;

    // Starts a timed routine owned by this component's object. Its first step runs now.
    void startRoutine(Routine routine);
    // Calls the operation registered under this name after a delay in seconds of game time.
    void invoke(const std::string& name, double delaySeconds);
    // True while a delayed call of this name from this component is pending.
    bool isInvoking(const std::string& name) const;
    // Drops every pending delayed call of this component.
    void cancelInvokes();

protected:
    // Makes an operation callable by name through invoke().
    void registerCall(const std::string& name, std::function<void()> fn) { calls_[name] = std::move(fn); }

public:
    // Hooks. Created: once, when the object is first active. Start: once, before the first
    // per-frame step. Enabled/disabled: when the component becomes live or stops being live.
    virtual void onCreated() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    // The component's type name for dumps.
    virtual const char* typeName() const { return "Component"; }
    // Extra fields for the scene dump (texts, states); nothing by default.
    virtual void describe(nlohmann::json& /*out*/) const {}

    // Which per-frame hooks this component's class overrides (set by addComponent), so the
    // engine only dispatches to those.
    enum Hook : uint8_t { HookUpdate = 1, HookPhysics = 2, HookLate = 4, HookAll = 7 };
    uint8_t hooks() const { return hooks_; }

private:
    friend class Engine;
    friend class GameObject;
    void runCall(const std::string& name);

    uint8_t hooks_ = HookAll;
    bool doomed_ = false; // removal requested
    size_t hookIndex_[3] = {0, 0, 0};

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool removed_ = false;
    size_t index_ = 0;
    std::map<std::string, std::function<void()>> calls_;
};

} // namespace engine
