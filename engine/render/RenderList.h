#pragma once
// What one frame draws, prepared without any graphics API: the live mesh renderers seen from
// the camera, grouped so that every mesh + material pair becomes one instanced draw, with
// transforms made relative to the camera in double precision before they become floats (a
// street far from the origin does not jitter). Opaque batches come first, front to back;
// blended ones follow, back to front.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Engine;
class Environment;

// One instance of a batch: camera-relative model matrix and the matrix for its normals.
struct DrawInstance {
    glm::mat4 model;
    glm::mat3 normal;
};

// One draw call: a mesh with a material at a number of poses.
struct DrawBatch {
    MeshPtr mesh;
    MaterialPtr material;
    std::vector<DrawInstance> instances;
    // Blended (Transparent or Additive): drawn after the opaque batches without depth writes.
    bool blended = false;
    // The instances mirror the mesh (negative scale), which turns its winding around.
    bool mirrored = false;
    // Opaque: view depth of the nearest point of its nearest instance (drawn near to far).
    // Blended: view depth of its farthest instance's centre (drawn far to near).
    float depth = 0.0f;
};

// The camera's view for this frame.
struct ViewSetup {
    Vec3 cameraPosition{0.0};    // world position the model matrices are relative to
    glm::mat4 view{1.0f};        // world directions -> view space (x right, y up, z forward)
    glm::mat4 projection{1.0f};  // view space -> clip space (depth -1 at near, 1 at far)
    glm::mat3 viewToWorld{1.0f}; // the camera's world rotation
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

class RenderList {
public:
    // Gathers this frame's draws from the camera for a picture of the given aspect (w / h).
    void build(Engine& engine, const Camera& camera, float aspect);
    // Empties the list (no camera this frame).
    void clear();

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const ViewSetup& view() const { return view_; }
    // Live renderers with a mesh and a material seen / left out as outside the view.
    int visibleRenderers() const { return visible_; }
    int culledRenderers() const { return culled_; }
    // Triangles of every batch, instances counted.
    int triangleCount() const;

    // Projection of the view space (z forward) onto clip space.
    static glm::mat4 perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip);
    // Where the street material moves a view-space point: x and y shift by
    // qOffset * (depth / dist)^2; no shift when dist is 0.
    static Vec3f streetBend(const Vec3f& viewPos, const Vec2f& qOffset, float dist);
    // The street material's bend values: "_QOffset" (x, y) and "_Dist".
    static void bendOf(const Material& m, Vec2f& qOffset, float& dist);

private:
    // Bounding sphere of a mesh, kept while the mesh and its version last.
    struct Bounds {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        Vec3f center{0.0f};
        float radius = 0.0f;
    };
    const Bounds& boundsOf(const MeshPtr& mesh);
    bool insideView(const Vec3f& viewCenter, float radius) const;

    ViewSetup view_;
    std::vector<DrawBatch> batches_;
    std::unordered_map<const Mesh*, Bounds> bounds_;
    int visible_ = 0;
    int culled_ = 0;
    int builds_ = 0;
};

} // namespace engine
