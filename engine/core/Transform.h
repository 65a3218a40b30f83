#pragma once
// Position, rotation and scale of an object, local to its parent, with world-space accessors.
#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent (or the world without one).
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        changed();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        changed();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    // World values.
    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    // Product of the scales up the hierarchy (no shear).
    Vec3 lossyScale() const;

    // Moves by a world-space offset.
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    // Turns about the object's own axes by Euler angles in degrees.
    void rotateLocal(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

    // Axes of the object in world space.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Turns a point or a direction from local into world space and back.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    // Hierarchy. With keepWorld the world position, rotation and scale stay as they were.
    Transform* parent() const { return parent_; }
    void setParent(Transform* newParent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    // The child with this name, or a path "a/b" of names; null when none.
    Transform* find(std::string_view nameOrPath) const;
    // True when this transform is other or below it.
    bool isChildOf(const Transform& other) const;

    // Grows on every change of this transform's local values or parent.
    uint64_t version() const { return version_; }
    // Sum of the versions up the hierarchy: changes whenever the world pose may have changed.
    uint64_t hierarchyVersion() const {
        uint64_t v = 0;
        for (const Transform* t = this; t; t = t->parent_) v += t->version_;
        return v;
    }

private:
    // Every change of local values or parent: this transform's version, and the epoch of all.
    void changed() {
        ++version_;
        ++epoch_;
    }
    // Grows on any change of any transform: a world value worked out in the same epoch still holds.
    static inline uint64_t epoch_ = 1;

    GameObject& owner_;
    uint64_t version_ = 1;
    // World values last worked out, and the epoch each was worked out in (0: never).
    mutable Vec3 worldPosition_{0.0};
    mutable Quat worldRotation_ = identityQuat();
    mutable Vec3 worldScale_{1.0};
    mutable uint64_t positionEpoch_ = 0, rotationEpoch_ = 0, scaleEpoch_ = 0;
    Vec3 localPosition_{0.0};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
