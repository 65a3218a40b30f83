#include "game/art/StreetBuildings.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "game/art/Palette.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetKit.h"

#include <array>
#include <cmath>

namespace game {
namespace {

using engine::MeshBuilder;
using engine::Vec3f;
using engine::Vec4f;
namespace pal = palette;

// What sits on a house's roof.
enum class Roof { Flat, Battlements, GoldDome, TurquoiseDome };

// One house of a row: its length along the street, height in floors and decoration.
struct House {
    // The lengths of a row must add up to kBuildingSegmentLength, 37, or buildSegment stops with a
    // fatal error.
    float length;
    // The ground floor counts, so 3 gives a door level and two levels of windows.
    int floors;
    // Also decides the trim: whitewashed houses get dark sandstone trim, all others get whitewash.
    Vec4f wall;
    Roof roof;
    bool awning;      // striped shop awning over the ground floor
    // Read only when awning is true.
    AtlasCell stripes;
    bool balcony;     // balcony with a hung carpet on the first floor
    // Read only when balcony is true.
    AtlasCell carpet;
    // One flag gives two lanterns, 1.7 to either side of the door's centre.
    bool lantern;     // wall lantern beside the door
};

// Something standing behind a row.
enum class Skyline { None, Minaret, BigDome };

// skylineZ is a local z within the segment and is ignored when skyline is None.
struct RowExtras {
    Skyline skyline;
    float skylineZ;
};

// One building segment: the rows on both sides, garlands along the house fronts.
struct SegmentDesc {
    // Houses are listed in order of rising z, the first one starting at z 0.
    std::array<std::vector<House>, 2> rows; // 0: left (x < 0), 1: right
    std::array<RowExtras, 2> extras;
    // A garland is 12 long, so a start above 25 would run past the end of the segment.
    std::vector<float> garlandZ;  // bunting along both rows starting at these z
};

// Awnings, balconies and windows take their heights from this value too, so they move with it.
constexpr float kFloorHeight = 3.6f;
// Measured outward from kHouseFrontX. The towers and back roofs start from the far end of this
// depth, so a deeper house pushes them back as well.
constexpr float kHouseDepth = 8.0f;

// Moves a point expressed in "street space" (a = distance out from the street into the house
// row, y up, z along the street) onto the given side.
Vec3f onSide(float side, float a, float y, float z) { return Vec3f(side * a, y, z); }


// A turn about y that makes a part's -z side (the face of an arch panel) look at the street.
float panelYaw(float side) { return side > 0 ? 90.0f : -90.0f; }

// The frame takes the same quarter turn on both sides, while the opening goes through panelYaw
// because its face has to look at the street.
void addWindow(engine::Mesh& m, float side, float y, float z, const Vec4f& trim, bool lattice) {
    // A carved pointed frame that stands out of the wall (its sides catch the eye down the street) and a
    // flat dark or latticed opening inside it.
    kit::add(m, kit::plain(MeshBuilder::arch(1.1f, 1.8f, 0.18f, 0.16f, 2, trim)), onSide(side, kHouseFrontX - 0.06f, y, z),
             Vec3f(0, 90.0f, 0));
    const engine::Mesh opening = lattice ? kit::archOpening(1.1f, 1.8f, 2, pal::white, AtlasCell::Lattice)
                                         : kit::archOpening(1.1f, 1.8f, 2, pal::windowDark, AtlasCell::White);
    // The house wall lies exactly at kHouseFrontX. Standing 0.02 in front of it keeps the opening
    // from sharing the wall's plane and flickering.
    kit::add(m, opening, onSide(side, kHouseFrontX - 0.02f, y, z), Vec3f(0, panelYaw(side), 0));
}

void addDoor(engine::Mesh& m, float side, float z, const Vec4f& trim) {
    kit::add(m, kit::plain(MeshBuilder::arch(1.9f, 3.1f, 0.32f, 0.3f, 4, trim)), onSide(side, kHouseFrontX - 0.1f, 0.0f, z),
             Vec3f(0, 90.0f, 0));
    kit::add(m, kit::archOpening(1.9f, 3.1f, 4, pal::doorDark, AtlasCell::White), onSide(side, kHouseFrontX - 0.02f, 0.0f, z),
             Vec3f(0, panelYaw(side), 0));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.5f, 0.2f, 2.6f), pal::sandstoneDark)), onSide(side, kHouseFrontX - 0.25f, 0.1f, z));
}

