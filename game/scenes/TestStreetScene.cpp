/*
 * Builds a street from simple shapes and animates it from the clock. The mesh helpers return
 * single meshes with vertex colours, `place` puts them in the scene, and many objects share one
 * mesh and one of three materials. Two TestStreetDriver components write the bend and fog colour
 * into the two street materials; the first also drives the gauge, the score and the coins. It is
 * created before the coins and the HUD, because both are handed to it as they are built.
 */
#include "game/scenes/TestStreetScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game {

namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vec3;
using engine::Vec3f;
using engine::Vec4f;

// The street lies far from the world origin, where only camera-relative drawing stays steady.
constexpr double kStreetZ = -99000.0;
// With 9 units between centres the last house stands at 4 + 9 * 25 = 229 units along the street,
// beyond the fog's end at 210 from the camera.
constexpr int kHousesPerSide = 26;
constexpr double kHouseSpacing = 9.0;

// Linear colour from an sRGB hex value.
Vec4f hex(uint32_t v, float alpha = 1.0f) {
    // The mask keeps one channel after the shift; without it `v >> 8` would still carry red into
    // green. The power of 2.2 approximates the sRGB curve, so 0x80 becomes about 0.22. Alpha is
    // passed through unchanged.
    auto lin = [](uint32_t c) { return std::pow(float(c & 0xff) / 255.0f, 2.2f); };
    return Vec4f(lin(v >> 16), lin(v >> 8), lin(v), alpha);
}

// A UI colour from an sRGB hex value (the UI draws its colours as given).
Vec4f uiHex(uint32_t v, float alpha = 1.0f) {
    return Vec4f(float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f, float(v & 0xff) / 255.0f, alpha);
}

glm::mat4 at(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), Vec3f(x, y, z)); }

// Sways the street's bend sideways and up and down, and turns the gauge and the coins.
class TestStreetDriver : public engine::Component {
public:
    // Must be set before the component starts, as `apply` uses it unchecked. The gauge and score
    // may stay null and the coin list empty.
    MaterialPtr street;
    engine::Image* gauge = nullptr;
    engine::Text* score = nullptr;
    std::vector<engine::GameObject*> coins;
    float bendDistance = 70.0f;
    Vec4f fogColor{1.0f};

    // Applying once at start gives the material its bend and fog before the first update.
    void onStart() override { apply(); }
    void onUpdate() override { apply(); }
    const char* typeName() const override { return "TestStreetDriver"; }

private:
    // Values come straight from the clock and nothing accumulates, so two drivers reading the same
    // time write the same bend.
    void apply() {
        const double t = time().time;
        street->setFloat("_Dist", bendDistance);
        // The sideways bend swings between -2 and 10 in about 18 seconds, the vertical one between
        // -3.2 and -0.8 in about 12.6, so the two drift in and out of step.
        street->setVector("_QOffset", Vec4f(float(6.0 * std::sin(0.35 * t) + 4.0), float(-2.0 + 1.2 * std::sin(0.5 * t)), 0, 0));
        street->setColor("_Color", fogColor);
        // The fill stays between 0.35 and 0.95, so the gauge is never quite empty or full.
        if (gauge) gauge->setFillAmount(0.65 + 0.3 * std::sin(0.8 * t));
        if (score) score->text = std::to_string(1250 + int(t * 37.0));
        // A coin turns once in 3 seconds, each 25 degrees ahead of the one before: at t = 1 the
        // third coin stands at 120 + 50 = 170. The fixed 90 tips the upright cylinder onto its
        // rim.
        for (size_t i = 0; i < coins.size(); ++i)
            coins[i]->transform().setLocalEulerAngles(Vec3(0.0, std::fmod(t * 120.0 + 25.0 * double(i), 360.0), 90.0));
    }
};

// Cobbles: warm stones with darker joints, a few shades apart.
engine::TexturePtr cobbleTexture() {
    auto t = std::make_shared<engine::Texture>("cobbles", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int row = y / 8;
            // Stones are 16 pixels wide and 8 tall, and odd rows shift by half a stone. Both sizes
            // divide 64, so the joints line up where the texture repeats.
            const int bx = (x + (row % 2) * 8) % 16, by = y % 8;
            const bool joint = bx == 0 || by == 0;
            // The shade depends on the stone's column and row, so it is even across a stone. It
            // lies in 0..22, which keeps 220 + shade within a byte: pixel (20, 9) is column 1, row
            // 1, giving 90 % 23 = 21 and a value of 241.
            const int shade = ((x + (row % 2) * 8) / 16 * 37 + row * 53) % 23;
            const uint8_t v = joint ? 150 : uint8_t(220 + shade);
            t->setPixel(x, y, v, uint8_t(v * 0.93f), uint8_t(v * 0.85f));
        }
    return t;
}

