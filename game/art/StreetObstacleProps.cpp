/*
 * Assembles the street's obstacles from simple shapes and pairs each merged mesh with a kind and a
 * hand-set collider box. A builder first asks the cache for its name and, on a miss, composes the
 * parts and hands them to store, which keeps the result for later calls. Props share one local
 * frame: centred on x = 0, standing on y = 0, with the front near z = 0 and the body reaching
 * toward +z, so the runner meets the -z side. Colliders are not derived from the meshes, so a
 * change to a shape's size needs the matching change in its store call.
 */
#include "game/art/StreetObstacleProps.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"

#include <cmath>
#include <map>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
using engine::Vec4f;
namespace pal = palette;

// The roll-under volume: from the hung cloth's lower edge to the rod it hangs from. The run's
// camera rides 7 above the hero's feet and looks down 18 degrees, so the lowest point of its
// near plane is 4.36 above the street: the rod and everything over the lanes stays under it,
// and the camera glides over the cloth instead of through it.
constexpr double kRollBottom = 1.2;
// Equals the top of the rod, its centre at 4.18 plus its radius of 0.07. Raising the rod means
// raising this too, within the camera limit above.
constexpr double kRollTop = 4.25;
constexpr float kRodY = 4.18f;
// Reaches 3.9 to either side, which spans three lanes of 2.5 and still fits between the posts at
// 4.45.
constexpr double kRollWidth = 7.8;
// Collider height of the stall, the stacked cart and the kiosk; the wall works out its own.
constexpr double kLaneTop = 10.5;

// Built props by name, so every copy of every segment shares one mesh per prop.
std::map<std::string, ObstaclePropPtr>& cache() {
    // A static inside the function is built on first call, so the map exists however early a prop
    // is requested.
    static std::map<std::string, ObstaclePropPtr> props;
    return props;
}

// The name must be the same one the builder passed to cached, or the prop would be rebuilt on
// every call. The mesh is moved into shared ownership, and an entry already stored under that name
// is replaced.
ObstaclePropPtr store(const std::string& name, ObstacleKind kind, engine::Mesh mesh, const engine::Vec3& size,
                      const engine::Vec3& center) {
    auto prop = std::make_shared<ObstacleProp>();
    prop->name = name;
    prop->kind = kind;
    mesh.name = name;
    prop->mesh = std::make_shared<engine::Mesh>(std::move(mesh));
    prop->colliderSize = size;
    prop->colliderCenter = center;
    cache()[name] = prop;
    return prop;
}

// Returns null for a prop that has not been built yet, which lets builders test and return in a
// single if.
ObstaclePropPtr cached(const std::string& name) {
    auto it = cache().find(name);
    return it == cache().end() ? nullptr : it->second;
}

// A cylinder centred on its own middle, turned to lie along x (a wheel or a rolled carpet).
engine::Mesh axleCylinder(float radius, float length, int segments, const Vec4f& color) {
    engine::Mesh c = kit::plain(MeshBuilder::cylinder(radius, length, segments, color));
    engine::Mesh out;
    kit::add(out, c, Vec3f(0), Vec3f(0, 0, 90.0f));
    // Re-centre: whichever way the turn took it, put its middle on the origin.
    Vec3f lo, hi;
    // The turn is made about the cylinder's own origin, which need not be its middle. Subtracting
    // the middle of the bounds centres it without relying on where the origin was or which way the
    // axis fell.
    out.bounds(lo, hi);
    engine::Mesh centred;
    kit::add(centred, out, -(lo + hi) * 0.5f);
    return centred;
}

void addWheels(engine::Mesh& m, float halfWidth, float radius, float zFront, float zBack) {
    const engine::Mesh wheel = axleCylinder(radius, 0.2f, 8, pal::woodDark);
    const engine::Mesh hub = axleCylinder(radius * 0.3f, 0.26f, 6, pal::goldDeep);
    for (float sx : {-1.0f, 1.0f})
        for (float z : {zFront, zBack}) {
            kit::add(m, wheel, Vec3f(sx * halfWidth, radius, z));
            kit::add(m, hub, Vec3f(sx * halfWidth, radius, z));
        }
}

