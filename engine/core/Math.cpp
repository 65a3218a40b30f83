#include "engine/core/Math.h"

#include <cmath>

namespace engine {
namespace {

double wrapDegrees(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0) r += 360.0;
    // Rounding noise near a full turn reads back as 0.
    if (r >= 360.0 - 1e-9) r = 0.0;
    return r;
}

} // namespace

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Matrix of R = Ry * Rx * Rz; with c = cos and s = sin:
    // m[2][1] (row 1, col 2) = -sin(x)
    const glm::dmat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const double sx = -m[2][1];
    double x, y, z;
    if (std::abs(sx) < 0.9999999) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in y.
        x = sx > 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    return Vec3(wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z)));
}

} // namespace engine
