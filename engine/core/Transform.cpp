/*
 * Keeps an object's pose as values local to its parent and works out world values on demand. Reads
 * climb the parent chain and cache each result with the epoch shared by all transforms. Setters
 * turn a world value into the parent's space, store it and call changed(), which makes every
 * cached world value stale. setParent() rewires the chain and can express the old world pose under
 * the new parent.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // A change to any ancestor moves this point too; comparing the shared epoch catches that
    // without walking up the chain.
    if (positionEpoch_ != epoch_) {
        worldPosition_ = parent_->transformPoint(localPosition_);
        positionEpoch_ = epoch_;
    }
    return worldPosition_;
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    changed();
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (rotationEpoch_ != epoch_) {
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        rotationEpoch_ = epoch_;
    }
    return worldRotation_;
}

void Transform::setRotation(const Quat& world) {
    const Quat w = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * w) : w;
    changed();
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (scaleEpoch_ != epoch_) {
        worldScale_ = parent_->lossyScale() * localScale_;
        scaleEpoch_ = epoch_;
    }
    return worldScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Vec3 s = lossyScale();
    const Vec3 unrotated = glm::inverse(rotation()) * (world - position());
    // An axis scaled to 0 has no inverse and yields 0 instead of a division by zero: scale (2, 0,
    // 1) turns (4, 3, 5) into (2, 0, 5).
    return Vec3(s.x != 0 ? unrotated.x / s.x : 0.0, s.y != 0 ? unrotated.y / s.y : 0.0, s.z != 0 ? unrotated.z / s.z : 0.0);
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // A loop in the parent chain would make the walks up it endless.
    if (newParent && (newParent == this || newParent->isChildOf(*this))) {
        fatalError("Transform::setParent: cannot parent an object under itself or its own child");
    }
    // Read before parent_ changes; afterwards these calls would answer for the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    const bool wasActive = owner_.activeInHierarchy();
    parent_ = newParent;
    changed();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale 6 under a parent scaled 2 becomes local 3; under a parent axis of 0 the
        // world scale is kept as the local one.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0);
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
        changed();
    }
    owner_.hierarchyActivationMayHaveChanged(wasActive);
}

Transform* Transform::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() == head) {
            if (slash == std::string_view::npos) return c;
            // Siblings may share a name, so a failed search below one match goes on with the next.
            if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

} // namespace engine