void addFruitHeap(engine::Mesh& m, float width, float depth, float y, float z0) {
    const engine::Mesh orange = kit::plain(MeshBuilder::sphere(0.3f, 5, 3, pal::orangeFruit));
    const engine::Mesh melon = kit::plain(MeshBuilder::sphere(0.34f, 5, 3, pal::greenFruit));
    // At least two per direction, so the upper layer, which has one fewer each way, is not empty.
    // The fruit cart passes 1.8 by 2.1, giving 2 by 3 fruits below and 1 by 2 on top.
    const int nx = std::max(2, int(width / 0.65f)), nz = std::max(2, int(depth / 0.65f));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const float x = -width * 0.5f + (i + 0.5f) * width / nx;
            const float z = z0 + (k + 0.5f) * depth / nz;
            kit::add(m, (i + k) % 3 ? orange : melon, Vec3f(x, y, z));
        }
    for (int i = 0; i + 1 < nx; ++i)
        for (int k = 0; k + 1 < nz; ++k) {
            // The upper fruits sit over the corners where four lower ones meet, filling the
            // hollows of the heap.
            const float x = -width * 0.5f + (i + 1.0f) * width / nx;
            const float z = z0 + (k + 1.0f) * depth / nz;
            kit::add(m, (i + k) % 2 ? orange : melon, Vec3f(x, y + 0.36f, z));
        }
}

// The two posts at the street's edges and the rod between them the cloth hangs from; only
// the posts' finials stand higher, outside the lanes.
void addHangingFrame(engine::Mesh& m, float z) {
    for (float sx : {-1.0f, 1.0f}) {
        // The post rises 0.3 above the rod; the collar and the finial are stacked on it, so their
        // heights follow kRodY.
        kit::add(m, kit::plain(MeshBuilder::cylinder(0.18f, kRodY + 0.3f, 6, pal::pole)), Vec3f(sx * 4.45f, 0, z));
        kit::add(m, kit::plain(MeshBuilder::cylinder(0.32f, 0.5f, 4, pal::sandstoneDark)), Vec3f(sx * 4.45f, 0, z));
        kit::add(m, kit::plain(MeshBuilder::cylinder(0.26f, 0.16f, 6, pal::goldDeep)), Vec3f(sx * 4.45f, kRodY + 0.3f, z));
        kit::add(m, kit::plain(MeshBuilder::onionDome(0.2f, 0.3f, 0.75f, 6, pal::gold)), Vec3f(sx * 4.45f, kRodY + 0.46f, z));
    }
    // As long as the distance between the post centres, so both ends disappear inside the posts.
    kit::add(m, axleCylinder(0.07f, 8.9f, 6, pal::goldDeep), Vec3f(0, kRodY, z));
}

} // namespace

double obstacleWidth(int lanes) { return lanes * 2.5 - 0.3; }

ObstaclePropPtr fruitCartProp() {
    if (auto p = cached("FruitCart")) return p;
    engine::Mesh m;
    const float w = 2.2f, d = 2.5f;
    addWheels(m, 0.98f, 0.6f, 0.55f, 1.95f);
    // The bed's top lies at 1.2, and the side boards start slightly lower at 1.175, so no gap
    // shows between them.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w - 0.1f, 0.3f, d), pal::wood)), Vec3f(0, 1.05f, d * 0.5f));
    for (float sx : {-1.0f, 1.0f})
        kit::add(m, kit::texturedBox(Vec3f(0.1f, 0.55f, d), AtlasCell::Wood, pal::white), Vec3f(sx * 1.0f, 1.45f, d * 0.5f));
    kit::add(m, kit::texturedBox(Vec3f(w - 0.1f, 0.55f, 0.1f), AtlasCell::Wood, pal::white), Vec3f(0, 1.45f, 0.05f));
    kit::add(m, kit::texturedBox(Vec3f(w - 0.1f, 0.55f, 0.1f), AtlasCell::Wood, pal::white), Vec3f(0, 1.45f, d - 0.05f));
    // A height of 1.5 is the bed's top plus an orange's radius of 0.3, which rests the lower
    // fruits on the boards. The upper melons then reach about 2.2, the collider's height.
    addFruitHeap(m, w - 0.4f, d - 0.4f, 1.5f, 0.2f);
    return store("FruitCart", ObstacleKind::Jump, std::move(m), {w, 2.2, d}, {0, 1.1, d * 0.5});
}

