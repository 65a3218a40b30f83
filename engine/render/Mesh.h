#pragma once
// Triangle meshes made in code.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Mesh {
    std::string name;
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
    std::vector<Vec4f> colors; // linear RGBA, one per vertex (white when empty)
    std::vector<Vec2f> uvs;
    // Triangles, counter-clockwise seen from outside: cross(b - a, c - a) points outward.
    std::vector<uint32_t> indices;
    // Grows when the mesh data changes, so renderers re-upload it.
    uint64_t version = 1;

    size_t triangleCount() const { return indices.size() / 3; }
    // Appends another mesh transformed by a matrix (for merging parts into one mesh).
    void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Recomputes flat normals (every triangle gets its own vertices).
    void makeFlatShaded();
    // Sets every vertex colour.
    void setColor(const Vec4f& c);
    // Axis-aligned bounds of the positions.
    void bounds(Vec3f& min, Vec3f& max) const;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
