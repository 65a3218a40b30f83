/*
 * Works out whether a node is active through all its parents and passes changes of that state down
 * the tree to the engine. The state is compared before and after a change, so an unchanged result
 * sends nothing.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, uint64_t id)
    : engine_(engine), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes; under a hidden parent both readings are false and no
    // callback follows.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    hierarchyActivationMayHaveChanged(was);
}

void GameObject::hierarchyActivationMayHaveChanged(bool wasActiveInHierarchy) {
    const bool now = activeInHierarchy();
    if (now != wasActiveInHierarchy) notifyActivation(now);
}

void GameObject::notifyActivation(bool nowActive) {
    engine_.objectActivationChanged(*this, nowActive);
    // Copy: callbacks may reparent children.
    const auto children = transform_.children();
    // A child whose own flag is off was hidden already and stays so, which lets its whole branch
    // be skipped.
    for (Transform* c : children)
        if (c->gameObject().activeSelf_) c->gameObject().notifyActivation(nowActive);
}

void GameObject::setHooks(Component* c, uint8_t hooks) { c->hooks_ = hooks; }

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // Comes last because the created callback may run inside this call and needs the owner set.
    engine_.componentAttached(raw);
}

GameObject* GameObject::findChild(std::string_view nameOrPath) const {
    Transform* t = transform_.find(nameOrPath);
    return t ? &t->gameObject() : nullptr;
}

} // namespace engine