// A white disc for the gauge's picture.
engine::TexturePtr discTexture() {
    auto t = std::make_shared<engine::Texture>("disc", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre of 64 pixels lies between pixels 31 and 32, hence 31.5.
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 1 to 0 over the last pixel of the radius, which smooths the rim: a
            // distance of 31 gives 0.5, and the corners give 0.
            const float a = std::clamp(31.5f - r, 0.0f, 1.0f);
            t->setPixel(x, y, 255, 255, 255, uint8_t(a * 255.0f));
        }
    return t;
}

// A house front: walls, a cornice, an arched door and windows; `h` tall, `w` wide along the
// street, `d` deep; its street side faces +x.
MeshPtr house(float w, float h, float d, Vec4f wall, Vec4f trim, Vec4f dark, int windows) {
    auto m = std::make_shared<Mesh>();
    // Boxes are centred on their origin, so the walls are raised by half their height to stand on
    // y = 0. Depth runs along x and width along z.
    m->append(MeshBuilder::box({d, h, w}, wall), at(0, h * 0.5f, 0));
    // The cornice's top lies at h + 0.45, the height the scene uses to set domes on roofs.
    m->append(MeshBuilder::bevelledBox({d + 0.4f, 0.5f, w + 0.3f}, 0.12f, trim), at(0, h + 0.2f, 0));
    m->append(MeshBuilder::box({d * 0.9f, 0.25f, w * 0.9f}, trim), at(0, h * 0.45f, 0));
    // The doorway: an arch frame and a dark opening, turned to face the street.
    const glm::mat4 face = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vec3f(0, 1, 0));
    // The matrix on the right acts first: the arch is turned where it stands, then moved to the
    // wall. Swapping the two would swing it round to another side of the house.
    m->append(MeshBuilder::arch(1.4f, 2.6f, 0.25f, 0.2f, 8, trim), at(d * 0.5f + 0.05f, 0, 0) * face);
    // The box reaches 0.06 out from the wall; flush with it, the two faces would flicker.
    m->append(MeshBuilder::box({0.1f, 1.9f, 1.4f}, dark), at(d * 0.5f + 0.01f, 0.95f, 0));
    for (int i = 0; i < windows; ++i) {
        // Each window sits in the middle of its equal share of the width: two windows on 7.6 units
        // land at -1.9 and 1.9.
        const float z = (float(i) + 0.5f) / float(windows) * w - w * 0.5f;
        m->append(MeshBuilder::box({0.12f, 1.1f, 0.7f}, dark), at(d * 0.5f + 0.02f, h * 0.7f, z));
        m->append(MeshBuilder::box({0.2f, 0.12f, 0.9f}, trim), at(d * 0.5f + 0.05f, h * 0.7f - 0.6f, z));
    }
    return m;
}

// A dome on a drum, sitting at y = 0.
MeshPtr domeOnDrum(float radius, Vec4f dome, Vec4f drum) {
    auto m = std::make_shared<Mesh>();
    // Cylinders start at their base, so the dome and its ring begin at the drum's height of 0.8.
    m->append(MeshBuilder::cylinder(radius * 0.9f, 0.8f, 12, drum));
    m->append(MeshBuilder::torus(radius * 0.9f, 0.1f, 12, 4, drum), at(0, 0.8f, 0));
    m->append(MeshBuilder::onionDome(radius * 0.85f, radius, radius * 2.4f, 12, dome), at(0, 0.8f, 0));
    // The spike starts at 2.35 radii while the dome is 2.4 tall, so its foot is sunk into the tip
    // and leaves no gap.
    m->append(MeshBuilder::cone(0.06f, 0.6f, 4, dome), at(0, 0.8f + radius * 2.35f, 0));
    return m;
}

