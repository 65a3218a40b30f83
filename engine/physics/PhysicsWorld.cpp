#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTouch.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Collision groups. Static solids and static triggers (the thousands of coins) have groups
// of their own, so that only pairs with something moving are ever looked at.
constexpr int kStaticSolid = 1 << 6;
constexpr int kStaticTrigger = 1 << 7;
constexpr int kMovingSolid = 1 << 8;
constexpr int kMovingTrigger = 1 << 9;
constexpr int kMover = 1 << 10;
constexpr int kQuery = 1 << 11;
constexpr int kSolids = kStaticSolid | kMovingSolid;

// The groups a group forms trigger pairs with: a trigger on at least one side and something
// moving on at least one side.
int pairMask(int group) {
    switch (group) {
    case kStaticSolid: return kMovingTrigger;
    case kStaticTrigger: return kMovingSolid | kMovingTrigger | kMover;
    case kMovingSolid: return kStaticTrigger | kMovingTrigger;
    case kMovingTrigger: return kStaticSolid | kStaticTrigger | kMovingSolid | kMovingTrigger | kMover;
    case kMover: return kStaticTrigger | kMovingTrigger;
    default: return 0;
    }
}

// Smallest size of a volume along any axis, so that Bullet never sees a degenerate shape.
constexpr double kMinExtent = 1e-4;
// Bullet's usual collision margin of boxes (kept inside the box's real extents).
constexpr double kBoxMargin = 0.04;
// Contact normals with at least this upward part (slopes up to about 45 degrees) count as ground.
constexpr double kGroundNormalY = 0.7;
// Penetrations shallower than this are left alone.
constexpr double kPenetrationSlop = 1e-4;
// Iterations of overlap recovery and of sweep-and-slide per move.
constexpr int kRecoverIterations = 6;
constexpr int kSlideIterations = 4;
// A batch of this many new volumes rebuilds the broadphase trees.
constexpr size_t kRebuildTreesAfter = 400;
// Longest ray; longer ones are cut (Bullet works in floats).
constexpr double kMaxRayLength = 1e6;

btVector3 toBt(const Vec3& v) {
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}

Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// One collider (or character mover) in the Bullet world.
struct PhysicsBody {
    uint64_t serial = 0;
    Collider* collider = nullptr;
    CharacterMover* mover = nullptr;
    GameObject* object = nullptr;
    ColliderShape kind = ColliderShape::Box;
    bool trigger = false;
    bool moving = false;
    int group = 0;
    // World pose of the volume's centre, in double precision.
    Vec3 center{0.0};
    Quat rotation = identityQuat();
    // Box: half extents; sphere: (radius, 0, 0); capsule: (radius, half cylinder length, 0).
    Vec3 dims{-1.0};
    ColliderShape shapeKind = ColliderShape::Box; // what shape was made for
    // The transform's hierarchy version when the pose was last read.
    uint64_t seenVersion = 0;
    size_t index = 0; // in Impl::bodies
    bool inWorld = false; // added to Bullet (set up bodies wait for the next query or step)
    btCollisionWorld* world = nullptr; // the Bullet world it is in
    btCollisionObject bt;
    std::unique_ptr<btConvexShape> shape;

    // True when the body takes part in nothing any more (its object is being removed).
    bool gone() const { return object->pendingRemoval() || !collider->isLive(); }
};

bool PhysicsWorld::Overlap::live() const {
    // Bodies are pooled, never freed before the world: a reused one has a new serial.
    return a->serial == sa && b->serial == sb && a->collider && b->collider && !a->gone() && !b->gone();
}

PhysicsWorld::Overlap PhysicsWorld::Overlap::of(PhysicsBody* x, PhysicsBody* y) {
    if (y->serial < x->serial) std::swap(x, y);
    return Overlap{x->serial, y->serial, x, y};
}

namespace {

PhysicsBody* bodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }
PhysicsBody* bodyOf(const btBroadphaseProxy* p) { return bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }

// A body's volume as placed in the library, for the exact overlap shortcuts.
TouchShape touchShapeOf(const PhysicsBody& b) {
    TouchShape t;
    t.kind = b.shapeKind;
    t.center = b.center;
    t.rotation = b.rotation;
    t.dims = b.dims;
    t.margin = b.shapeKind == ColliderShape::Box && b.shape ? static_cast<double>(b.shape->getMargin()) : 0.0;
    return t;
}