void addLantern(engine::Mesh& m, float side, float y, float z) {
    const float a = kHouseFrontX - 0.65f;
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.9f, 0.1f, 0.1f), pal::woodDark)), onSide(side, kHouseFrontX - 0.45f, y + 0.55f, z));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.24f, 0.55f, 4, pal::lanternGlow)), onSide(side, a, y - 0.2f, z), Vec3f(0, 45.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::cone(0.3f, 0.35f, 4, pal::goldDeep)), onSide(side, a, y + 0.35f, z), Vec3f(0, 45.0f, 0));
}

// The cloth slopes from 3.8 at the wall down to 2.9 at 1.6 in front of it, and the valance hangs
// another 0.35 below that edge.
void addAwning(engine::Mesh& m, float side, float z0, float z1, AtlasCell stripes) {
    const float top = kFloorHeight + 0.2f, low = kFloorHeight - 0.7f;
    const float aw = kHouseFrontX, aOut = kHouseFrontX - 1.6f;
    // One stripe tile per 1.6 of length, rounded so that whole tiles fit, and at least one. A
    // 12-long house has an 11.2-long awning, which gives 7 tiles and 14 valance pieces of 0.8
    // each.
    const int repeats = std::max(1, int(std::round((z1 - z0) / 1.6f)));
    const Vec3f a = onSide(side, aw, top, z0), b = onSide(side, aw, top, z1);
    const Vec3f c = onSide(side, aOut, low, z1), d = onSide(side, aOut, low, z0);
    // The true argument makes the quad two-sided, so the corner order need not change with the
    // side, and the cloth shows from below as well.
    m.append(kit::quad(a, b, c, d, stripes, pal::white, true, repeats, 1));
    // Scalloped valance hanging from the front edge.
    for (int i = 0; i < repeats * 2; ++i) {
        const float za = z0 + (z1 - z0) * i / (repeats * 2), zb = z0 + (z1 - z0) * (i + 1) / (repeats * 2);
        const Vec3f p0 = onSide(side, aOut, low, za), p1 = onSide(side, aOut, low, zb);
        const Vec3f p2 = onSide(side, aOut, low - 0.35f, zb), p3 = onSide(side, aOut, low - 0.35f, za);
        m.append(kit::quad(p0, p1, p2, p3, stripes, pal::white, true));
    }
}

// The floor of the balcony reaches 1.1 out from the wall. The railing's outer face is at 1.11 and
// the carpet at 1.13, just clear of it; moving the railing means moving the carpet too.
void addBalcony(engine::Mesh& m, float side, float z, AtlasCell carpet) {
    const float y = kFloorHeight + 1.0f;
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(1.1f, 0.25f, 3.2f), pal::woodDark)), onSide(side, kHouseFrontX - 0.55f, y, z));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.12f, 0.9f, 3.2f), pal::wood)), onSide(side, kHouseFrontX - 1.05f, y + 0.55f, z));
    // The carpet aired over the railing, hanging down the front.
    const float a = kHouseFrontX - 1.13f;
    const Vec3f p0 = onSide(side, a, y + 1.0f, z - 1.2f), p1 = onSide(side, a, y + 1.0f, z + 1.2f);
    const Vec3f p2 = onSide(side, a, y - 1.6f, z + 1.2f), p3 = onSide(side, a, y - 1.6f, z - 1.2f);
    m.append(kit::quad(p0, p1, p2, p3, carpet, pal::white, true));
}

