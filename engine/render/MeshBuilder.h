#pragma once
// Builders of the art's basic shapes, flat-shaded low-poly, one vertex colour each.
// Every shape is built around the origin unless said otherwise; y is up.
#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    // Box of full size `size`, centred.
    static Mesh box(const Vec3f& size, const Vec4f& color);
    // Box with its edges bevelled by `bevel`.
    static Mesh bevelledBox(const Vec3f& size, float bevel, const Vec4f& color);
    // Cylinder along y, from y = 0 to height.
    static Mesh cylinder(float radius, float height, int segments, const Vec4f& color);
    // Cone along y, base at y = 0, apex at height.
    static Mesh cone(float radius, float height, int segments, const Vec4f& color);
    static Mesh sphere(float radius, int segments, int rings, const Vec4f& color);
    // Onion dome: base at y = 0, bulging to maxRadius, narrowing to a point at height.
    static Mesh onionDome(float baseRadius, float maxRadius, float height, int segments, const Vec4f& color);
    // Arch in the x-y plane: two posts and a round top, `depth` thick along z, opening
    // `width` wide and `height` tall (to the top of the round), wall `thickness`.
    static Mesh arch(float width, float height, float thickness, float depth, int segments, const Vec4f& color);
    // Torus in the x-z plane.
    static Mesh torus(float radius, float tubeRadius, int segments, int tubeSegments, const Vec4f& color);
    // Plane in x-z of size width x length, facing +y, with uvs 0..1 (times uvRepeat).
    static Mesh plane(float width, float length, const Vec4f& color, const Vec2f& uvRepeat = Vec2f(1.0f));
    // Ribbon through points (a banner, garland or carpet strip), `width` across, facing `up`.
    static Mesh ribbon(const std::vector<Vec3f>& points, float width, const Vec3f& up, const Vec4f& color);
};

} // namespace engine