// Volumes of one object tree (an object and the objects below it) move together and never
// touch each other.
bool sameTree(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.object == b.object) return true;
    const Transform& ta = a.object->transform();
    const Transform& tb = b.object->transform();
    return ta.isChildOf(tb) || tb.isChildOf(ta);
}

// True when a world point lies inside (or on) a body's volume.
bool contains(const PhysicsBody& b, const Vec3& world) {
    const Vec3 p = glm::inverse(b.rotation) * (world - b.center);
    constexpr double eps = 1e-6;
    switch (b.kind) {
    case ColliderShape::Box:
        return std::abs(p.x) <= b.dims.x + eps && std::abs(p.y) <= b.dims.y + eps && std::abs(p.z) <= b.dims.z + eps;
    case ColliderShape::Sphere: return glm::length(p) <= b.dims.x + eps;
    case ColliderShape::Capsule: {
        const double y = std::clamp(p.y, -b.dims.y, b.dims.y);
        return glm::length(Vec3(p.x, p.y - y, p.z)) <= b.dims.x + eps;
    }
    }
    return false;
}

// Collects the bodies whose broadphase box touches a box.
struct CollectCallback : btBroadphaseAabbCallback {
    std::vector<PhysicsBody*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(bodyOf(proxy));
        return true;
    }
};

// Whether two volumes overlap.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        if (cp.getDistance() < 0) hit = true;
        return 0;
    }
};

// The deepest penetration of the mover into a solid, with the direction that pushes it out.
// Pushes that point mostly down are left out: they would drive the capsule into the ground
// (standing up under something is not resolved by sinking through the floor).
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    double depth = 0.0;
    Vec3 normal{0.0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        const double d = -static_cast<double>(cp.getDistance());
        if (d <= depth) return 0;
        // The normal on B points from B towards A.
        Vec3 n = fromBt(cp.m_normalWorldOnB);
        if (w0->getCollisionObject() != self) n = -n;
        const double len = glm::length(n);
        if (len < 1e-9) return 0;
        n /= len;
        if (n.y < -kGroundNormalY) return 0;
        depth = d;
        normal = n;
        return 0;
    }
};

// Where a ray (origin o, unit direction d) first enters a body's volume, as a distance along
// it, with the outward normal there. Worked out exactly, in double precision, on the body's
// own pose: Bullet's general convex ray test is far slower for these simple volumes and
// only float-exact. The origin lies outside the volume (rays skip what they start in).
bool rayEnters(const PhysicsBody& b, const Vec3& o, const Vec3& d, double& t, Vec3& normal) {
    const Quat inv = glm::inverse(b.rotation);
    const Vec3 lo = inv * (o - b.center);
    const Vec3 ld = inv * d;
    // Nearest non-negative root of |p + ld s|^2 = r^2 over a sphere at the local origin.
    auto sphere = [&](const Vec3& p, double r, double& s) {
        const double half = glm::dot(p, ld);
        const double c = glm::dot(p, p) - r * r;
        const double disc = half * half - c;
        if (disc < 0.0) return false;
        s = -half - std::sqrt(disc);
        return s >= 0.0;
    };
    switch (b.kind) {
    case ColliderShape::Box: {
        // Slabs: the ray is inside the box between the last entry and the first exit.
        double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(ld[i]) < 1e-15) {
                if (std::abs(lo[i]) > b.dims[i]) return false;
                continue;
            }
            double t1 = (-b.dims[i] - lo[i]) / ld[i], t2 = (b.dims[i] - lo[i]) / ld[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) {
                enter = t1;
                axis = i;
            }
            leave = std::min(leave, t2);
        }
        if (axis < 0 || enter > leave || enter < 0.0) return false;
        Vec3 n(0.0);
        n[axis] = ld[axis] > 0.0 ? -1.0 : 1.0;
        t = enter;
        normal = b.rotation * n;
        return true;
    }
    case ColliderShape::Sphere: {
        if (!sphere(lo, b.dims.x, t)) return false;
        normal = b.rotation * glm::normalize(lo + ld * t);
        return true;
    }
    case ColliderShape::Capsule: {
        const double r = b.dims.x, h = b.dims.y;
        bool any = false;
        double best = std::numeric_limits<double>::infinity();
        // The side: an infinite cylinder about y, kept where it lies between the caps.
        const double a = ld.x * ld.x + ld.z * ld.z;
        if (a > 1e-15) {
            const double half = lo.x * ld.x + lo.z * ld.z;
            const double c = lo.x * lo.x + lo.z * lo.z - r * r;
            const double disc = half * half - a * c;
            if (disc >= 0.0) {
                const double s = (-half - std::sqrt(disc)) / a;
                const double y = lo.y + ld.y * s;
                if (s >= 0.0 && y >= -h && y <= h) {
                    best = s;
                    any = true;
                }
            }
        }
        for (double capY : {-h, h}) {
            double s;
            if (sphere(lo - Vec3(0.0, capY, 0.0), r, s) && s < best) {
                best = s;
                any = true;
            }
        }
        if (!any) return false;
        t = best;
        const Vec3 p = lo + ld * t;
        const Vec3 axisPoint(0.0, std::clamp(p.y, -h, h), 0.0);
        normal = b.rotation * glm::normalize(p - axisPoint);
        return true;
    }
    }
    return false;
}