// Stacks a drum 1 high, the dome, a thin shaft and a ball on roofY. With radius 2.6 the dome is
// 5.46 tall and ends at 6.46, while the shaft starts at 6.2, sunk a little into the tip so that no
// gap shows.
void addDome(engine::Mesh& m, float side, float roofY, float z, float radius, const Vec4f& color) {
    const Vec3f c = onSide(side, kHouseFrontX + kHouseDepth * 0.5f, roofY, z);
    kit::add(m, kit::plain(MeshBuilder::cylinder(radius, 1.0f, 8, pal::whitewash)), c);
    kit::add(m, kit::plain(MeshBuilder::onionDome(radius, radius * 1.25f, radius * 2.1f, 8, color)), c + Vec3f(0, 1.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.08f, 1.2f, 4, pal::goldDeep)), c + Vec3f(0, 1.0f + radius * 2.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.22f, 6, 4, pal::gold)), c + Vec3f(0, 1.6f + radius * 2.1f, 0));
}

// z0 is where the house's plot begins, not its centre. The parts share the front plane at
// kHouseFrontX, and the small offsets from it decide which part lies in front of which.
void addHouse(engine::Mesh& m, float side, float z0, const House& h) {
    // The body is 0.15 shorter than its plot, so neighbours never have touching end walls. The
    // plinth and ledge add 0.1 back, leaving a gap of 0.05 between theirs.
    const float len = h.length - 0.15f;
    const float zc = z0 + h.length * 0.5f;
    // Three floors give 3 * 3.6 + 0.6 = 11.4; the extra 0.6 leaves room above the top windows for
    // the mosaic band.
    const float height = kFloorHeight * h.floors + 0.6f;
    const float ac = kHouseFrontX + kHouseDepth * 0.5f;
    const Vec4f trim = h.wall == pal::whitewash ? pal::sandstoneDark : pal::whitewash;
    // Body, darker plinth and the roof ledge.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(kHouseDepth, height, len), h.wall)), onSide(side, ac, height * 0.5f, zc));
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(kHouseDepth + 0.2f, 0.6f, len + 0.1f), pal::sandstoneDark)),
             onSide(side, ac, 0.3f, zc));
    // Centred at height + 0.17 and 0.35 thick, the ledge ends at height + 0.345. roofY below is
    // set just above that, so the ledge and the roof parts change together.
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(kHouseDepth + 0.4f, 0.35f, len + 0.1f), trim)),
             onSide(side, ac, height + 0.17f, zc));
    // A mosaic band under the ledge, along the whole front.
    {
        const float a = kHouseFrontX - 0.03f;
        const float y0 = height - 0.75f, y1 = height - 0.2f;
        // About one tile per 0.6, rounded to a whole number: a 12-long house has len 11.85, which
        // gives 20 tiles.
        const int repeats = std::max(1, int(std::round(len / 0.6f)));
        const Vec3f p0 = onSide(side, a, y0, zc - len * 0.5f), p1 = onSide(side, a, y0, zc + len * 0.5f);
        const Vec3f p2 = onSide(side, a, y1, zc + len * 0.5f), p3 = onSide(side, a, y1, zc - len * 0.5f);
        // This quad has one face only. Swapping the corners in pairs turns that face to the street
        // on the right side while the lower edge still comes first, so the pattern stays upright.
        if (side > 0) m.append(kit::quad(p1, p0, p3, p2, AtlasCell::Mosaic, pal::white, false, repeats, 1));
        else m.append(kit::quad(p0, p1, p2, p3, AtlasCell::Mosaic, pal::white, false, repeats, 1));
    }
    addDoor(m, side, zc, trim);
    if (h.lantern) {
        addLantern(m, side, 3.0f, zc - 1.7f);
        addLantern(m, side, 3.0f, zc + 1.7f);
    }
    if (h.awning) addAwning(m, side, z0 + 0.4f, z0 + h.length - 0.4f, h.stripes);
    // Windows on the upper floors, two or three per floor.
    const int perFloor = h.length > 11.0f ? 3 : 2;
    for (int f = 1; f < h.floors; ++f) {
        for (int i = 0; i < perFloor; ++i) {
            // Windows divide the plot evenly. A 12-long house has them 3, 6 and 9 from its start.
            const float z = z0 + h.length * (i + 1) / (perFloor + 1);
            // The first-floor slot of the balcony is left empty here because the balcony block
            // below adds its own, higher window. The index perFloor / 2 is 1 for both two and
            // three windows.
            const bool balconyHere = h.balcony && f == 1 && i == perFloor / 2;
            if (balconyHere) continue;
            // The sum of floor and index alternates latticed and dark windows in a chequered
            // pattern.
            addWindow(m, side, kFloorHeight * f + 0.6f, z, trim, (f + i) % 2 == 0);
        }
    }
    if (h.balcony) {
        // Must give the same z as the slot skipped in the loop. A 14-long house has three windows
        // and gets its balcony at 7, the middle; an 11-long one has two and gets it at about 7.33,
        // the second slot.
        const float z = z0 + h.length * (perFloor / 2 + 1) / (perFloor + 1);
        addWindow(m, side, kFloorHeight + 1.3f, z, trim, true);
        // The balcony sits at 4.6 whatever the house's height, so it needs at least two floors; a
        // single floor ends at 4.2.
        addBalcony(m, side, z, h.carpet);
    }
    // The roof.
    const float roofY = height + 0.35f;
    switch (h.roof) {
    case Roof::Flat:
        // The parapet runs along the street edge only.
        kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.3f, 0.7f, len), trim)), onSide(side, kHouseFrontX + 0.15f, roofY + 0.35f, zc));
        break;
    case Roof::Battlements: {
        // Rounded down, with the blocks then spread over the whole length. For a 13-long house,
        // 12.85 / 1.5 gives 8 blocks about 1.6 apart. If n were 0 the loop would not run, so the
        // division by n is never reached.
        const int n = int(len / 1.5f);
        for (int i = 0; i < n; ++i) {
            const float z = zc - len * 0.5f + (i + 0.5f) * len / n;
            kit::add(m, kit::plain(MeshBuilder::box(Vec3f(0.4f, 0.8f, 0.75f), h.wall)), onSide(side, kHouseFrontX + 0.2f, roofY + 0.4f, z));
        }
        break;
    }
    case Roof::GoldDome:
        // The radius is capped at 2.6 and shrinks on short houses: a 12-long one reaches the cap,
        // a 9-long one gets about 2.2.
        addDome(m, side, roofY, zc, std::min(2.6f, len * 0.25f), pal::gold);
        break;
    case Roof::TurquoiseDome:
        addDome(m, side, roofY, zc, std::min(2.6f, len * 0.25f), pal::turquoise);
        break;
    }
}