// A slender tower with a balcony and a small dome.
MeshPtr minaret(Vec4f stone, Vec4f trim, Vec4f dome) {
    auto m = std::make_shared<Mesh>();
    // The parts stack by height: the shaft ends at 14, the thinner top at 17, and the dome sits on
    // that. Changing one height means moving the parts above it.
    m->append(MeshBuilder::cylinder(0.9f, 14.0f, 10, stone));
    m->append(MeshBuilder::torus(1.05f, 0.22f, 12, 4, trim), at(0, 10.0f, 0));
    m->append(MeshBuilder::cylinder(0.7f, 3.0f, 10, stone), at(0, 14.0f, 0));
    m->append(MeshBuilder::onionDome(0.7f, 0.95f, 2.4f, 10, dome), at(0, 17.0f, 0));
    return m;
}

// The mesh and material are shared, not copied, so what a driver writes into a material shows on
// each object placed with it.
engine::GameObject* place(engine::Engine& e, const std::string& name, const MeshPtr& mesh, const MaterialPtr& mat,
                          const Vec3& pos, double yaw = 0.0, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = e.createObject(name, parent);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(Vec3(0.0, yaw, 0.0));
    o->addComponent<engine::MeshRenderer>(mesh, mat);
    return o;
}

// Fills in the driver's gauge and score pointers; the driver supplies the score's text and the
// gauge's fill.
void buildHud(engine::Engine& e, TestStreetDriver& driver) {
    engine::GameObject* root = e.createObject("HUD");
    root->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);
    auto rect = [](engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
        auto* r = o->addComponent<engine::RectTransform>();
        r->setAnchored(anchor, pos, size);
        // With the pivot equal to the anchor, offsets run from the screen corner to the same
        // corner of the element: the score's -24, -24 leaves a 24-unit margin at the top right.
        r->pivot = anchor;
        return r;
    };
    engine::GameObject* title = e.createObject("Title", root);
    rect(title, {0.0, 1.0}, {24.0, -24.0}, {420.0, 64.0});
    auto* t = title->addComponent<engine::Text>();
    t->text = "Bazaar Runner";
    t->fontSize = 44.0;
    t->bold = true;
    t->alignment = engine::TextAlign::Left;
    t->color = uiHex(0xfff2d0);

    engine::GameObject* score = e.createObject("Score", root);
    rect(score, {1.0, 1.0}, {-24.0, -24.0}, {240.0, 64.0});
    driver.score = score->addComponent<engine::Text>();
    driver.score->fontSize = 44.0;
    driver.score->alignment = engine::TextAlign::Right;
    driver.score->color = uiHex(0xffd24a);

    const engine::TexturePtr disc = discTexture();
    engine::GameObject* ring = e.createObject("GaugeBack", root);
    rect(ring, {0.0, 0.0}, {32.0, 32.0}, {150.0, 150.0});
    auto* back = ring->addComponent<engine::Image>();
    back->sprite = engine::Sprite::whole(disc);
    back->color = Vec4f(0.1f, 0.05f, 0.05f, 0.55f);
    engine::GameObject* fill = e.createObject("Gauge", root);
    // The fill is 20 smaller than its back and starts 10 further in, so both discs share the
    // centre (107, 107).
    rect(fill, {0.0, 0.0}, {42.0, 42.0}, {130.0, 130.0});
    driver.gauge = fill->addComponent<engine::Image>();
    driver.gauge->sprite = engine::Sprite::whole(disc);
    driver.gauge->color = uiHex(0x2fd7c8);
    driver.gauge->filled = true;
    driver.gauge->fillMethod = engine::FillMethod::Radial;
    engine::GameObject* label = e.createObject("GaugeLabel", root);
    rect(label, {0.0, 0.0}, {32.0, 190.0}, {150.0, 40.0});
    auto* l = label->addComponent<engine::Text>();
    l->text = "Magnet";
    l->fontSize = 28.0;
    l->color = uiHex(0xfff2d0);
}

} // namespace

