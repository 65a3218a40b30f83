#include "engine/physics/ShapeTouch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Distance from a point to a box centred at the origin with half extents h.
double pointBox(const Vec3& p, const Vec3& h) {
    const Vec3 q = glm::max(glm::abs(p) - h, Vec3(0.0));
    return glm::length(q);
}

double pointSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const double len2 = glm::dot(ab, ab);
    const double t = len2 > 0.0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(p - (a + ab * t));
}

// The smallest value of a convex function of t in [0, 1], by ternary search (to far below the
// band), checking both ends as well.
template <class F>
double convexMin(F f) {
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 50; ++i) {
        const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        if (f(m1) <= f(m2))
            hi = m2;
        else
            lo = m1;
    }
    return std::min({f(0.0), f(1.0), f((lo + hi) * 0.5)});
}

// Distance from a segment to a box with half extents h, both in the box's frame.
double segmentBox(const Vec3& a, const Vec3& b, const Vec3& h) {
    if (a == b) return pointBox(a, h);
    return convexMin([&](double t) { return pointBox(a + (b - a) * t, h); });
}

double segmentSegment(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
    if (a0 == a1) return pointSegment(a0, b0, b1);
    return convexMin([&](double t) { return pointSegment(a0 + (a1 - a0) * t, b0, b1); });
}

// The core of a round volume: a segment (a point for a sphere) and its radius.
void roundCore(const TouchShape& s, Vec3& p0, Vec3& p1, double& radius) {
    radius = s.dims.x;
    if (s.kind == ColliderShape::Capsule) {
        const Vec3 up = s.rotation * Vec3(0.0, s.dims.y, 0.0);
        p0 = s.center - up;
        p1 = s.center + up;
    } else {
        p0 = p1 = s.center;
    }
}

// The widest gap between two boxes (half extents ha, hb) along the axes that can part them:
// their faces' normals and the cross products of their edges. No gap (<= 0) on every axis
// means that they meet; a gap on one axis is no more than their distance.
double boxGap(const TouchShape& a, const Vec3& ha, const TouchShape& b, const Vec3& hb) {
    const Vec3 ea[3] = {a.rotation * Vec3(1, 0, 0), a.rotation * Vec3(0, 1, 0), a.rotation * Vec3(0, 0, 1)};
    const Vec3 eb[3] = {b.rotation * Vec3(1, 0, 0), b.rotation * Vec3(0, 1, 0), b.rotation * Vec3(0, 0, 1)};
    const Vec3 t = b.center - a.center;
    double widest = -std::numeric_limits<double>::infinity();
    auto along = [&](const Vec3& axis) {
        const double len = glm::length(axis);
        if (len < 1e-9) return; // parallel edges: the face normals cover it
        const Vec3 l = axis / len;
        double ra = 0.0, rb = 0.0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * std::abs(glm::dot(ea[i], l));
            rb += hb[i] * std::abs(glm::dot(eb[i], l));
        }
        widest = std::max(widest, std::abs(glm::dot(t, l)) - ra - rb);
    };
    for (int i = 0; i < 3; ++i) {
        along(ea[i]);
        along(eb[i]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) along(glm::cross(ea[i], eb[j]));
    return widest;
}

} // namespace

VolumesMeet quickTouch(const TouchShape& a, const TouchShape& b, double band) {
    const bool boxA = a.kind == ColliderShape::Box, boxB = b.kind == ColliderShape::Box;
    if (boxA && boxB) {
        // Apart when the sharp boxes (which hold the rounded ones) are parted by more than the
        // band; meeting when their cores meet and the rounding reaches well past the band.
        if (boxGap(a, a.dims, b, b.dims) > band) return VolumesMeet::Apart;
        const Vec3 ca = glm::max(a.dims - Vec3(a.margin), Vec3(0.0)), cb = glm::max(b.dims - Vec3(b.margin), Vec3(0.0));
        if (a.margin + b.margin > 2.0 * band && boxGap(a, ca, b, cb) < 0.0) return VolumesMeet::Overlap;
        return VolumesMeet::Unsure;
    }
    if (boxA || boxB) {
        const TouchShape& box = boxA ? a : b;
        const TouchShape& round = boxA ? b : a;
        Vec3 p0, p1;
        double r = 0.0;
        roundCore(round, p0, p1, r);
        const Quat inv = glm::conjugate(box.rotation);
        const Vec3 l0 = inv * (p0 - box.center), l1 = inv * (p1 - box.center);
        // Apart from the sharp box (which holds the rounded one), or into the rounded box
        // (which the sharp one holds): then the library, whichever it uses, agrees.
        if (segmentBox(l0, l1, box.dims) - r > band) return VolumesMeet::Apart;
        const Vec3 core = glm::max(box.dims - Vec3(box.margin), Vec3(0.0));
        if (segmentBox(l0, l1, core) - (r + box.margin) < -band) return VolumesMeet::Overlap;
        return VolumesMeet::Unsure;
    }
    Vec3 a0, a1, b0, b1;
    double ra = 0.0, rb = 0.0;
    roundCore(a, a0, a1, ra);
    roundCore(b, b0, b1, rb);
    const double gap = segmentSegment(a0, a1, b0, b1) - (ra + rb);
    if (gap > band) return VolumesMeet::Apart;
    if (gap < -band) return VolumesMeet::Overlap;
    return VolumesMeet::Unsure;
}

} // namespace engine