// A ring of quads round an upright cylinder showing an atlas cell all round (a tiled band).
void addBand(engine::Mesh& m, const Vec3f& base, float radius, float height, int faces, AtlasCell cell, const Vec4f& color) {
    for (int i = 0; i < faces; ++i) {
        const float a0 = 6.2831853f * float(i) / float(faces), a1 = 6.2831853f * float(i + 1) / float(faces);
        const Vec3f p0 = base + Vec3f(std::sin(a0) * radius, 0, std::cos(a0) * radius);
        const Vec3f p1 = base + Vec3f(std::sin(a1) * radius, 0, std::cos(a1) * radius);
        m.append(kit::quad(p0, p1, p1 + Vec3f(0, height, 0), p0 + Vec3f(0, height, 0), cell, color));
    }
}

void addMinaret(engine::Mesh& m, float side, float z) {
    const Vec3f base = onSide(side, kHouseFrontX + kHouseDepth + 2.5f, 0.0f, z);
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(3.2f, 12.0f, 3.2f), pal::sandstoneLight)), base + Vec3f(0, 6.0f, 0));
    // Arched windows on the base's faces and a band of tiles along its top.
    for (int k = 0; k < 4; ++k)
        kit::add(m, kit::archPanel(1.1f, 2.4f, 0.18f, 6, pal::sandstoneDark, pal::windowDark, AtlasCell::Lattice),
                 base + Vec3f(std::sin(1.5708f * float(k)) * 1.62f, 7.0f, std::cos(1.5708f * float(k)) * 1.62f),
                 Vec3f(0, 180.0f + 90.0f * float(k), 0));
    addBand(m, base + Vec3f(0, 10.6f, 0), 1.63f * 1.414f, 0.9f, 4, AtlasCell::Mosaic, pal::white);
    kit::add(m, kit::plain(MeshBuilder::cylinder(1.2f, 10.0f, 8, pal::whitewash)), base + Vec3f(0, 12.0f, 0));
    // Tiled rings up the shaft and under the balcony.
    addBand(m, base + Vec3f(0, 15.0f, 0), 1.22f, 0.7f, 8, AtlasCell::Mosaic, pal::white);
    addBand(m, base + Vec3f(0, 19.2f, 0), 1.22f, 1.0f, 8, AtlasCell::Mosaic, pal::white);
    kit::add(m, kit::plain(MeshBuilder::cylinder(1.7f, 0.5f, 8, pal::sandstoneDark)), base + Vec3f(0, 20.5f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(1.75f, 0.7f, 8, pal::turquoiseDeep)), base + Vec3f(0, 21.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.9f, 3.5f, 8, pal::whitewash)), base + Vec3f(0, 22.0f, 0));
    addBand(m, base + Vec3f(0, 23.2f, 0), 0.92f, 1.2f, 8, AtlasCell::Lattice, pal::white);
    kit::add(m, kit::plain(MeshBuilder::onionDome(0.95f, 1.25f, 2.6f, 8, pal::gold)), base + Vec3f(0, 25.5f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.07f, 1.1f, 4, pal::goldDeep)), base + Vec3f(0, 28.0f, 0));
}