void buildTestStreetScene(engine::Engine& e) {
    const Vec4f sky = hex(0x3a64b8), horizon = hex(0xffc890), fog = hex(0xf2b888);

    engine::GameObject* camObj = e.createObject("Main Camera");
    camObj->transform().setPosition(Vec3(0.0, 3.2, kStreetZ - 6.0));
    camObj->transform().setEulerAngles(Vec3(7.0, 0.0, 0.0));
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->fieldOfView = 60.0;
    cam->nearClipPlane = 0.3;
    cam->farClipPlane = 260.0;
    cam->skyTop = sky;
    cam->skyHorizon = horizon;
    cam->clearColor = horizon;

    auto* env = e.createObject("Environment")->addComponent<engine::Environment>();
    env->sunDirection = Vec3(0.6, -0.45, 0.65);
    env->sunColor = hex(0xffd7a0);
    env->sunIntensity = 1.05f;
    env->ambientSky = hex(0x8ea0c8);
    env->ambientGround = hex(0x9a7058);
    env->fog = true;
    env->fogColor = fog;
    env->fogStart = 35.0f;
    env->fogEnd = 210.0f;

    auto street = std::make_shared<Material>("TestStreet", engine::ShaderKind::Street);
    // The floor needs its own material because it carries the cobble texture, which the houses
    // must not show.
    auto floor = std::make_shared<Material>("TestStreetFloor", engine::ShaderKind::Street);
    floor->setMainTexture(cobbleTexture());
    floor->mainTextureScale = engine::Vec2f(1.0f, 1.0f);
    auto glow = std::make_shared<Material>("TestLanternGlow", engine::ShaderKind::Additive);
    glow->setMainColor(Vec4f(0.9f, 0.5f, 0.16f, 0.55f));

    auto* driver = e.createObject("StreetBend")->addComponent<TestStreetDriver>();
    driver->street = street;
    driver->fogColor = fog;
    // The floor bends with the houses: the driver writes the same values into both.
    auto* floorDriver = e.createObject("FloorBend")->addComponent<TestStreetDriver>();
    // This driver gets no gauge, score or coins and only writes the floor's material. Both rely on
    // the same default `bendDistance`; changing it on one alone would part the floor from the
    // houses.
    floorDriver->street = floor;
    floorDriver->fogColor = fog;

    // Floor and curbs, in repeated pieces.
    const MeshPtr floorPiece = std::make_shared<Mesh>(MeshBuilder::plane(12.0f, 20.0f, hex(0xd8b48a), engine::Vec2f(3.0f, 5.0f)));
    // The cross-section fits together: the curb spans 5.9 to 6.5 from the middle, the sidewalk 6.5
    // to 9.5, and the house fronts begin at 12.5 - 3 = 9.5.
    const MeshPtr curb = std::make_shared<Mesh>(MeshBuilder::bevelledBox({0.6f, 0.3f, 20.0f}, 0.08f, hex(0xa07c5a)));
    const MeshPtr sidewalk = std::make_shared<Mesh>(MeshBuilder::box({3.0f, 0.2f, 20.0f}, hex(0xc89c70)));
    for (int i = 0; i < 13; ++i) {
        // The two tens cancel, so pieces are centred at 0, 20, up to 240 units; being 20 long,
        // they meet without gaps.
        const double z = kStreetZ + 10.0 + 20.0 * i - 10.0;
        place(e, "Floor", floorPiece, floor, {0.0, 0.0, z});
        place(e, "CurbL", curb, street, {-6.2, 0.15, z});
        place(e, "CurbR", curb, street, {6.2, 0.15, z});
        place(e, "WalkL", sidewalk, street, {-8.0, 0.1, z});
        place(e, "WalkR", sidewalk, street, {8.0, 0.1, z});
    }

    // Houses of a few shapes and palettes, alternating along both sides.
    const Vec4f walls[] = {hex(0xe3b57c), hex(0xf4ead8), hex(0xd98e6a), hex(0xeac796)};
    const Vec4f trims[] = {hex(0xb98452), hex(0x2f8f9a), hex(0xf0d9a8), hex(0x9a5a3a)};
    const Vec4f dark = hex(0x3a2418);
    // Eight variants: `v % 4` picks the wall colour and height (6.5, 8.1, 9.7 or 11.3), and `v /
    // 4` shifts the trim by one in the second half, so variants 0 and 4 share walls but not trim.
    std::vector<MeshPtr> houses;
    for (int v = 0; v < 8; ++v)
        houses.push_back(house(7.6f, 6.5f + float(v % 4) * 1.6f, 6.0f, walls[v % 4], trims[(v + v / 4) % 4], dark, 2 + v % 3));
    const MeshPtr goldDome = domeOnDrum(1.9f, hex(0xf2b632), hex(0xf4ead8));
    const MeshPtr blueDome = domeOnDrum(1.6f, hex(0x2fb7b0), hex(0xe3b57c));
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < kHousesPerSide; ++i) {
            // Steps of 3 visit all eight variants before repeating (0, 3, 6, 1, 4, 7, 2, 5), and
            // the right side runs one ahead so facing houses differ.
            const int v = (i * 3 + (side > 0 ? 1 : 0)) % 8;
            const double z = kStreetZ + 4.0 + kHouseSpacing * i;
            const double x = side * 12.5;
            // Street side faces +x; the right-hand row is turned around to face the street.
            place(e, "House", houses[v], street, {x, 0.0, z}, side < 0 ? 0.0 : 180.0);
            if (i % 3 == 1) {
                // Must match the height formula used when the houses were built, or the dome
                // floats or sinks. Variant 3 gives 11.3, so its dome would sit at 11.75.
                const float height = 6.5f + float(v % 4) * 1.6f;
                place(e, "Dome", v % 2 ? goldDome : blueDome, street, {x, height + 0.45, z}, 0.0);
            }
        }
    }
    const MeshPtr tower = minaret(hex(0xf4ead8), hex(0xb98452), hex(0xf2b632));
    place(e, "Minaret", tower, street, {-16.0, 0.0, kStreetZ + 95.0});
    place(e, "Minaret", tower, street, {17.0, 0.0, kStreetZ + 170.0});

    // A gate across the street.
    const MeshPtr gate = std::make_shared<Mesh>(MeshBuilder::arch(14.0f, 13.0f, 1.4f, 2.0f, 16, hex(0xe8c08a)));
    place(e, "Gate", gate, street, {0.0, 0.0, kStreetZ + 70.0});

    // Lamps along the curbs: a post and an additive glow.
    auto postMesh = std::make_shared<Mesh>(MeshBuilder::cylinder(0.09f, 3.6f, 6, hex(0x3a2a20)));
    // The arm reaches towards -x, so lamps on the left are turned by 180 degrees to hang over the
    // street. The lantern at 6.8 - 0.8 = 6.0 matches the x of the separately placed glow.
    postMesh->append(MeshBuilder::box({0.9f, 0.08f, 0.08f}, hex(0x3a2a20)), at(-0.4f, 3.5f, 0));
    postMesh->append(MeshBuilder::onionDome(0.18f, 0.24f, 0.55f, 6, hex(0xc98a1c)), at(-0.8f, 3.35f, 0));
    const MeshPtr glowMesh = std::make_shared<Mesh>(MeshBuilder::sphere(0.3f, 8, 6, Vec4f(1.0f)));
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 16; ++i) {
            // The right-hand lamps are shifted by 7, half the spacing, so the two rows alternate.
            const double z = kStreetZ + 2.0 + 14.0 * i + (side > 0 ? 7.0 : 0.0);
            place(e, "Lamp", postMesh, street, {side * 6.8, 0.0, z}, side < 0 ? 180.0 : 0.0);
            place(e, "LampGlow", glowMesh, glow, {side * 6.0, 3.2, z});
        }

    // Banners strung across the street.
    const Vec4f bannerColors[] = {hex(0xc8343c), hex(0x2f7f9a), hex(0xf2b632)};
    for (int i = 0; i < 9; ++i) {
        // Nine points follow half a sine wave: the ends hang at 7.2 and the middle sags to 5.8.
        // Each banner needs its own mesh because its colour is built into it.
        std::vector<Vec3f> path;
        for (int k = 0; k <= 8; ++k) {
            const float u = float(k) / 8.0f;
            path.push_back({-6.8f + 13.6f * u, 7.2f - 1.4f * std::sin(u * 3.14159f), 0.0f});
        }
        auto banner = std::make_shared<Mesh>(MeshBuilder::ribbon(path, 0.6f, Vec3f(0, 0, -1), bannerColors[i % 3]));
        place(e, "Banner", banner, street, {0.0, 0.0, kStreetZ + 24.0 + 26.0 * i});
    }

    // Coins down the middle lane.
    const MeshPtr coinMesh = std::make_shared<Mesh>(MeshBuilder::cylinder(0.32f, 0.08f, 14, hex(0xf2b632)));
    for (int i = 0; i < 10; ++i) {
        // Coins 0 to 4 stand at x = -2 and coins 5 to 9 at x = 0, 4 units apart along the street.
        engine::GameObject* c = place(e, "Coin", coinMesh, street, {-2.0 + 2.0 * (i / 5 % 2), 0.8, kStreetZ + 8.0 + 4.0 * i});
        // The driver keeps plain pointers and uses them unchecked on each update, so a coin must
        // not be destroyed while the driver runs.
        driver->coins.push_back(c);
    }

    buildHud(e, *driver);
}

} // namespace game
