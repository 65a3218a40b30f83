#pragma once
// A node of the scene: name, tag, active flag, transform and components.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Engine;

class GameObject {
public:
    GameObject(Engine& engine, std::string name, uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // The object's own flag, and whether it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Shows or hides the object and its children. Hidden objects get no callbacks,
    // are not drawn and take no part in collision.
    void setActive(bool active);

    // Adds a component; its created callback runs at once when the object is active
    // (or when a template being built is finished), otherwise when it is first shown.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A hook the class does not override has the base class's member type.
        uint8_t hooks = 0;
        if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) hooks |= 1;
        if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) hooks |= 2;
        if (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) hooks |= 4;
        setHooks(raw, hooks);
        attach(std::move(c));
        return raw;
    }
    // The first component of type T on this object, or null.
    template <typename T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first component of type T on this object or below it (active or not), or null.
    template <typename T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The child object with this name (or path "a/b"), or null.
    GameObject* findChild(std::string_view nameOrPath) const;

    // True once removal has been requested; the object goes at the end of the frame.
    bool pendingRemoval() const { return pendingRemoval_; }

    // Engine internals.
    void hierarchyActivationMayHaveChanged(bool wasActiveInHierarchy);

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);
    static void setHooks(Component* c, uint8_t hooks);
    void notifyActivation(bool nowActive);

    Engine& engine_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool pendingRemoval_ = false;
    bool keepAcrossLoads_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