// Nearest solid along a ray, skipping volumes the ray starts in and objects being removed:
// the broadphase finds the candidates, rayEnters measures them.
struct RayCallback : btBroadphaseRayCallback {
    RayCallback(const btVector3& from, const btVector3& to, const Vec3& worldOrigin, const Vec3& worldDir, double reach)
        : origin(worldOrigin), dir(worldDir), nearest(reach) {
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = d.dot(to - from);
    }
    Vec3 origin, dir;
    double nearest;
    PhysicsBody* hit = nullptr;
    Vec3 normal{0.0};
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & kSolids)) return true;
        PhysicsBody* b = bodyOf(proxy);
        if (b->gone() || contains(*b, origin)) return true;
        double t;
        Vec3 n;
        if (rayEnters(*b, origin, dir, t, n) && t <= nearest) {
            nearest = t;
            hit = b;
            normal = n;
        }
        return true;
    }
};

// Nearest solid in the way of a moving capsule; ignores what the capsule moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const PhysicsBody* me, const btVector3& dir)
        : ClosestConvexResultCallback(from, to), self(me), direction(dir) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kSolids | kMover;
    }
    const PhysicsBody* self;
    btVector3 direction;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        const PhysicsBody* b = bodyOf(proxy);
        return b != self && !b->gone() && !sameTree(*b, *self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > btScalar(-1e-4)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Every trigger a moving capsule passes through.
struct TriggerSweepCallback : btCollisionWorld::ConvexResultCallback {
    TriggerSweepCallback(const PhysicsBody* me, std::vector<PhysicsBody*>* hits) : self(me), out(hits) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kStaticTrigger | kMovingTrigger;
    }
    const PhysicsBody* self;
    std::vector<PhysicsBody*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        const PhysicsBody* b = bodyOf(proxy);
        return !b->gone() && !sameTree(*b, *self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        out->push_back(bodyOf(r.m_hitCollisionObject));
        // Keep the whole path open: every hit counts, not only the nearest.
        return m_closestHitFraction;
    }
};

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // Solids and triggers live in two Bullet worlds, so that rays and sweeps never walk
    // through the thousands of coins. Pairs are found by our own queries of the moving
    // volumes, so the broadphases keep none.
    struct Space {
        explicit Space(Impl& impl) : world(&impl.dispatcher, &broadphase, &impl.config) { world.setForceUpdateAllAabbs(false); }
        btNullPairCache pairCache;
        btDbvtBroadphase broadphase{&pairCache};
        btCollisionWorld world;
    };
    Space solids{*this};
    Space triggers{*this};

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<PhysicsBody*> moving;
    std::vector<PhysicsBody*> movers;
    std::vector<PhysicsBody*> pending; // added, not yet in Bullet
    std::vector<std::unique_ptr<PhysicsBody>> spare; // removed, kept for reuse
    uint64_t nextSerial = 0;
    // Overlapping pairs of the last step, sorted.
    std::vector<Overlap> overlaps;
    // When the static bodies were last brought up to date: frame and step counters.
    int64_t syncedFrame = -1;
    uint64_t syncedStep = ~0ull;
    uint64_t steps = 0;
    std::vector<PhysicsBody*> scratch;
    // Triggers that character moves passed through since the last step: (mover, trigger).
    std::vector<Overlap> swept;

    ~Impl() {
        for (auto& b : bodies)
            if (b->inWorld) b->world->removeCollisionObject(&b->bt);
    }
    btCollisionWorld& worldFor(bool trigger) { return trigger ? triggers.world : solids.world; }

    // The bodies of one space whose boxes touch a body's box.
    void collect(Space& space, PhysicsBody& b, std::vector<PhysicsBody*>& out, bool append = false) {
        if (!append) out.clear();
        CollectCallback cb;
        cb.out = &out;
        const btBroadphaseProxy* p = b.bt.getBroadphaseHandle();
        space.broadphase.aabbTest(p->m_aabbMin, p->m_aabbMax, cb);
    }
    bool overlapping(PhysicsBody& a, PhysicsBody& b) {
        switch (quickTouch(touchShapeOf(a), touchShapeOf(b), kTouchBand)) {
        case VolumesMeet::Apart: return false;
        case VolumesMeet::Overlap: return true;
        case VolumesMeet::Unsure: break;
        }
        OverlapCallback cb;
        solids.world.contactPairTest(&a.bt, &b.bt, cb);
        return cb.hit;
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) b->collider->physicsHandle = nullptr;
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) { return engine.system<PhysicsWorld>(); }