ObstaclePropPtr cratesProp(int lanes) {
    // The lane count is part of the cache key because each width is a different mesh.
    const std::string name = "Crates" + std::to_string(lanes);
    if (auto p = cached(name)) return p;
    engine::Mesh m;
    const float w = float(obstacleWidth(lanes));
    // Picks the crate count whose width comes closest to 1.15, then divides the width evenly: one
    // lane gets 2 crates of 1.1, two lanes 4 of 1.175, three lanes 6 of 1.2.
    const int n = std::max(2, int(std::round(w / 1.15f)));
    const float cw = w / n;
    for (int i = 0; i < n; ++i) {
        const float x = -w * 0.5f + (i + 0.5f) * cw;
        kit::add(m, kit::texturedBox(Vec3f(cw - 0.06f, 1.05f, 1.2f), AtlasCell::Wood, pal::white), Vec3f(x, 0.525f, 0.65f));
    }
    // The upper row has one crate fewer, each standing over a joint of the lower row and turned a
    // few degrees, alternately left and right, so the stack looks hand-piled.
    for (int i = 0; i + 1 < n; ++i) {
        const float x = -w * 0.5f + (i + 1.0f) * cw;
        const float yaw = (i % 2 ? 7.0f : -6.0f);
        kit::add(m, kit::texturedBox(Vec3f(cw - 0.15f, 0.9f, 1.05f), AtlasCell::Wood, pal::srgb(0xf0d4a8)), Vec3f(x, 1.5f, 0.65f),
                 Vec3f(0, yaw, 0));
        // Only even crates carry fruit, so i % 4 alternates the colour: orange on crate 0, green
        // on 2, orange on 4. The fruits sink a little into the lid so they do not seem to float.
        if (i % 2 == 0) {
            const engine::Mesh fruit = kit::plain(MeshBuilder::sphere(0.22f, 6, 3, i % 4 ? pal::greenFruit : pal::orangeFruit));
            kit::add(m, fruit, Vec3f(x - 0.2f, 2.02f, 0.5f));
            kit::add(m, fruit, Vec3f(x + 0.22f, 2.02f, 0.75f));
        }
    }
    return store(name, ObstacleKind::Jump, std::move(m), {w, 2.1, 1.3}, {0, 1.05, 0.65});
}

ObstaclePropPtr fenceProp(int lanes) {
    const std::string name = "Fence" + std::to_string(lanes);
    if (auto p = cached(name)) return p;
    engine::Mesh m;
    const float w = float(obstacleWidth(lanes));
    // Rounding up keeps the posts no more than 1.25 apart, and the extra one closes the row: 3
    // posts for one lane, 5 for two, 7 for three. There are at least two for a positive width, so
    // posts - 1 is a valid divisor below.
    const int posts = int(std::ceil(w / 1.25f)) + 1;
    for (int i = 0; i < posts; ++i) {
        // The inset of 0.11 is half a post's thickness and puts the outer faces of the end posts
        // exactly at the obstacle's edges.
        const float x = -w * 0.5f + 0.11f + (w - 0.22f) * i / (posts - 1);
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.22f, 1.95f, 0.22f), pal::woodDark)), Vec3f(x, 0.975f, 0.3f));
        kit::add(m, kit::plain(MeshBuilder::cone(0.17f, 0.3f, 4, pal::woodDark)), Vec3f(x, 1.95f, 0.3f), Vec3f(0, 45.0f, 0));
    }
    for (float y : {0.55f, 1.15f, 1.72f})
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 0.24f, 0.1f), pal::whitewash)), Vec3f(0, y, 0.14f));
    // Diagonal braces between the rails read as a farm fence from afar.
    for (int i = 0; i + 1 < posts; ++i) {
        // Half a step past post i is the middle of a bay. The lean alternates from bay to bay,
        // which gives a zigzag.
        const float x = -w * 0.5f + 0.11f + (w - 0.22f) * (i + 0.5f) / (posts - 1);
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.12f, 1.25f, 0.08f), pal::whitewashShade)), Vec3f(x, 1.15f, 0.1f),
                 Vec3f(0, 0, i % 2 ? 40.0f : -40.0f));
    }
    // The collider is deeper than the woodwork, from z = -0.2 to 0.8, while the posts fill only
    // 0.19 to 0.41.
    return store(name, ObstacleKind::Jump, std::move(m), {w, 2.2, 1.0}, {0, 1.1, 0.3});
}

