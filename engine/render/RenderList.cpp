/*
 * Turns the live mesh renderers into a sorted list of instanced draw batches for one camera. Each
 * object gets a pose relative to the camera, is tested by bounding sphere against the fog and the
 * view, and then joins a batch: opaque meshes part by part, blended ones whole. Bounds and parts
 * are cached per mesh and redone when the mesh's version changes. The view set up at the start of
 * build is shared state that the culling helpers and signature read, so it must be filled in
 * first.
 */
#include "engine/render/RenderList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace engine {

namespace {

// FNV-1a over raw bytes.
struct Signature {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the object's own bytes, so a pointer counts by its address and not by what it points
    // to.
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof(T));
    }
};

// Blended surfaces depend on draw order, so build sorts these apart from the opaque batches and
// never cuts them into parts.
bool isBlended(const Material& m) { return m.shader() == ShaderKind::Transparent || m.shader() == ShaderKind::Additive; }

} // namespace

// Left-handed with depth from -1 to 1: the camera looks along +z, which is why the culling and
// sorting code treats a larger z as farther away.
glm::mat4 RenderList::perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fieldOfViewDeg), aspect, nearClip, farClip);
}

// Shifts a view-space point sideways and up by the square of its depth over dist; z stays as it
// was. With qOffset.x = -20 and dist = 100, a point at z = 50 has k = 0.5 and moves by -5 in x. A
// dist of zero, the default without "_Dist", means no bend and avoids the division.
Vec3f RenderList::streetBend(const Vec3f& viewPos, const Vec2f& qOffset, float dist) {
    if (dist == 0.0f) return viewPos;
    const float k = viewPos.z / dist;
    return Vec3f(viewPos.x + qOffset.x * k * k, viewPos.y + qOffset.y * k * k, viewPos.z);
}

void RenderList::bendOf(const Material& m, Vec2f& qOffset, float& dist) {
    const Material::DrawValues& d = m.drawValues();
    qOffset = d.bendOffset;
    dist = d.bendDistance;
}

// A street material with a "_Color" of its own fogs even when the scene's fog is off.
bool RenderList::fogs(const Material& m, bool sceneFog) {
    return sceneFog || (m.shader() == ShaderKind::Street && m.drawValues().hasOwnFog);
}