size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::movingCount() const { return impl_->moving.size(); }
size_t PhysicsWorld::overlapCount() const { return impl_->overlaps.size(); }

void PhysicsWorld::setTrackedObject(GameObject* object) { trackedId_ = object ? object->id() : 0; }

// ---------------------------------------------------------------- poses and shapes

namespace {

int groupOf(const PhysicsBody& b) {
    if (b.mover) return kMover;
    if (b.moving) return b.trigger ? kMovingTrigger : kMovingSolid;
    return b.trigger ? kStaticTrigger : kStaticSolid;
}

// True when the object or one above it carries a character mover.
bool underMover(GameObject& o) {
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<CharacterMover>()) return true;
    return false;
}

double maxAbs(double a, double b) { return std::max(std::abs(a), std::abs(b)); }

// World position, rotation and lossy scale of a transform in one walk up its parents (the
// same composition as Transform's accessors), and its hierarchy version.
uint64_t worldPose(const Transform& t, Vec3& position, Quat& rotation, Vec3& scale) {
    const Transform* chain[32];
    int n = 0;
    uint64_t version = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
        version += p->version();
        if (n < 32) chain[n++] = p;
    }
    if (n == 32) { // deeper than any street: let the transform do it
        position = t.position();
        rotation = t.rotation();
        scale = t.lossyScale();
        return version;
    }
    position = chain[n - 1]->localPosition();
    rotation = chain[n - 1]->localRotation();
    scale = chain[n - 1]->localScale();
    for (int i = n - 2; i >= 0; --i) {
        position += rotation * (scale * chain[i]->localPosition());
        rotation = glm::normalize(rotation * chain[i]->localRotation());
        scale *= chain[i]->localScale();
    }
    return version;
}

// Reads a body's world pose and size from its object; returns the hierarchy version read.
uint64_t readPose(const PhysicsBody& b, Vec3& center, Quat& rotation, Vec3& dims) {
    Vec3 p, s;
    Quat q;
    const uint64_t version = worldPose(b.object->transform(), p, q, s);
    if (b.mover) {
        const CharacterMover& m = *b.mover;
        center = p + q * (s * m.center());
        rotation = identityQuat();
        const double r = std::max(kMinExtent, m.radius() * maxAbs(s.x, s.z));
        const double h = m.height() * std::abs(s.y);
        dims = Vec3(r, std::max(0.0, h * 0.5 - r), 0.0);
        return version;
    }
    center = p + q * (s * b.collider->center);
    rotation = q;
    switch (b.kind) {
    case ColliderShape::Box: {
        const Vec3 size = static_cast<const BoxCollider*>(b.collider)->size;
        dims = glm::max(Vec3(kMinExtent), glm::abs(size * s) * 0.5);
        break;
    }
    case ColliderShape::Sphere: {
        const double r = static_cast<const SphereCollider*>(b.collider)->radius;
        dims = Vec3(std::max(kMinExtent, r * std::max(maxAbs(s.x, s.y), std::abs(s.z))), 0.0, 0.0);
        break;
    }
    case ColliderShape::Capsule: {
        const auto* c = static_cast<const CapsuleCollider*>(b.collider);
        const double r = std::max(kMinExtent, c->radius * maxAbs(s.x, s.z));
        const double h = c->height * std::abs(s.y);
        dims = Vec3(r, std::max(0.0, h * 0.5 - r), 0.0);
        break;
    }
    }
    return version;
}

