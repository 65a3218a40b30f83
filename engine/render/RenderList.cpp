#include "engine/render/RenderList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace engine {

namespace {

bool isBlended(const Material& m) { return m.shader() == ShaderKind::Transparent || m.shader() == ShaderKind::Additive; }

} // namespace

glm::mat4 RenderList::perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fieldOfViewDeg), aspect, nearClip, farClip);
}

Vec3f RenderList::streetBend(const Vec3f& viewPos, const Vec2f& qOffset, float dist) {
    if (dist == 0.0f) return viewPos;
    const float k = viewPos.z / dist;
    return Vec3f(viewPos.x + qOffset.x * k * k, viewPos.y + qOffset.y * k * k, viewPos.z);
}

void RenderList::bendOf(const Material& m, Vec2f& qOffset, float& dist) {
    const Vec4f q = m.getVector("_QOffset", Vec4f(0.0f));
    qOffset = Vec2f(q.x, q.y);
    dist = m.getFloat("_Dist", 0.0f);
}

void RenderList::clear() {
    batches_.clear();
    visible_ = culled_ = 0;
}

int RenderList::triangleCount() const {
    int n = 0;
    for (const DrawBatch& b : batches_) n += int(b.mesh->triangleCount() * b.instances.size());
    return n;
}

const RenderList::Bounds& RenderList::boundsOf(const MeshPtr& mesh) {
    Bounds& b = bounds_[mesh.get()];
    if (b.mesh.lock() != mesh || b.version != mesh->version) {
        Vec3f lo, hi;
        mesh->bounds(lo, hi);
        b.mesh = mesh;
        b.version = mesh->version;
        b.center = 0.5f * (lo + hi);
        b.radius = 0.0f;
        for (const Vec3f& p : mesh->positions) b.radius = std::max(b.radius, glm::length(p - b.center));
    }
    return b;
}

bool RenderList::insideView(const Vec3f& c, float r) const {
    if (c.z + r < view_.nearClip || c.z - r > view_.farClip) return false;
    const float ty = std::tan(glm::radians(view_.fieldOfView) * 0.5f);
    const float tx = ty * view_.aspect;
    // Distance outside each side plane through the eye.
    const float sx = std::sqrt(1.0f + tx * tx), sy = std::sqrt(1.0f + ty * ty);
    if ((c.x - c.z * tx) / sx > r || (-c.x - c.z * tx) / sx > r) return false;
    if ((c.y - c.z * ty) / sy > r || (-c.y - c.z * ty) / sy > r) return false;
    return true;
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
    view_.view = glm::mat4(glm::transpose(camRot));
    view_.fieldOfView = float(camera.fieldOfView);
    view_.aspect = aspect > 0.0f ? aspect : 1.0f;
    view_.nearClip = float(std::max(camera.nearClipPlane, 1e-4));
    view_.farClip = float(std::max(camera.farClipPlane, camera.nearClipPlane + 1e-3));
    view_.projection = perspective(view_.fieldOfView, view_.aspect, view_.nearClip, view_.farClip);
    const glm::mat3 worldToView = glm::transpose(camRot);

    std::map<std::tuple<const Mesh*, const Material*, bool>, size_t> slot;
    struct BlendedItem {
        const MeshRenderer* renderer;
        DrawInstance instance;
        float depth;
        bool mirrored;
    };
    std::vector<BlendedItem> blended;

    for (MeshRenderer* r : engine.componentsOfType<MeshRenderer>()) {
        if (!r->mesh || !r->material || r->mesh->indices.empty() || !r->isLive()) continue;
        const Transform& t = r->transform();
        // The pose relative to the camera, worked out in double, then narrowed.
        const Vec3 rel = t.position() - view_.cameraPosition;
        const glm::dmat3 rs = glm::mat3_cast(t.rotation()) * glm::dmat3(glm::scale(glm::dmat4(1.0), t.lossyScale()));
        const bool mirrored = glm::determinant(rs) < 0.0;
        DrawInstance inst;
        inst.model = glm::mat4(glm::mat3(rs));
        inst.model[3] = glm::vec4(Vec3f(rel), 1.0f);
        inst.normal = glm::mat3(glm::inverseTranspose(rs));

        // Bounding sphere in view space, moved like the street material moves its vertices.
        const Bounds& b = boundsOf(r->mesh);
        const Vec3f center = worldToView * Vec3f(inst.model * glm::vec4(b.center, 1.0f));
        const Vec3 sc = t.lossyScale();
        float radius = b.radius * float(std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)}));
        Vec3f bentCenter = center;
        if (r->material->shader() == ShaderKind::Street) {
            Vec2f q;
            float dist;
            bendOf(*r->material, q, dist);
            bentCenter = streetBend(center, q, dist);
            // The bend changes across the sphere's depth; widen it by that much.
            const Vec3f nearEnd = streetBend(center - Vec3f(0, 0, radius), q, dist);
            const Vec3f farEnd = streetBend(center + Vec3f(0, 0, radius), q, dist);
            radius += 0.5f * glm::length(Vec2f(farEnd - nearEnd));
        }
        if (!insideView(bentCenter, radius)) {
            ++culled_;
            continue;
        }
        ++visible_;
        if (isBlended(*r->material)) {
            blended.push_back({r, inst, center.z, mirrored});
            continue;
        }
        auto key = std::make_tuple(static_cast<const Mesh*>(r->mesh.get()), static_cast<const Material*>(r->material.get()), mirrored);
        auto it = slot.find(key);
        if (it == slot.end()) {
            it = slot.emplace(key, batches_.size()).first;
            DrawBatch batch;
            batch.mesh = r->mesh;
            batch.material = r->material;
            batch.mirrored = mirrored;
            batches_.push_back(std::move(batch));
        }
        DrawBatch& batch = batches_[it->second];
        batch.depth = batch.instances.empty() ? center.z - radius : std::min(batch.depth, center.z - radius);
        batch.instances.push_back(inst);
    }

    // Opaque: by draw order hint, then nearest first, so the depth test spares hidden pixels.
    std::stable_sort(batches_.begin(), batches_.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        return a.depth < b.depth;
    });

    // Blended: by draw order hint, then farthest first; neighbours that share mesh and
    // material join one instanced draw.
    std::stable_sort(blended.begin(), blended.end(), [](const BlendedItem& a, const BlendedItem& b) {
        if (a.renderer->material->renderQueue != b.renderer->material->renderQueue)
            return a.renderer->material->renderQueue < b.renderer->material->renderQueue;
        return a.depth > b.depth;
    });
    for (const BlendedItem& item : blended) {
        const MeshRenderer& r = *item.renderer;
        if (!batches_.empty() && batches_.back().blended && batches_.back().mesh == r.mesh &&
            batches_.back().material == r.material && batches_.back().mirrored == item.mirrored) {
            batches_.back().instances.push_back(item.instance);
            continue;
        }
        DrawBatch batch;
        batch.mesh = r.mesh;
        batch.material = r.material;
        batch.blended = true;
        batch.mirrored = item.mirrored;
        batch.depth = item.depth;
        batch.instances.push_back(item.instance);
        batches_.push_back(std::move(batch));
    }
}

} // namespace engine