// The base is 10 wide and centred 6 behind the row, which leaves 1 between it and the backs of the
// houses. The dome stands on the drum at 15 and ends at 23.5.
void addBigDome(engine::Mesh& m, float side, float z) {
    const Vec3f base = onSide(side, kHouseFrontX + kHouseDepth + 6.0f, 0.0f, z);
    kit::add(m, kit::plain(MeshBuilder::box(Vec3f(10.0f, 13.0f, 10.0f), pal::sandstone)), base + Vec3f(0, 6.5f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(4.2f, 2.0f, 12, pal::whitewash)), base + Vec3f(0, 13.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::onionDome(4.2f, 5.2f, 8.5f, 12, pal::turquoise)), base + Vec3f(0, 15.0f, 0));
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.12f, 1.8f, 4, pal::goldDeep)), base + Vec3f(0, 23.2f, 0));
    kit::add(m, kit::plain(MeshBuilder::sphere(0.35f, 6, 4, pal::gold)), base + Vec3f(0, 24.8f, 0));
}

// Bunting along one side's house fronts, from z to z + kGarlandLength: a sagging rope with
// little pennants facing the street and a lantern in the middle. It stays beside the street:
// the run's camera rises over every lane (on a jump, on the carpet), so nothing is strung
// across it.
constexpr float kGarlandLength = 12.0f;
// Handles both sides itself, so it is called once per garland and not once per row.
void addGarland(engine::Mesh& m, float z) {
    const float y = 9.0f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (kHouseFrontX - 0.35f);
        const std::vector<Vec3f> rope = kit::sagLine(Vec3f(x, y, z), Vec3f(x, y, z + kGarlandLength), 1.2f, 10);
        m.append(kit::plain(MeshBuilder::ribbon(rope, 0.08f, Vec3f(-side, 0, 0), pal::rope)));
        const Vec4f colors[4] = {pal::crimson, pal::gold, pal::turquoise, pal::whitewash};
        // The two end points of the rope carry no pennant. Writing the test as i + 1 < size also
        // avoids wrapping below zero on an empty rope.
        for (size_t i = 1; i + 1 < rope.size(); ++i) {
            const Vec3f a = rope[i] + Vec3f(0, 0, -0.35f), b = rope[i] + Vec3f(0, 0, 0.35f);
            const Vec3f tip = rope[i] + Vec3f(0, -0.9f, 0);
            // A pennant: a triangle, both faces.
            m.append(kit::quad(a, b, tip, tip, AtlasCell::White, colors[(i + (side > 0 ? 1 : 0)) % 4], true));
        }
        // Taken from the rope's own points, so the lantern follows the sag if that is changed.
        const Vec3f mid = rope[rope.size() / 2];
        kit::add(m, kit::plain(MeshBuilder::cylinder(0.3f, 0.7f, 6, pal::lanternGlow)), mid + Vec3f(0, -1.4f, 0));
        kit::add(m, kit::plain(MeshBuilder::cone(0.38f, 0.45f, 6, pal::goldDeep)), mid + Vec3f(0, -0.7f, 0));
    }
}