ObstaclePropPtr basinProp(int lanes) {
    const std::string name = "Basin" + std::to_string(lanes);
    if (auto p = cached(name)) return p;
    engine::Mesh m;
    const float w = float(obstacleWidth(lanes)), d = 1.8f;
    // The stone body is solid up to 1.6; the rim stands on it and ends at 2.0, the collider's top.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 1.6f, d), pal::troughStone)), Vec3f(0, 0.8f, d * 0.5f));
    // Rim all round, water inside.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 0.4f, 0.25f), pal::sandstoneLight)), Vec3f(0, 1.8f, 0.125f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 0.4f, 0.25f), pal::sandstoneLight)), Vec3f(0, 1.8f, d - 0.125f));
    for (float sx : {-1.0f, 1.0f})
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.25f, 0.4f, d), pal::sandstoneLight)), Vec3f(sx * (w * 0.5f - 0.125f), 1.8f, d * 0.5f));
    // The water lies at 1.85, between the rim's lower and upper edges, so the quad can span the
    // full width and have its borders hidden inside the rim. It faces up only.
    m.append(kit::quad(Vec3f(-w * 0.5f, 1.85f, 0), Vec3f(-w * 0.5f, 1.85f, d), Vec3f(w * 0.5f, 1.85f, d),
                       Vec3f(w * 0.5f, 1.85f, 0), AtlasCell::White, pal::water));
    // A tiled band on the front face.
    const int repeats = std::max(1, int(std::round(w / 0.7f)));
    // Set 0.01 in front of the stone so the two surfaces do not flicker against each other.
    // Starting at +x makes the quad face the runner, and the repeat count keeps a tile about 0.7
    // wide: 3 for one lane, 7 for two, 10 for three.
    m.append(kit::quad(Vec3f(w * 0.5f, 0.6f, -0.01f), Vec3f(-w * 0.5f, 0.6f, -0.01f), Vec3f(-w * 0.5f, 1.2f, -0.01f),
                       Vec3f(w * 0.5f, 1.2f, -0.01f), AtlasCell::Mosaic, pal::white, false, repeats, 1));
    return store(name, ObstacleKind::Jump, std::move(m), {w, 2.0, d}, {0, 1.0, d * 0.5});
}