std::unique_ptr<btConvexShape> makeShape(ColliderShape kind, const Vec3& dims) {
    switch (kind) {
    case ColliderShape::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(dims));
        const double smallest = std::min(dims.x, std::min(dims.y, dims.z));
        box->setMargin(static_cast<btScalar>(std::min(kBoxMargin, smallest * 0.5)));
        return box;
    }
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(static_cast<btScalar>(dims.x));
    case ColliderShape::Capsule:
        return std::make_unique<btCapsuleShape>(static_cast<btScalar>(dims.x), static_cast<btScalar>(dims.y * 2.0));
    }
    return nullptr;
}

} // namespace

// Writes a body's pose (relative to the world origin) into Bullet and refreshes its box.
static void place(PhysicsBody& b, const Vec3& origin) {
    const Quat& q = b.rotation;
    btTransform tr(btQuaternion(static_cast<btScalar>(q.x), static_cast<btScalar>(q.y), static_cast<btScalar>(q.z), static_cast<btScalar>(q.w)),
                   toBt(b.center - origin));
    b.bt.setWorldTransform(tr);
    if (b.bt.getBroadphaseHandle()) b.world->updateSingleAabb(&b.bt);
}

// Re-reads a body from its object; rebuilds the shape when its size changed.
// Puts the shape of the given size on a body (keeping the one it has when it fits).
static void fitShape(PhysicsBody& b, const Vec3& dims) {
    if (b.shape && dims == b.dims && b.shapeKind == b.kind) return;
    std::unique_ptr<btConvexShape> shape = makeShape(b.kind, dims);
    b.bt.setCollisionShape(shape.get());
    b.shape.swap(shape);
    b.dims = dims;
    b.shapeKind = b.kind;
}

static void sync(PhysicsBody& b, const Vec3& origin) {
    Vec3 dims;
    b.seenVersion = readPose(b, b.center, b.rotation, dims);
    fitShape(b, dims);
    place(b, origin);
}

GameObject* PhysicsWorld::trackedObject() const {
    if (trackedId_) {
        GameObject* o = engine_.findById(trackedId_);
        if (o && !o->pendingRemoval()) return o;
    }
    return impl_->movers.empty() ? nullptr : impl_->movers.front()->object;
}