// On both sides x0 stays the smaller value, so on the left the house edge comes first. The slab
// reaches 0.2 under the houses to leave no gap along the wall.
void addPavement(engine::Mesh& m, float side) {
    const float x0 = side > 0 ? kPavementInnerX : -kHouseFrontX - 0.2f;
    const float x1 = side > 0 ? kHouseFrontX + 0.2f : -kPavementInnerX;
    m.append(kit::longBox(x0, x1, 0.0f, float(kBuildingSegmentLength), 0.25f, 6.2f, pal::pavement));
    // The kerb edge in darker stone.
    const float k0 = side > 0 ? kPavementInnerX : -kPavementInnerX - 0.25f;
    // The kerb lies over the inner 0.25 of the slab and is given 0.3 where the slab has 0.25, so
    // it stands slightly proud of it.
    m.append(kit::longBox(k0, k0 + 0.25f, 0.0f, float(kBuildingSegmentLength), 0.3f, 6.2f, pal::curb));
}

// Pots with a green bush on the pavement.
void addPlant(engine::Mesh& m, float side, float z) {
    // The y of 0.25 is the top of the pavement and has to follow it.
    const Vec3f p = onSide(side, kHouseFrontX - 0.6f, 0.25f, z);
    kit::add(m, kit::plain(MeshBuilder::cylinder(0.35f, 0.6f, 6, pal::terracotta)), p);
    kit::add(m, kit::plain(MeshBuilder::sphere(0.5f, 5, 3, pal::shutterGreen)), p + Vec3f(0, 0.95f, 0));
}

// Lower flat roofs of the town behind a row, so a flying hero sees a city and not the void:
// only their tops and the faces toward the street, as nothing else can be seen.
void addBackRoofs(engine::Mesh& m, float side, int variant) {
    const float x0 = kHouseFrontX + kHouseDepth, x1 = x0 + 22.0f;
    // The two inner cuts shift a little with the variant, so that the roofs don't line up alike in
    // each segment. Variant 2 gives 0, 13, 24 and 37. They must stay in rising order.
    const float cuts[4] = {0.0f, 11.0f + variant % 3, 24.0f - variant % 2, float(kBuildingSegmentLength)};
    const Vec4f colors[3] = {pal::sandstoneLight, pal::whitewashShade, pal::sandstone};
    for (int i = 0; i < 3; ++i) {
        // The remainder is 0 to 4, so roofs are between 6 and 10 high.
        const float h = 6.0f + float((variant * 5 + i * 3 + (side > 0 ? 2 : 0)) % 5);
        const float z0 = cuts[i], z1 = cuts[i + 1];
        // Three indices in a row modulo 3 are all different, so the three roofs on a side never
        // share a colour.
        const Vec4f c = colors[(i + variant + (side > 0 ? 1 : 0)) % 3];
        const Vec3f a = onSide(side, x0, h, z0), b = onSide(side, x0, h, z1), cc = onSide(side, x1, h, z1), d = onSide(side, x1, h, z0);
        // Wind the top so it faces up on either side, and the front so it faces the street.
        if (side > 0) m.append(kit::quad(a, b, cc, d, AtlasCell::White, c));
        else m.append(kit::quad(d, cc, b, a, AtlasCell::White, c));
        const Vec3f f0 = onSide(side, x0, 0.0f, z0), f1 = onSide(side, x0, 0.0f, z1);
        if (side > 0) m.append(kit::quad(f0, f1, b, a, AtlasCell::White, c * 0.92f));
        else m.append(kit::quad(f1, f0, a, b, AtlasCell::White, c * 0.92f));
    }
}