// Cuts a large mesh into compact groups of triangles that can be culled one by one. The result is
// either one part over the mesh's own indices, with no index copy, or several parts over a
// reordered copy in out.indices.
MeshParts MeshParts::split(const Mesh& mesh, size_t maxTriangles, float minSize) {
    MeshParts out;
    const size_t triangles = mesh.triangleCount();
    const size_t vertexCount = mesh.positions.size();
    // The centre is the middle of the bounding box and the radius reaches the farthest vertex
    // used, so the sphere holds them all without being the smallest possible. Indices out of range
    // are skipped; if none is valid, the sphere is a point at the origin.
    auto sphereOf = [&](const uint32_t* idx, size_t count, MeshPart& part) {
        Vec3f lo(0.0f), hi(0.0f);
        bool any = false;
        for (size_t i = 0; i < count; ++i) {
            if (idx[i] >= vertexCount) continue;
            const Vec3f& p = mesh.positions[idx[i]];
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
        part.center = 0.5f * (lo + hi);
        part.radius = 0.0f;
        for (size_t i = 0; i < count; ++i)
            if (idx[i] < vertexCount) part.radius = std::max(part.radius, glm::length(mesh.positions[idx[i]] - part.center));
    };
    auto whole = [&]() {
        MeshPart part;
        part.indexCount = uint32_t(mesh.indices.size());
        sphereOf(mesh.indices.data(), mesh.indices.size(), part);
        out.parts.assign(1, part);
        out.indices.clear();
        return out;
    };
    if (triangles <= maxTriangles) return whole();

    // Triangle centres (vertices out of range count as the origin; such a mesh draws badly anyway).
    std::vector<Vec3f> centres(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        Vec3f c(0.0f);
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh.indices[3 * t + k];
            if (v < vertexCount) c += mesh.positions[v];
        }
        centres[t] = c / 3.0f;
    }
    // Triangles longer than a part would make its sphere loose: they are cut up among
    // themselves, and the small ones form tight parts of their own.
    std::vector<uint32_t> order(triangles);
    // order holds triangle numbers, and each range below is a slice of it. Splitting only
    // rearranges numbers inside a slice, so every triangle stays in exactly one range.
    std::iota(order.begin(), order.end(), 0u);
    auto longest = [&](uint32_t t) {
        float e = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = mesh.indices[3 * size_t(t) + k], b = mesh.indices[3 * size_t(t) + (k + 1) % 3];
            if (a < vertexCount && b < vertexCount) e = std::max(e, glm::length(mesh.positions[a] - mesh.positions[b]));
        }
        return e;
    };
    // Puts triangles whose longest edge is at most minSize first; small is how many there are and
    // so where the second group starts.
    const size_t small = size_t(std::stable_partition(order.begin(), order.end(), [&](uint32_t t) { return longest(t) <= minSize; }) - order.begin());
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> open, leaves;
    // Empty groups are not pushed, because the loop reads the first triangle of each range it
    // takes.
    if (small > 0) open.push_back({0, small});
    if (small < triangles) open.push_back({small, triangles});
    while (!open.empty()) {
        const Range r = open.back();
        open.pop_back();
        Vec3f lo = centres[order[r.begin]], hi = lo;
        for (size_t i = r.begin; i < r.end; ++i) {
            lo = glm::min(lo, centres[order[i]]);
            hi = glm::max(hi, centres[order[i]]);
        }
        const Vec3f size = hi - lo;
        // The axis along which the centres spread widest; ties go to x, then y.
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
        // A range is also finished when its centres lie closer together than minSize, so a part
        // can hold more than maxTriangles triangles.
        if (r.end - r.begin <= maxTriangles || size[axis] < minSize) {
            leaves.push_back(r);
            continue;
        }
        // Halves the range by count at the median centre: 1000 triangles become 500 and 500,
        // however unevenly they lie. nth_element is enough, since only the side each triangle
        // falls on matters.
        const size_t mid = r.begin + (r.end - r.begin) / 2;
        std::nth_element(order.begin() + long(r.begin), order.begin() + long(mid), order.begin() + long(r.end),
                         [&](uint32_t a, uint32_t b) {
                             // Equal centres are ordered by triangle number, so the same mesh is
                             // always cut the same way.
                             return centres[a][axis] != centres[b][axis] ? centres[a][axis] < centres[b][axis] : a < b;
                         });
        open.push_back({mid, r.end});
        open.push_back({r.begin, mid});
    }
    // A single leaf would only copy the whole mesh, so the mesh's own indices are used instead.
    if (leaves.size() < 2) return whole();
    // Parts in the order their first triangles had, each keeping the mesh's triangle order.
    for (const Range& r : leaves) std::sort(order.begin() + long(r.begin), order.begin() + long(r.end));
    // Relies on the sort just above: the first entry of each leaf is now its lowest triangle
    // number.
    std::sort(leaves.begin(), leaves.end(), [&](const Range& a, const Range& b) { return order[a.begin] < order[b.begin]; });
    out.indices.reserve(mesh.indices.size());
    for (const Range& r : leaves) {
        MeshPart part;
        // Counts as if out.indices followed the mesh's own indices in one buffer. For a mesh of
        // 3000 indices the first part starts at 3000, and if it has 600 indices the second starts
        // at 3600.
        part.firstIndex = uint32_t(mesh.indices.size() + out.indices.size());
        for (size_t i = r.begin; i < r.end; ++i)
            for (int k = 0; k < 3; ++k) out.indices.push_back(mesh.indices[3 * size_t(order[i]) + k]);
        part.indexCount = uint32_t(3 * (r.end - r.begin));
        sphereOf(out.indices.data() + (part.firstIndex - mesh.indices.size()), part.indexCount, part);
        out.parts.push_back(part);
    }
    return out;
}

// Drops the batches and counters but keeps the cached bounds, which are costly to work out again.
void RenderList::clear() {
    batches_.clear();
    visible_ = culled_ = 0;
}

int RenderList::triangleCount() const {
    int n = 0;
    // Counts every instance: a 12-triangle batch with 5 instances adds 60.
    for (const DrawBatch& b : batches_) n += b.triangles() * int(b.instances.size());
    return n;
}

const RenderList::Bounds& RenderList::boundsOf(const MeshPtr& mesh) {
    Bounds& b = bounds_[mesh.get()];
    // The cache is keyed by address, and a new mesh can be given the address of one that is gone.
    // Comparing the weak pointer catches that, and the version catches edits to the same mesh. A
    // newly made entry has an empty pointer and so is filled in here too.
    if (b.mesh.lock() != mesh || b.version != mesh->version) {
        Vec3f lo, hi;
        mesh->bounds(lo, hi);
        b.mesh = mesh;
        b.version = mesh->version;
        b.center = 0.5f * (lo + hi);
        b.radius = 0.0f;
        for (const Vec3f& p : mesh->positions) b.radius = std::max(b.radius, glm::length(p - b.center));
        // Made as a new shared object, not changed in place, so batches that still hold the old
        // parts keep them intact.
        b.parts = std::make_shared<const MeshParts>(MeshParts::split(*mesh, kPartTriangles, kMinPartSize));
    }
    return b;
}

