#pragma once
// What one frame draws, prepared without any graphics API: the live mesh renderers seen from
// the camera, grouped so that every mesh + material pair becomes one instanced draw, with
// transforms made relative to the camera in double precision before they become floats (a
// street far from the origin does not jitter). Big opaque meshes (a whole street segment) are
// cut into parts of nearby triangles, and each part of each instance is culled on its own, so
// the half of a segment behind the camera or off to the side costs nothing. Opaque batches
// come first, front to back; blended ones follow, back to front.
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
class MeshRenderer;

// One instance of a batch: camera-relative model matrix and the matrix for its normals.
struct DrawInstance {
    glm::mat4 model;
    glm::mat3 normal;
};

// A run of a mesh's triangles that lie close together, with the sphere around them.
struct MeshPart {
    uint32_t firstIndex = 0; // into MeshParts::indices (or the mesh's own indices when those are empty)
    uint32_t indexCount = 0;
    Vec3f center{0.0f};
    float radius = 0.0f;
};

// A mesh cut into parts. Each part keeps its triangles in the mesh's order.
struct MeshParts {
    // The mesh's triangles reordered part by part; empty when the mesh is one part as it is.
    std::vector<uint32_t> indices;
    std::vector<MeshPart> parts;

    // Cuts a mesh into parts of at most maxTriangles (halving the longest side of the
    // triangles' centres at the median) while a part is at least minSize across.
    static MeshParts split(const Mesh& mesh, size_t maxTriangles, float minSize);
};

// One draw call: a mesh (or one part of it) with a material at a number of poses.
struct DrawBatch {
    MeshPtr mesh;
    MaterialPtr material;
    // Triangle order of the mesh as the renderer must upload it, and the run drawn.
    std::shared_ptr<const MeshParts> parts;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::vector<DrawInstance> instances;
    // Blended (Transparent or Additive): drawn after the opaque batches without depth writes.
    bool blended = false;
    // The instances mirror the mesh (negative scale), which turns its winding around.
    bool mirrored = false;
    // Triangles of one instance.
    int triangles() const { return int(indexCount / 3); }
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
    // Distance from the camera past which everything is fog alone (0: no fog).
    float fogEnd = 0.0f;
};

class RenderList {
public:
    // Gathers this frame's draws from the camera for a picture of the given aspect (w / h).
    void build(Engine& engine, const Camera& camera, float aspect);
    // Empties the list (no camera this frame).
    void clear();

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const ViewSetup& view() const { return view_; }
    // Live renderers with a mesh and a material seen / left out as outside the view (or lost in fog).
    int visibleRenderers() const { return visible_; }
    int culledRenderers() const { return culled_; }
    // Everything a picture drawn from this list shows, folded into one number: the view, the
    // camera's sky and clear colours, the scene's light and fog, and each batch's mesh (and its
    // version), material values, texture (and its version) and poses. Equal numbers: the same
    // picture.
    uint64_t signature(const Camera& camera, const Environment* env) const;
    // Triangles of every batch, instances counted.
    int triangleCount() const;

    // Projection of the view space (z forward) onto clip space.
    static glm::mat4 perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip);
    // Where the street material moves a view-space point: x and y shift by
    // qOffset * (depth / dist)^2; no shift when dist is 0.
    static Vec3f streetBend(const Vec3f& viewPos, const Vec2f& qOffset, float dist);
    // The street material's bend values: "_QOffset" (x, y) and "_Dist".
    static void bendOf(const Material& m, Vec2f& qOffset, float& dist);
    // Whether a material fades into fog at all (the scene's fog, or a street with its own "_Color").
    static bool fogs(const Material& m, bool sceneFog);

    // Opaque meshes with more triangles than this are cut into parts of about this many.
    static constexpr size_t kPartTriangles = 384;
    // Parts are not cut smaller than this (metres across).
    static constexpr float kMinPartSize = 6.0f;

private:
    // Bounding sphere and parts of a mesh, kept while the mesh and its version last.
    struct Bounds {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        Vec3f center{0.0f};
        float radius = 0.0f;
        std::shared_ptr<const MeshParts> parts;
    };
    const Bounds& boundsOf(const MeshPtr& mesh);
    // Whether a sphere given in mesh space, at a camera-relative pose, can be seen.
    bool sphereSeen(const DrawInstance& inst, float scale, const Vec3f& center, float radius, const Material& m,
                    bool fogged, float& nearDepth, float& centerDepth) const;
    bool insideView(const Vec3f& viewCenter, float radius) const;
    // Whether a renderer with a far stand-in is far enough away to draw it (b: its mesh's bounds).
    static bool farAway(const MeshRenderer& r, const Bounds& b, const DrawInstance& inst, float scale);

    // Which opaque batch holds a mesh part with a material (and winding): kept between frames
    // so that its buckets are not made again each frame.
    struct SlotKey {
        const Mesh* mesh;
        const Material* material;
        bool mirrored;
        size_t part;
        bool operator==(const SlotKey&) const = default;
    };
    struct SlotKeyHash {
        size_t operator()(const SlotKey& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h = h * 1000003u ^ std::hash<const void*>()(k.material);
            return (h * 1000003u ^ k.part) * 2u + (k.mirrored ? 1u : 0u);
        }
    };
    std::unordered_map<SlotKey, size_t, SlotKeyHash> slots_;

    ViewSetup view_;
    std::vector<DrawBatch> batches_;
    std::unordered_map<const Mesh*, Bounds> bounds_;
    int visible_ = 0;
    int culled_ = 0;
    int builds_ = 0;
};

} // namespace engine
