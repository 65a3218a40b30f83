/*
 * Merges, flattens, colours and measures meshes held as parallel vertex streams plus an index
 * list. The three editing methods raise version once their data is in place, and RenderList
 * compares that number to decide whether its cached bounds still hold. bounds only reads.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

void Mesh::append(const Mesh& other, const glm::mat4& transform) {
    const size_t base = positions.size();
    const size_t added = other.positions.size();
    // Keep the optional streams either absent or one entry per vertex.
    const bool wantColors = !colors.empty() || !other.colors.empty();
    const bool wantUvs = !uvs.empty() || !other.uvs.empty();
    const bool wantNormals = !normals.empty() || !other.normals.empty();
    // If 4 uncoloured vertices receive 3 coloured ones, the first 4 are filled with white here, so
    // that entry i of a stream still belongs to vertex i.
    if (wantColors && colors.size() < base) colors.resize(base, Vec4f(1.0f));
    if (wantUvs && uvs.size() < base) uvs.resize(base, Vec2f(0.0f));
    if (wantNormals && normals.size() < base) normals.resize(base, Vec3f(0.0f, 1.0f, 0.0f));

    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2, a
    // normal (1, 1, 0) turns toward (0.5, 1, 0) before it is normalised.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    positions.reserve(base + added);
    for (const Vec3f& p : other.positions) positions.push_back(Vec3f(transform * glm::vec4(p, 1.0f)));
    if (wantNormals) {
        for (size_t i = 0; i < added; ++i) {
            Vec3f n = i < other.normals.size() ? normalMatrix * other.normals[i] : Vec3f(0.0f, 1.0f, 0.0f);
            const float len = glm::length(n);
            normals.push_back(len > 0.0f ? n / len : Vec3f(0.0f, 1.0f, 0.0f));
        }
    }
    if (wantColors)
        for (size_t i = 0; i < added; ++i) colors.push_back(i < other.colors.size() ? other.colors[i] : Vec4f(1.0f));
    if (wantUvs)
        for (size_t i = 0; i < added; ++i) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2f(0.0f));

    // A mirroring transform turns the winding inside out; swap two corners to keep faces outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    indices.reserve(indices.size() + other.indices.size());
    // Only whole triples are copied; one or two leftover indices are dropped.
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        const uint32_t a = uint32_t(base) + other.indices[t];
        const uint32_t b = uint32_t(base) + other.indices[t + 1];
        const uint32_t c = uint32_t(base) + other.indices[t + 2];
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
    ++version;
}

// Unshares vertices: a quad with 4 vertices and 6 indices ends up with 6 of each. Vertices that no
// triangle uses disappear.
void Mesh::makeFlatShaded() {
    Mesh flat;
    flat.positions.reserve(indices.size());
    flat.normals.reserve(indices.size());
    // A stream whose length does not match the positions is dropped, not read out of range.
    const bool hasColors = colors.size() == positions.size() && !colors.empty();
    const bool hasUvs = uvs.size() == positions.size() && !uvs.empty();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // These references stay valid because the results go into flat, and the old streams are
        // replaced only after the loop.
        const Vec3f& a = positions[indices[t]];
        const Vec3f& b = positions[indices[t + 1]];
        const Vec3f& c = positions[indices[t + 2]];
        Vec3f n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : Vec3f(0.0f, 1.0f, 0.0f);
        for (int k = 0; k < 3; ++k) {
            const uint32_t src = indices[t + k];
            flat.indices.push_back(uint32_t(flat.positions.size()));
            flat.positions.push_back(positions[src]);
            flat.normals.push_back(n);
            if (hasColors) flat.colors.push_back(colors[src]);
            if (hasUvs) flat.uvs.push_back(uvs[src]);
        }
    }
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    colors = std::move(flat.colors);
    uvs = std::move(flat.uvs);
    indices = std::move(flat.indices);
    ++version;
}

void Mesh::setColor(const Vec4f& c) {
    colors.assign(positions.size(), c);
    ++version;
}

void Mesh::bounds(Vec3f& min, Vec3f& max) const {
    if (positions.empty()) {
        min = max = Vec3f(0.0f);
        return;
    }
    // Starting from a real vertex, not zero, keeps the origin out of the box of a mesh that lies
    // away from it.
    min = max = positions[0];
    for (const Vec3f& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

} // namespace engine