// Takes a sphere in view space and rejects it only when it lies wholly outside one plane. A sphere
// near a corner of the view can pass although none of it shows, which costs a draw but loses
// nothing.
bool RenderList::insideView(const Vec3f& c, float r) const {
    if (c.z + r < view_.nearClip || c.z - r > view_.farClip) return false;
    const float ty = std::tan(glm::radians(view_.fieldOfView) * 0.5f);
    const float tx = ty * view_.aspect;
    // Distance outside each side plane through the eye.
    const float sx = std::sqrt(1.0f + tx * tx), sy = std::sqrt(1.0f + ty * ty);
    // The division by sx turns the offset into a true distance from the plane. With a 90 degree
    // view and aspect 1, tx is 1, so a centre at x = 10, z = 5 is 5 / 1.414 = 3.54 outside and is
    // culled if the radius is smaller.
    if ((c.x - c.z * tx) / sx > r || (-c.x - c.z * tx) / sx > r) return false;
    if ((c.y - c.z * ty) / sy > r || (-c.y - c.z * ty) / sy > r) return false;
    return true;
}

// Tests a mesh-space sphere against the fog and then the view. A fog rejection returns before the
// two depths are written, so callers may use them only when the result is true.
bool RenderList::sphereSeen(const DrawInstance& inst, float scale, const Vec3f& meshCenter, float meshRadius,
                            const Material& m, bool fogged, float& nearDepth, float& centerDepth) const {
    const Vec3f center = glm::mat3(view_.view) * Vec3f(inst.model * glm::vec4(meshCenter, 1.0f));
    // scale is the largest of the three axis scales, so the sphere still covers an unevenly scaled
    // mesh.
    float radius = meshRadius * scale;
    // Wholly past the end of the fog: every pixel would be the fog colour. Measured before the
    // bend, as the shader measures it.
    if (fogged && glm::length(center) - radius >= view_.fogEnd) return false;
    // Taken before the bend, which is sound because the bend leaves z alone.
    nearDepth = center.z - radius;
    centerDepth = center.z;
    // The sphere moved like the street material moves its vertices.
    Vec3f bentCenter = center;
    if (m.shader() == ShaderKind::Street) {
        Vec2f q;
        float dist;
        bendOf(m, q, dist);
        bentCenter = streetBend(center, q, dist);
        // The bend changes across the sphere's depth; widen it by that much.
        const Vec3f nearEnd = streetBend(center - Vec3f(0, 0, radius), q, dist);
        const Vec3f farEnd = streetBend(center + Vec3f(0, 0, radius), q, dist);
        radius += 0.5f * glm::length(Vec2f(farEnd - nearEnd));
    }
    return insideView(bentCenter, radius);
}

bool RenderList::farAway(const MeshRenderer& r, const Bounds& b, const DrawInstance& inst, float scale) {
    if (!r.farMesh || r.farFrom <= 0.0f || r.farMesh->indices.empty()) return false;
    // The instance's pose is relative to the camera: the distance needs no view turn.
    const Vec3f center = Vec3f(inst.model * glm::vec4(b.center, 1.0f));
    return glm::length(center) - b.radius * scale >= r.farFrom;
}