void PhysicsWorld::prepare(bool step) {
    Impl& w = *impl_;
    // Bodies added since the last query enter Bullet (entering may mark others moving).
    if (!w.pending.empty()) {
        std::vector<PhysicsBody*> batch;
        batch.swap(w.pending);
        // Builders make volumes in order along the street, and a broadphase tree grown from
        // neighbour after neighbour becomes a deep chain: enter them in bit-reversed order,
        // which spreads consecutive inserts over the whole batch.
        const size_t n = batch.size();
        int bits = 0;
        while ((size_t(1) << bits) < n) ++bits;
        for (size_t i = 0; i < (size_t(1) << bits); ++i) {
            size_t r = 0;
            for (int k = 0; k < bits; ++k)
                if (i & (size_t(1) << k)) r |= size_t(1) << (bits - 1 - k);
            if (r < n) enter(*batch[r]);
        }
        // Inserting many volumes one by one leaves the broadphase trees lopsided (a scene
        // load): rebuild them once.
        if (batch.size() >= kRebuildTreesAfter) {
            w.solids.broadphase.optimize();
            w.triggers.broadphase.optimize();
        }
    }
    // Rebase first, from the tracked object's own transform.
    if (GameObject* t = trackedObject()) {
        const Vec3 p = t->transform().position();
        if (finite(p) && glm::length(p - origin_) > rebaseDistance_) {
            origin_ = glm::round(p);
            hasOrigin_ = true;
            ++rebaseCount_;
            for (auto& b : w.bodies)
                if (b->inWorld) place(*b, origin_);
        }
    }
    // Moving bodies (and every mover, whose capsule may have changed) before every query.
    for (PhysicsBody* b : w.moving)
        if (b->mover || b->object->transform().hierarchyVersion() != b->seenVersion) sync(*b, origin_);
    // Static bodies once per physics step and once per frame.
    const int64_t frame = engine_.time().frameCount;
    if (step || frame != w.syncedFrame || w.steps != w.syncedStep) {
        for (auto& b : w.bodies)
            if (!b->moving && b->inWorld && b->object->transform().hierarchyVersion() != b->seenVersion) sync(*b, origin_);
        w.syncedFrame = frame;
        w.syncedStep = w.steps;
    }
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::add(Collider& collider) {
    if (collider.physicsHandle) return;
    Impl& w = *impl_;
    // Removed bodies are kept for reuse (a street makes and drops thousands of coins).
    std::unique_ptr<PhysicsBody> owned;
    if (w.spare.empty()) {
        owned = std::make_unique<PhysicsBody>();
    } else {
        owned = std::move(w.spare.back());
        w.spare.pop_back();
    }
    PhysicsBody& b = *owned;
    b.serial = ++w.nextSerial;
    b.collider = &collider;
    b.mover = dynamic_cast<CharacterMover*>(&collider);
    b.object = &collider.gameObject();
    b.kind = b.mover ? ColliderShape::Capsule : collider.shape();
    b.bt.setUserPointer(&b);
    collider.physicsHandle = &b;
    b.index = w.bodies.size();
    w.bodies.push_back(std::move(owned));
    // Size and flags are read when the body enters Bullet, at the next query or step, so that
    // a collider may be set up right after it was added.
    w.pending.push_back(&b);
}

void PhysicsWorld::enter(PhysicsBody& b) {
    Impl& w = *impl_;
    const Collider& collider = *b.collider;
    b.trigger = !b.mover && collider.isTrigger;
    b.moving = b.mover || collider.moving || underMover(*b.object);
    b.group = groupOf(b);
    int flags = b.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (b.moving) {
        b.bt.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Static volumes stay asleep: Bullet never updates their boxes on its own.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        b.bt.forceActivationState(ISLAND_SLEEPING);
    }
    b.bt.setCollisionFlags(flags);
    Vec3 dims;
    b.seenVersion = readPose(b, b.center, b.rotation, dims);
    if (!hasOrigin_ && finite(b.center)) {
        origin_ = glm::round(b.center);
        hasOrigin_ = true;
    }
    fitShape(b, dims);
    b.world = &w.worldFor(b.trigger);
    place(b, origin_);
    b.world->addCollisionObject(&b.bt, b.group, pairMask(b.group) | kQuery);
    b.inWorld = true;
    if (b.moving) w.moving.push_back(&b);
    if (b.mover) {
        w.movers.push_back(&b);
        // Volumes already on or below the mover's object move with it from now on.
        std::vector<Transform*> stack{&b.object->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (const auto& c : t->gameObject().components())
                if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->physicsHandle && col != &collider) {
                    auto* other = static_cast<PhysicsBody*>(col->physicsHandle);
                    if (other->inWorld && !other->moving) setMoving(*other, true);
                }
            for (Transform* child : t->children()) stack.push_back(child);
        }
    }
}