std::vector<SegmentDesc> segmentDescs() {
    using pal::rose;
    using pal::sandstone;
    using pal::sandstoneLight;
    using pal::whitewash;
    // The entries below fill indices 0 to 3. Raising kBuildingVariants without adding an entry
    // leaves its rows empty, which buildSegment rejects.
    std::vector<SegmentDesc> d(kBuildingVariants);
    // Values follow the field order of House, so a stripe and a carpet cell must be given even
    // where the flag before them is false.
    d[0].rows[0] = {{12.0f, 3, sandstone, Roof::GoldDome, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, true},
                    {13.0f, 2, whitewash, Roof::Battlements, false, AtlasCell::StripesRed, true, AtlasCell::CarpetBlue, false},
                    {12.0f, 4, rose, Roof::Flat, true, AtlasCell::StripesBlue, false, AtlasCell::CarpetRed, true}};
    d[0].rows[1] = {{9.0f, 2, whitewash, Roof::TurquoiseDome, true, AtlasCell::StripesGreen, false, AtlasCell::CarpetRed, true},
                    {14.0f, 3, sandstoneLight, Roof::Battlements, false, AtlasCell::StripesRed, true, AtlasCell::CarpetPurple, false},
                    {14.0f, 2, sandstone, Roof::Flat, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, true}};
    // The left row's extra comes first, then the right one's, as in rows.
    d[0].extras = {RowExtras{Skyline::Minaret, 18.0f}, RowExtras{Skyline::None, 0}};
    // These span 6 to 18 and 25 to 37, so they neither overlap nor leave the segment.
    d[0].garlandZ = {6.0f, 25.0f};

    d[1].rows[0] = {{18.0f, 3, whitewash, Roof::TurquoiseDome, true, AtlasCell::StripesBlue, true, AtlasCell::CarpetRed, true},
                    {19.0f, 2, sandstone, Roof::Battlements, true, AtlasCell::StripesRed, false, AtlasCell::CarpetBlue, false}};
    d[1].rows[1] = {{11.0f, 4, sandstoneLight, Roof::Flat, false, AtlasCell::StripesRed, true, AtlasCell::CarpetBlue, true},
                    {13.0f, 2, rose, Roof::GoldDome, true, AtlasCell::StripesGreen, false, AtlasCell::CarpetRed, false},
                    {13.0f, 3, whitewash, Roof::Battlements, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, true}};
    d[1].extras = {RowExtras{Skyline::None, 0}, RowExtras{Skyline::BigDome, 20.0f}};
    d[1].garlandZ = {16.0f};

    d[2].rows[0] = {{9.0f, 2, rose, Roof::Flat, true, AtlasCell::StripesGreen, false, AtlasCell::CarpetRed, true},
                    {14.0f, 4, sandstone, Roof::GoldDome, false, AtlasCell::StripesRed, true, AtlasCell::CarpetPurple, true},
                    {14.0f, 2, whitewash, Roof::Battlements, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, false}};
    d[2].rows[1] = {{12.0f, 3, whitewash, Roof::Battlements, true, AtlasCell::StripesBlue, true, AtlasCell::CarpetRed, true},
                    {12.0f, 2, sandstone, Roof::TurquoiseDome, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, false},
                    {13.0f, 3, sandstoneLight, Roof::Flat, false, AtlasCell::StripesRed, true, AtlasCell::CarpetBlue, true}};
    d[2].extras = {RowExtras{Skyline::None, 0}, RowExtras{Skyline::Minaret, 8.0f}};
    d[2].garlandZ = {18.0f};

    // Two houses are enough as long as they fill the length: 13 + 24 = 37.
    d[3].rows[0] = {{13.0f, 3, sandstoneLight, Roof::Battlements, true, AtlasCell::StripesRed, false, AtlasCell::CarpetRed, true},
                    {24.0f, 2, whitewash, Roof::GoldDome, true, AtlasCell::StripesBlue, true, AtlasCell::CarpetRed, true}};
    d[3].rows[1] = {{16.0f, 3, rose, Roof::TurquoiseDome, false, AtlasCell::StripesRed, true, AtlasCell::CarpetPurple, true},
                    {21.0f, 2, sandstone, Roof::Battlements, true, AtlasCell::StripesGreen, false, AtlasCell::CarpetRed, false}};
    d[3].extras = {RowExtras{Skyline::BigDome, 12.0f}, RowExtras{Skyline::Minaret, 28.0f}};
    d[3].garlandZ = {4.0f, 23.0f};
    return d;
}