ObstaclePropPtr hangingCarpetProp(int pattern) {
    const std::string name = "HangingCarpet" + std::to_string(pattern);
    if (auto p = cached(name)) return p;
    const AtlasCell cells[3] = {AtlasCell::CarpetRed, AtlasCell::CarpetBlue, AtlasCell::CarpetPurple};
    // The double modulo keeps the index in 0..2 for negative numbers too: -1 picks cell 2. The
    // name keeps the unwrapped number, so patterns 0 and 3 look alike but are stored as separate
    // props.
    const AtlasCell cell = cells[((pattern % 3) + 3) % 3];
    engine::Mesh m;
    const float z = 0.5f, hw = float(kRollWidth) * 0.5f;
    addHangingFrame(m, z);
    // Double-sided, because the cloth has no thickness and would vanish when seen from behind.
    // Three repeats across make pictures 2.6 wide on a cloth 2.68 tall, close to square.
    m.append(kit::quad(Vec3f(hw, 1.45f, z), Vec3f(-hw, 1.45f, z), Vec3f(-hw, kRodY - 0.05f, z), Vec3f(hw, kRodY - 0.05f, z),
                       cell, pal::white, true, 3, 1));
    // The end folded over the rod, and a gold fringe along the lower edge.
    kit::add(m, kit::texturedBox(Vec3f(float(kRollWidth), 0.3f, 0.2f), cell, pal::white), Vec3f(0, kRodY - 0.2f, z));
    // Spans 1.32 to 1.48 and so covers the cloth's raw edge at 1.45.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(float(kRollWidth), 0.16f, 0.12f), pal::gold)), Vec3f(0, 1.4f, z));
    for (int i = 0; i < 9; ++i) {
        // Nine places from -3.6 to 3.6, 0.9 apart, 0.3 in from the cloth's sides.
        const float x = -hw + 0.3f + (2 * hw - 0.6f) * i / 8;
        kit::add(m, kit::plain(MeshBuilder::cone(0.09f, 0.2f, 4, pal::gold)), Vec3f(x, 1.52f, z), Vec3f(180.0f, 0, 0));
    }
    // The box runs from 1.2 up to 4.25 and leaves the space below open for a rolling hero. The
    // cloth and its gold edge end a little above the box's lower side.
    return store(name, ObstacleKind::Roll, std::move(m), {kRollWidth, kRollTop - kRollBottom, 1.0},
                 {0, (kRollTop + kRollBottom) * 0.5, z});
}

ObstaclePropPtr bannersProp() {
    if (auto p = cached("Banners")) return p;
    engine::Mesh m;
    const float z = 0.5f;
    addHangingFrame(m, z);
    const AtlasCell cells[3] = {AtlasCell::StripesBlue, AtlasCell::StripesRed, AtlasCell::StripesGreen};
    for (int i = 0; i < 3; ++i) {
        // Centres at -2.5, 0 and 2.5 put one banner over each lane; at 2.44 wide they leave gaps
        // of 0.06.
        const float cx = -2.5f + 2.5f * i, hw = 1.22f;
        m.append(kit::quad(Vec3f(cx + hw, 1.9f, z), Vec3f(cx - hw, 1.9f, z), Vec3f(cx - hw, kRodY - 0.05f, z),
                           Vec3f(cx + hw, kRodY - 0.05f, z), cells[i], pal::white, true, 1, 1));
        // The pointed lower end with a tassel.
        m.append(kit::quad(Vec3f(cx + hw, 1.9f, z), Vec3f(cx, 1.35f, z), Vec3f(cx, 1.35f, z), Vec3f(cx - hw, 1.9f, z),
                           AtlasCell::White, pal::crimson, true));
        // The tassel hangs down to about 1.24, just above the collider's lower side at 1.2.
        kit::add(m, kit::plain(MeshBuilder::sphere(0.14f, 6, 3, pal::gold)), Vec3f(cx, 1.38f, z));
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(2 * hw, 0.16f, 0.14f), pal::gold)), Vec3f(cx, kRodY - 0.12f, z));
    }
    // Same box as the hanging carpet, so both roll-under obstacles play alike whatever their cloth
    // looks like.
    return store("Banners", ObstacleKind::Roll, std::move(m), {kRollWidth, kRollTop - kRollBottom, 1.0},
                 {0, (kRollTop + kRollBottom) * 0.5, z});
}