void RenderList::build(Engine& engine, const Camera& camera, float aspect) {
    batches_.clear();
    visible_ = culled_ = 0;
    // Forget the bounds of meshes that are gone, now and then.
    if (++builds_ % 600 == 0)
        for (auto it = bounds_.begin(); it != bounds_.end();)
            it = it->second.mesh.expired() ? bounds_.erase(it) : std::next(it);

    const Transform& ct = camera.transform();
    view_.cameraPosition = ct.position();
    const glm::mat3 camRot = glm::mat3(glm::mat3_cast(ct.rotation()));
    view_.viewToWorld = camRot;
    // The transpose of a rotation is its inverse. There is no translation here because each pose
    // already has the camera position subtracted; adding one would apply it twice.
    view_.view = glm::mat4(glm::transpose(camRot));
    view_.fieldOfView = float(camera.fieldOfView);
    view_.aspect = aspect > 0.0f ? aspect : 1.0f;
    // A near plane at zero would give every pixel the same depth, and a far plane equal to the
    // near one would divide by zero in the projection.
    view_.nearClip = float(std::max(camera.nearClipPlane, 1e-4));
    view_.farClip = float(std::max(camera.farClipPlane, camera.nearClipPlane + 1e-3));
    view_.projection = perspective(view_.fieldOfView, view_.aspect, view_.nearClip, view_.farClip);
    const Environment* env = Environment::current(engine);
    // Without an Environment the scene fog is off, but a street material with its own fog still
    // needs a fog end for culling, which then comes from these defaults.
    const Environment defaults;
    const Environment& e = env ? *env : defaults;
    const bool sceneFog = env && env->fog;
    // Past both ends the fog is whole, whichever way round they are.
    view_.fogEnd = std::max(e.fogStart, e.fogEnd);

    // Maps a mesh, material, mirroring and part number to an index in batches_. The indices hold
    // only while this build is collecting: the sort below moves the batches, so the map must start
    // empty each time.
    slots_.clear();
    struct BlendedItem {
        const MeshRenderer* renderer;
        MeshPtr mesh;
        std::shared_ptr<const MeshParts> parts;
        DrawInstance instance;
        float depth;
        bool mirrored;
    };
    std::vector<BlendedItem> blended;

    for (MeshRenderer* r : engine.componentsOfType<MeshRenderer>()) {
        if (!r->mesh || !r->material || r->mesh->indices.empty() || !r->isLive()) continue;
        const Transform& t = r->transform();
        const Material& material = *r->material;
        // The pose relative to the camera, worked out in double, then narrowed.
        const Vec3 rel = t.position() - view_.cameraPosition;
        const glm::dmat3 rs = glm::mat3_cast(t.rotation()) * glm::dmat3(glm::scale(glm::dmat4(1.0), t.lossyScale()));
        // An odd number of negative scales turns the triangles' winding round: (-1, 1, 1) does,
        // (-1, -1, 1) does not. Mirrored instances get batches of their own, so that one batch has
        // one winding.
        const bool mirrored = glm::determinant(rs) < 0.0;
        DrawInstance inst;
        inst.model = glm::mat4(glm::mat3(rs));
        inst.model[3] = glm::vec4(Vec3f(rel), 1.0f);
        // The inverse transpose keeps normals square to the surface under uneven scale: where x is
        // stretched by 2, the normal's x is multiplied by 0.5.
        inst.normal = glm::mat3(glm::inverseTranspose(rs));
        const Vec3 sc = t.lossyScale();
        const float scale = float(std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)}));
        // Fog hides a whole object, except a see-through one, which fades toward the fog colour
        // only as far as its own alpha (additive effects fade to nothing: those go too).
        const bool fogCull = fogs(material, sceneFog) && material.shader() != ShaderKind::Transparent;

        // Far enough away, the simpler stand-in is drawn (its own bounds and parts).
        const Bounds& own = boundsOf(r->mesh);
        const bool far = farAway(*r, own, inst, scale);
        const MeshPtr& mesh = far ? r->farMesh : r->mesh;
        const Bounds& b = far ? boundsOf(mesh) : own;
        float nearDepth = 0.0f, centerDepth = 0.0f;
        if (!sphereSeen(inst, scale, b.center, b.radius, material, fogCull, nearDepth, centerDepth)) {
            ++culled_;
            continue;
        }
        if (isBlended(material)) {
            ++visible_;
            // Sorted later by the depth of the sphere's centre, while opaque batches use the
            // nearest point.
            blended.push_back({r, mesh, b.parts, inst, centerDepth, mirrored});
            continue;
        }
        // Opaque: every part seen joins the batch of that part.
        const std::vector<MeshPart>& parts = b.parts->parts;
        // The whole sphere can pass while each part's smaller sphere fails; such an object counts
        // as culled. The counters are per object, not per part.
        bool seen = false;
        for (size_t k = 0; k < parts.size(); ++k) {
            // A mesh with a single part keeps the depths of the test just done and is not tested
            // again.
            float partNear = nearDepth, partCenter = centerDepth;
            if (parts.size() > 1 &&
                !sphereSeen(inst, scale, parts[k].center, parts[k].radius, material, fogCull, partNear, partCenter))
                continue;
            seen = true;
            // Three visible renderers that share a material and a two-part mesh give two batches
            // of three instances each, if all parts are seen and none is mirrored.
            const SlotKey key{mesh.get(), &material, mirrored, k};
            auto it = slots_.find(key);
            if (it == slots_.end()) {
                it = slots_.emplace(key, batches_.size()).first;
                DrawBatch batch;
                batch.mesh = mesh;
                batch.material = r->material;
                batch.parts = b.parts;
                batch.firstIndex = parts[k].firstIndex;
                batch.indexCount = parts[k].indexCount;
                batch.mirrored = mirrored;
                batch.depth = partNear;
                batches_.push_back(std::move(batch));
            }
            DrawBatch& batch = batches_[it->second];
            // The batch sorts by its nearest instance, so one close object brings the whole batch
            // forward.
            batch.depth = std::min(batch.depth, partNear);
            batch.instances.push_back(inst);
        }
        if (seen) ++visible_;
        else ++culled_;
    }

    // Opaque: by draw order hint, then nearest first, so the depth test spares hidden pixels.
    std::stable_sort(batches_.begin(), batches_.end(), [](const DrawBatch& a, const DrawBatch& b) {
        // The hint orders opaque batches among themselves only; blended batches are appended after
        // this sort and so come later whatever their hint.
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        return a.depth < b.depth;
    });

    // Blended: by draw order hint, then farthest first; neighbours that share mesh and
    // material join one instanced draw. They keep the mesh whole, in its own triangle order.
    std::stable_sort(blended.begin(), blended.end(), [](const BlendedItem& a, const BlendedItem& b) {
        if (a.renderer->material->renderQueue != b.renderer->material->renderQueue)
            return a.renderer->material->renderQueue < b.renderer->material->renderQueue;
        return a.depth > b.depth;
    });
    for (const BlendedItem& item : blended) {
        const MeshRenderer& r = *item.renderer;
        // Only the last batch is tried, since joining an earlier one would break the far-to-near
        // order. Items using meshes A, B, A at depths 30, 20, 10 therefore make three batches.
        if (!batches_.empty() && batches_.back().blended && batches_.back().mesh == item.mesh &&
            batches_.back().material == r.material && batches_.back().mirrored == item.mirrored) {
            batches_.back().instances.push_back(item.instance);
            continue;
        }
        DrawBatch batch;
        batch.mesh = item.mesh;
        batch.material = r.material;
        batch.parts = item.parts;
        batch.firstIndex = 0;
        // Covers the mesh's own indices from the start, not the reordered copy made for the parts.
        batch.indexCount = uint32_t(item.mesh->indices.size());
        batch.blended = true;
        batch.mirrored = item.mirrored;
        batch.depth = item.depth;
        batch.instances.push_back(item.instance);
        batches_.push_back(std::move(batch));
    }
}