void PhysicsWorld::setMoving(PhysicsBody& b, bool moving) {
    Impl& w = *impl_;
    if (b.mover || b.moving == moving) return;
    b.moving = moving;
    if (moving) {
        b.bt.setCollisionFlags(b.bt.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        b.bt.forceActivationState(DISABLE_DEACTIVATION);
        w.moving.push_back(&b);
    } else {
        b.bt.setCollisionFlags(b.bt.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        b.bt.forceActivationState(ISLAND_SLEEPING);
        w.moving.erase(std::remove(w.moving.begin(), w.moving.end(), &b), w.moving.end());
    }
    b.group = groupOf(b);
    btBroadphaseProxy* p = b.bt.getBroadphaseHandle();
    p->m_collisionFilterGroup = b.group;
    p->m_collisionFilterMask = pairMask(b.group) | kQuery;
}

void PhysicsWorld::remove(Collider& collider) {
    auto* b = static_cast<PhysicsBody*>(collider.physicsHandle);
    if (!b) return;
    Impl& w = *impl_;
    if (b->inWorld)
        b->world->removeCollisionObject(&b->bt);
    else
        w.pending.erase(std::remove(w.pending.begin(), w.pending.end(), b), w.pending.end());
    collider.physicsHandle = nullptr;
    if (b->moving) w.moving.erase(std::remove(w.moving.begin(), w.moving.end(), b), w.moving.end());
    if (b->mover) w.movers.erase(std::remove(w.movers.begin(), w.movers.end(), b), w.movers.end());
    const size_t i = b->index;
    if (i + 1 != w.bodies.size()) {
        std::swap(w.bodies[i], w.bodies.back());
        w.bodies[i]->index = i;
    }
    b->collider = nullptr;
    b->mover = nullptr;
    b->object = nullptr;
    b->inWorld = false;
    b->moving = false;
    w.spare.push_back(std::move(w.bodies.back()));
    w.bodies.pop_back();
}

void PhysicsWorld::refresh(Collider& collider) {
    auto* b = static_cast<PhysicsBody*>(collider.physicsHandle);
    if (!b || !b->inWorld) return;
    Impl& w = *impl_;
    const bool trigger = !b->mover && collider.isTrigger;
    setMoving(*b, b->mover || collider.moving || underMover(*b->object));
    if (trigger != b->trigger) {
        // Solids and triggers are kept in different worlds.
        b->world->removeCollisionObject(&b->bt);
        b->trigger = trigger;
        int flags = b->bt.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->bt.setCollisionFlags(flags);
        b->group = groupOf(*b);
        b->world = &w.worldFor(trigger);
        b->world->addCollisionObject(&b->bt, b->group, pairMask(b->group) | kQuery);
    }
    sync(*b, origin_);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::libraryTouch(const TouchShape& a, const TouchShape& b) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    // About the first volume, as the physics keeps poses near its origin.
    const Vec3 origin = glm::round(a.center);
    std::unique_ptr<btConvexShape> shapes[2];
    btCollisionObject objects[2];
    const TouchShape* of[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        shapes[i] = makeShape(of[i]->kind, of[i]->dims);
        if (of[i]->kind == ColliderShape::Box) shapes[i]->setMargin(static_cast<btScalar>(of[i]->margin));
        objects[i].setCollisionShape(shapes[i].get());
        const Quat& q = of[i]->rotation;
        objects[i].setWorldTransform(btTransform(btQuaternion(static_cast<btScalar>(q.x), static_cast<btScalar>(q.y),
                                                              static_cast<btScalar>(q.z), static_cast<btScalar>(q.w)),
                                                 toBt(of[i]->center - origin)));
    }
    OverlapCallback cb;
    world.contactPairTest(&objects[0], &objects[1], cb);
    return cb.hit;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit) {
    const double len = glm::length(direction);
    if (!finite(origin) || !std::isfinite(len) || len < 1e-12 || !(maxDistance > 0.0)) return false;
    prepare(false);
    Impl& w = *impl_;
    if (w.bodies.empty()) return false;
    const Vec3 dir = direction / len;
    const double reach = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = toBt(origin - origin_);
    const btVector3 to = toBt(origin + dir * reach - origin_);
    RayCallback cb(from, to, origin, dir, reach);
    w.solids.world.getBroadphase()->rayTest(from, to, cb);
    if (!cb.hit) return false;
    if (hit) {
        hit->collider = cb.hit->collider;
        hit->object = cb.hit->object;
        hit->distance = cb.nearest;
        hit->point = origin + dir * cb.nearest;
        hit->normal = cb.normal;
    }
    return true;
}

PhysicsWorld::MoveResult PhysicsWorld::moveCharacter(CharacterMover& mover, const Vec3& displacement) {
    MoveResult result;
    auto* me = static_cast<PhysicsBody*>(mover.physicsHandle);
    result.position = mover.transform().position();
    if (!me) return result;
    prepare(false);
    Impl& w = *impl_;
    const Vec3 start = me->center;
    const double skin = std::max(0.0, mover.skinWidth);
    Vec3 c = start;
    auto moveTo = [&](const Vec3& p) {
        me->center = p;
        place(*me, origin_);
    };

    // 1. Leave any solid the capsule was put into, along the shortest way out.
    for (int i = 0; i < kRecoverIterations; ++i) {
        w.collect(w.solids, *me, w.scratch);
        PenetrationCallback deepest;
        deepest.self = &me->bt;
        for (PhysicsBody* other : w.scratch) {
            if (other == me || !(other->group & (kSolids | kMover)) || other->gone() || sameTree(*other, *me)) continue;
            // Clearly apart: the library would find no point inside.
            if (quickTouch(touchShapeOf(*me), touchShapeOf(*other), kTouchBand) == VolumesMeet::Apart) continue;
            w.solids.world.contactPairTest(&me->bt, &other->bt, deepest);
        }
        if (deepest.depth <= kPenetrationSlop) break;
        c += deepest.normal * (deepest.depth + skin);
        if (deepest.normal.y > kGroundNormalY) result.grounded = true;
        moveTo(c);
    }

    const Vec3 swept = c;

    // 2. Sweep along the displacement, sliding along what is hit.
    Vec3 remaining = finite(displacement) ? displacement : Vec3(0.0);
    for (int i = 0; i < kSlideIterations; ++i) {
        const double len = glm::length(remaining);
        if (len < 1e-7) break;
        const Vec3 dir = remaining / len;
        const btVector3 from = toBt(c - origin_);
        const btVector3 to = toBt(c + remaining - origin_);
        SweepCallback cb(from, to, me, toBt(dir));
        const btTransform trFrom(btQuaternion::getIdentity(), from);
        const btTransform trTo(btQuaternion::getIdentity(), to);
        w.solids.world.convexSweepTest(me->shape.get(), trFrom, trTo, cb);
        if (!cb.hasHit()) {
            c += remaining;
            break;
        }
        Vec3 n = fromBt(cb.m_hitNormalWorld);
        const double nl = glm::length(n);
        n = nl > 1e-9 ? n / nl : -dir;
        // Stop a skin short of the surface (measured along its normal).
        const double into = std::max(0.25, -glm::dot(dir, n));
        const double travel = std::max(0.0, static_cast<double>(cb.m_closestHitFraction) * len - skin / into);
        c += dir * travel;
        if (n.y > kGroundNormalY) result.grounded = true;
        const Vec3 left = remaining - dir * travel;
        remaining = left - n * glm::dot(left, n);
    }
    moveTo(c);

    // 3. Triggers passed through on the way count as touched at the next step, so that a
    // fast mover does not skip coins between two steps. (Recovery and positions set
    // directly are not swept.)
    if (glm::length(c - swept) > 1e-6) {
        const btTransform trFrom(btQuaternion::getIdentity(), toBt(swept - origin_));
        const btTransform trTo(btQuaternion::getIdentity(), toBt(c - origin_));
        w.scratch.clear();
        TriggerSweepCallback cb(me, &w.scratch);
        w.triggers.world.convexSweepTest(me->shape.get(), trFrom, trTo, cb);
        for (PhysicsBody* t : w.scratch) w.swept.push_back(Overlap::of(me, t));
    }
    result.position += c - start;
    return result;
}

// ---------------------------------------------------------------- triggers

void PhysicsWorld::physicsStep(double /*fixedDelta*/) {
    Impl& w = *impl_;
    prepare(true);
    // Lets the broadphases tidy their trees (moves long-resting volumes to the fixed tree).
    w.solids.broadphase.calculateOverlappingPairs(&w.dispatcher);
    w.triggers.broadphase.calculateOverlappingPairs(&w.dispatcher);
    ++w.steps;
    w.syncedStep = w.steps;

    std::vector<Overlap> current;
    for (PhysicsBody* m : w.moving) {
        if (m->gone()) continue;
        const int wants = pairMask(m->group);
        // Everything pairs with triggers; only triggers pair with solids.
        w.collect(w.triggers, *m, w.scratch);
        if (m->trigger) w.collect(w.solids, *m, w.scratch, true);
        for (PhysicsBody* o : w.scratch) {
            if (o == m || !(o->group & wants) || o->gone() || sameTree(*m, *o)) continue;
            const Overlap pair = Overlap::of(m, o);
            // Two moving volumes find each other twice.
            if (o->moving && std::find(current.begin(), current.end(), pair) != current.end()) continue;
            if (w.overlapping(*m, *o)) current.push_back(pair);
        }
    }
    for (const Overlap& pair : w.swept)
        if (pair.live()) current.push_back(pair);
    w.swept.clear();
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    const std::vector<Overlap> previous = std::move(w.overlaps);
    w.overlaps = current;

    for (const Overlap& pair : current) {
        if (!std::binary_search(previous.begin(), previous.end(), pair)) {
            deliver(pair, true, true);
            deliver(pair, false, true);
        }
        deliver(pair, true, false);
        deliver(pair, false, false);
    }
}

void PhysicsWorld::deliver(const Overlap& pair, bool toFirst, bool enter) {
    PhysicsBody* target = toFirst ? pair.a : pair.b;
    PhysicsBody* other = toFirst ? pair.b : pair.a;
    if (!pair.live()) return;
    GameObject* object = target->object;
    const uint64_t objectId = object->id();
    // Callbacks may hide or remove either side, or add components: check before every call.
    for (size_t i = 0;; ++i) {
        if (engine_.findById(objectId) != object || !pair.live() || i >= object->components().size()) return;
        Component* c = object->components()[i].get();
        if (!c->isLive()) continue;
        if (enter)
            c->onTriggerEnter(*other->collider);
        else
            c->onTriggerStay(*other->collider);
    }
}

} // namespace engine