ObstaclePropPtr tallStallProp() {
    if (auto p = cached("TallStall")) return p;
    engine::Mesh m;
    const float w = 2.3f, d = 5.0f, hw = w * 0.5f;
    // The counter ends at 1.3, where the side panels and the back wall begin; those run up to 9.2,
    // the eave of the canopy.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 1.3f, d), pal::stallGreen)), Vec3f(0, 0.65f, d * 0.5f));
    for (float sx : {-1.0f, 1.0f}) {
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.1f, 7.9f, d), pal::stallTeal)), Vec3f(sx * (hw - 0.05f), 5.25f, d * 0.5f));
        for (float z : {0.08f, d - 0.08f})
            kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.16f, 9.2f, 0.16f), pal::woodDark)), Vec3f(sx * (hw - 0.08f), 4.6f, z));
    }
    // Back wall, shelves and the wares on them.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, 7.9f, 0.1f), pal::whitewashShade)), Vec3f(0, 5.25f, d - 0.1f));
    const engine::Mesh pot = kit::plain(MeshBuilder::cylinder(0.3f, 0.55f, 6, pal::potRed));
    const engine::Mesh neck = kit::plain(MeshBuilder::cone(0.3f, 0.35f, 6, pal::terracotta));
    const engine::Mesh jar = kit::plain(MeshBuilder::sphere(0.32f, 6, 3, pal::turquoise));
    for (float y : {1.3f, 3.4f, 5.5f, 7.5f}) {
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w - 0.2f, 0.14f, d - 0.2f), pal::wood)), Vec3f(0, y, d * 0.5f));
        for (float x : {-0.55f, 0.0f, 0.55f}) {
            // An exact comparison works here because x is taken straight from the list, not
            // computed. The middle place gets a jar, the outer two a pot with a neck.
            if (x == 0.0f) {
                kit::add(m, jar, Vec3f(x, y + 0.38f, 0.55f));
            } else {
                // Half the board's thickness, 0.07, puts the pot on the shelf's surface; the neck
                // starts another 0.55 higher, at the pot's top.
                kit::add(m, pot, Vec3f(x, y + 0.07f, 0.5f));
                kit::add(m, neck, Vec3f(x, y + 0.62f, 0.5f));
            }
        }
    }
    // The peaked striped canopy with a valance over the front.
    const float eave = 9.2f, ridge = 10.5f;
    // The slopes run from the ridge to eaves 0.3 beyond the stall on all sides. They are
    // double-sided because the runner looks up at them from below.
    m.append(kit::quad(Vec3f(0, ridge, -0.3f), Vec3f(0, ridge, d + 0.3f), Vec3f(hw + 0.3f, eave, d + 0.3f),
                       Vec3f(hw + 0.3f, eave, -0.3f), AtlasCell::StripesGreen, pal::white, true, 1, 3));
    m.append(kit::quad(Vec3f(-hw - 0.3f, eave, -0.3f), Vec3f(-hw - 0.3f, eave, d + 0.3f), Vec3f(0, ridge, d + 0.3f),
                       Vec3f(0, ridge, -0.3f), AtlasCell::StripesGreen, pal::white, true, 1, 3));
    // Repeating the ridge point turns the quad into a triangle. The same corner order serves both
    // gables because both sides are drawn.
    for (float z : {-0.3f, d + 0.3f})
        m.append(kit::quad(Vec3f(hw + 0.3f, eave, z), Vec3f(-hw - 0.3f, eave, z), Vec3f(0, ridge, z), Vec3f(0, ridge, z),
                           AtlasCell::White, pal::stallGreen, true));
    m.append(kit::quad(Vec3f(hw + 0.3f, eave - 0.8f, -0.3f), Vec3f(-hw - 0.3f, eave - 0.8f, -0.3f), Vec3f(-hw - 0.3f, eave, -0.3f),
                       Vec3f(hw + 0.3f, eave, -0.3f), AtlasCell::StripesGreen, pal::white, true, 3, 1));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.25f, 6, 4, pal::gold)), Vec3f(0, ridge + 0.2f, -0.2f));
    // The box covers the stall's own footprint up to the ridge; the canopy's overhang lies outside
    // it.
    return store("TallStall", ObstacleKind::Lane, std::move(m), {w, kLaneTop, d}, {0, kLaneTop * 0.5, d * 0.5});
}