// Condenses what the list would draw into one number, so two builds can be compared without
// keeping both. It reads the view and batches of the latest build, so call it after build with the
// same camera and environment. Batch order counts as well.
uint64_t RenderList::signature(const Camera& camera, const Environment* env) const {
    Signature sig;
    sig.value(camera.clearColor);
    sig.value(camera.skyTop);
    sig.value(camera.skyHorizon);
    sig.value(camera.drawSky);
    sig.value(env != nullptr);
    if (env) {
        sig.value(env->sunDirection);
        sig.value(env->sunColor);
        sig.value(env->sunIntensity);
        sig.value(env->ambientSky);
        sig.value(env->ambientGround);
        sig.value(env->fog);
        sig.value(env->fogColor);
        sig.value(env->fogStart);
        sig.value(env->fogEnd);
    }
    // The camera position is left out because the instance poses are already relative to it:
    // moving the camera past a drawn object changes that object's instance bytes.
    const ViewSetup& v = view_;
    sig.value(v.view);
    sig.value(v.projection);
    sig.value(v.viewToWorld);
    for (const DrawBatch& b : batches_) {
        const Material& m = *b.material;
        const Material::DrawValues& d = m.drawValues();
        sig.value(b.mesh.get());
        // The address tells which mesh it is and the version tells whether its data changed; the
        // texture below is handled the same way, with version 0 when there is none.
        sig.value(b.mesh->version);
        sig.value(&m);
        sig.value(m.shader());
        sig.value(d.mainColor);
        sig.value(d.bendOffset);
        sig.value(d.bendDistance);
        sig.value(d.hasOwnFog);
        sig.value(d.ownFogIsColor);
        sig.value(d.ownFogColor);
        sig.value(m.mainTexture().get());
        sig.value(m.mainTexture() ? m.mainTexture()->version : 0);
        sig.value(m.mainTextureOffset);
        sig.value(m.mainTextureScale);
        sig.value(m.renderQueue);
        sig.value(m.doubleSided);
        sig.value(b.firstIndex);
        sig.value(b.indexCount);
        sig.value(b.mirrored);
        sig.value(b.blended);
        sig.bytes(b.instances.data(), b.instances.size() * sizeof(DrawInstance));
        sig.value(size_t(b.instances.size()));
    }
    return sig.h;
}

} // namespace engine