engine::MeshPtr buildSegment(const SegmentDesc& desc, int variant) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "BuildingSegment" + std::to_string(variant);
    for (int r = 0; r < 2; ++r) {
        const float side = r == 0 ? -1.0f : 1.0f;
        float z = 0.0f;
        for (const House& h : desc.rows[r]) {
            addHouse(*mesh, side, z, h);
            // Advances by the full plot length, not the slightly shorter body, so the gaps between
            // houses don't add up along the row.
            z += h.length;
        }
        // A row that is too short would leave a hole and one too long would run into the next
        // segment. The small tolerance allows for rounding in the float sum.
        if (std::fabs(z - float(kBuildingSegmentLength)) > 1e-3f)
            engine::fatalError("building row does not fill its segment");
        addPavement(*mesh, side);
        addBackRoofs(*mesh, side, variant);
        // Staggers the plants: z 0.8 on the left, 3.8 on the right.
        addPlant(*mesh, side, 0.8f + 3.0f * r);
        if (desc.extras[r].skyline == Skyline::Minaret) addMinaret(*mesh, side, desc.extras[r].skylineZ);
        if (desc.extras[r].skyline == Skyline::BigDome) addBigDome(*mesh, side, desc.extras[r].skylineZ);
    }
    for (float z : desc.garlandZ) addGarland(*mesh, z);
    // The camera stays over the roadway: faces of the rows turned away from the street, and
    // undersides resting on the ground, are never seen.
    kit::dropTriangles(*mesh, [](const Vec3f& c, const Vec3f& n) {
        // Returning true drops the triangle. The side comes from the sign of x, and n.x counts as
        // turned away when it points outward within about 26 degrees, so slanted dome faces are
        // kept.
        const float side = c.x < 0.0f ? -1.0f : 1.0f;
        if (side * c.x > kPavementInnerX && side * n.x > 0.9f) return true;
        // Only undersides at ground level go; those of balconies and ledges stay because they can
        // be seen from the street.
        return n.y < -0.9f && c.y < 0.05f;
    });
    return mesh;
}

} // namespace

// Returns the shared mesh, not a copy, so a change made through the pointer shows in every segment
// that uses the variant.
engine::MeshPtr buildingSegmentMesh(int variant) {
    static std::vector<engine::MeshPtr> cache;
    if (variant < 0 || variant >= kBuildingVariants) engine::fatalError("no such building segment variant");
    // The first valid call builds every variant, whichever one was asked for, and so bears the
    // whole cost.
    if (cache.empty()) {
        const std::vector<SegmentDesc> descs = segmentDescs();
        for (int i = 0; i < kBuildingVariants; ++i) cache.push_back(buildSegment(descs[i], i));
    }
    return cache[variant];
}

} // namespace game