ObstaclePropPtr stackedCartProp() {
    if (auto p = cached("StackedCart")) return p;
    engine::Mesh m;
    const float w = 2.3f, d = 4.4f;
    addWheels(m, 1.0f, 0.65f, 0.7f, d - 0.7f);
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w - 0.1f, 0.3f, d), pal::wood)), Vec3f(0, 1.1f, d * 0.5f));
    // Height of the bed's upper face, 1.1 plus half of 0.3. From here y stands for the top of the
    // load so far.
    float y = 1.25f;
    // Alternate layers of crates and sacks, each a little smaller and askew.
    struct Layer {
        float w, h, d, yaw;
        bool sacks;
    };
    // Listed from the bottom up. The layer heights add up to 6.8, which brings y from 1.25 to
    // 8.05.
    const Layer layers[] = {{2.2f, 1.8f, 4.2f, 0.0f, false}, {2.1f, 1.6f, 3.9f, 4.0f, true},
                            {2.0f, 1.8f, 3.6f, -5.0f, false}, {1.9f, 1.6f, 3.3f, 3.0f, true}};
    for (const Layer& l : layers) {
        // Boxes are centred on their position, so a layer is raised by half its height to stand on
        // the one below.
        const Vec3f at(0, y + l.h * 0.5f, d * 0.5f);
        if (l.sacks) kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(l.w, l.h, l.d), 0.35f, pal::sackBeige)), at, Vec3f(0, l.yaw, 0));
        else kit::add(m, kit::texturedBox(Vec3f(l.w, l.h, l.d), AtlasCell::Wood, pal::woodLight), at, Vec3f(0, l.yaw, 0));
        y += l.h;
    }
    // Rolled carpets across the top and a bundle in purple cloth.
    const engine::Mesh rollRed = axleCylinder(0.35f, 2.1f, 6, pal::crimson);
    const engine::Mesh rollBlue = axleCylinder(0.35f, 2.1f, 6, pal::shutterBlue);
    // The rolls lie side by side 0.8 apart, a little more than their diameter of 0.7, with the
    // blue one in the middle.
    for (int i = 0; i < 3; ++i) kit::add(m, i % 2 ? rollBlue : rollRed, Vec3f(0, y + 0.35f, d * 0.5f - 0.8f + 0.8f * i));
    y += 0.7f;
    // The bundle rests on the rolls at 8.75 and ends at 10.15, within the collider's height.
    // Making a layer taller raises everything above it and can push the load past that.
    kit::add(m, kit::plain(MeshBuilder::bevelledBox(Vec3f(1.8f, 1.4f, 2.4f), 0.4f, pal::canopyPurple)), Vec3f(0, y + 0.7f, d * 0.5f));
    // Ropes down the front.
    for (float sx : {-0.6f, 0.6f})
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.07f, y - 1.2f, 0.07f), pal::rope)), Vec3f(sx, 1.25f + (y - 1.25f) * 0.5f, 0.12f));
    return store("StackedCart", ObstacleKind::Lane, std::move(m), {w, kLaneTop, d}, {0, kLaneTop * 0.5, d * 0.5});
}

ObstaclePropPtr wallProp(int lanes) {
    const std::string name = "Wall" + std::to_string(lanes);
    if (auto p = cached(name)) return p;
    engine::Mesh m;
    const float w = float(obstacleWidth(lanes)), d = 2.0f, h = 10.0f;
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w, h, d), pal::sandstone)), Vec3f(0, h * 0.5f, d * 0.5f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w + 0.1f, 0.8f, d + 0.1f), pal::sandstoneDark)), Vec3f(0, 0.4f, d * 0.5f));
    // Slots about 0.9 wide along the top, of which every second one is filled: one lane has 2
    // slots and one block, two lanes have 5 slots and three blocks.
    const int n = std::max(2, int(std::round(w / 0.9f)));
    for (int i = 0; i < n; i += 2)
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(w / n, 0.8f, d), pal::sandstone)), Vec3f(-w * 0.5f + (i + 0.5f) * w / n, h + 0.4f, d * 0.5f));
    // A blind arch with a dark door on the face toward the runner, and a tiled band above.
    const float archW = std::min(1.7f, w * 0.6f);
    kit::add(m, kit::plain(MeshBuilder::arch(archW, 4.2f, 0.3f, 0.2f, 5, pal::whitewash)), Vec3f(0, 0.8f, -0.05f));
    // The door is a plain rectangle, so it stops where the arch's round begins, at the height less
    // half the width: 3.54 tall for one lane. It stands on the plinth, whose top is at 0.8.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(archW, 4.2f - archW * 0.5f, 0.06f), pal::doorDark)),
             Vec3f(0, 0.8f + (4.2f - archW * 0.5f) * 0.5f, -0.02f));
    const int repeats = std::max(1, int(std::round(w / 0.7f)));
    m.append(kit::quad(Vec3f(w * 0.5f, 7.6f, -0.02f), Vec3f(-w * 0.5f, 7.6f, -0.02f), Vec3f(-w * 0.5f, 8.4f, -0.02f),
                       Vec3f(w * 0.5f, 8.4f, -0.02f), AtlasCell::Mosaic, pal::white, false, repeats, 1));
    // A one-lane wall keeps only its battlements. The drum is 0.5 tall, hence the dome's start at
    // h + 0.5.
    if (lanes >= 2) {
        kit::add(m, kit::plain(MeshBuilder::cylinder(0.9f, 0.5f, 8, pal::whitewash)), Vec3f(0, h, d * 0.5f));
        kit::add(m, kit::plain(MeshBuilder::onionDome(0.9f, 1.15f, 2.0f, 8, pal::turquoise)), Vec3f(0, h + 0.5f, d * 0.5f));
    }
    // The box includes the battlements, while the dome rises above it.
    return store(name, ObstacleKind::Lane, std::move(m), {w, h + 0.8, d}, {0, (h + 0.8) * 0.5, d * 0.5});
}

