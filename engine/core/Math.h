#pragma once
// Vector types of the engine. World positions are double precision; x right, y up, z forward.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::dvec2;
using Vec3 = glm::dvec3;
using Vec4 = glm::dvec4;
using Quat = glm::dquat;
using Vec2f = glm::vec2;
using Vec3f = glm::vec3;
using Vec4f = glm::vec4;

// Rotation from Euler angles in degrees, applied about z, then x, then y.
// A positive angle about x pitches +z down; a positive angle about y turns +z toward +x.
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// The identity rotation.
inline Quat identityQuat() { return Quat(1.0, 0.0, 0.0, 0.0); }

} // namespace engine