ObstaclePropPtr kioskProp() {
    if (auto p = cached("Kiosk")) return p;
    engine::Mesh m;
    // The tower's axis stands at half the depth, so the round base of radius 1.15 starts 0.15
    // behind z = 0.
    const float r = 1.15f, d = 2.6f, zc = d * 0.5f;
    kit::add(m, kit::plain(MeshBuilder::cylinder(r, 0.8f, 8, pal::sandstoneDark)), Vec3f(0, 0, zc));
    // The tiers are stacked by hand: a tier starts at the one below plus its height, 0.8 + 6.4 =
    // 7.2, then 7.55, then 8.15. Changing one height means shifting all the tiers above.
    kit::add(m, kit::plain(MeshBuilder::cylinder(r - 0.08f, 6.4f, 8, pal::whitewash)), Vec3f(0, 0.8f, zc));
    kit::add(m, kit::plain(MeshBuilder::cylinder(r + 0.15f, 0.35f, 8, pal::turquoiseDeep)), Vec3f(0, 7.2f, zc));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.9f, 0.6f, 8, pal::sandstoneLight)), Vec3f(0, 7.55f, zc));
    kit::add(m, kit::plain(MeshBuilder::onionDome(0.9f, 1.2f, 2.5f, 8, pal::turquoise)), Vec3f(0, 8.15f, zc));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.06f, 0.8f, 4, pal::goldDeep)), Vec3f(0, 10.5f, zc));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.16f, 6, 3, pal::gold)), Vec3f(0, 11.2f, zc));
    // A door and two windows on the side toward the runner.
    kit::add(m, kit::plain(MeshBuilder::arch(0.9f, 2.4f, 0.16f, 0.14f, 4, pal::goldDeep)), Vec3f(0, 0.8f, zc - r + 0.12f));
    // The panels stop where their rounds begin: 2.4 - 0.45 = 1.95 for the door and 1.1 - 0.3 = 0.8
    // for the window.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.9f, 1.95f, 0.05f), pal::doorDark)), Vec3f(0, 0.8f + 0.97f, zc - r + 0.1f));
    kit::add(m, kit::plain(MeshBuilder::arch(0.6f, 1.1f, 0.12f, 0.14f, 4, pal::goldDeep)), Vec3f(0, 4.6f, zc - r + 0.12f));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.6f, 0.8f, 0.05f), pal::windowDark)), Vec3f(0, 4.6f + 0.4f, zc - r + 0.1f));
    // A square-cornered box around a round tower, as wide as the base; the spike and its ball
    // stand above it.
    return store("Kiosk", ObstacleKind::Lane, std::move(m), {2.3, kLaneTop, d}, {0, kLaneTop * 0.5, zc});
}

} // namespace game
