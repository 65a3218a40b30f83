/*
 * Builds the menu's stand by adding coloured primitives to one mesh, all in the stand's own
 * coordinates, and then hands that mesh to a single object with one renderer and the street
 * material. The plinth is centred on the origin and its heights derive from kMenuStandTop, while
 * the arch and the hung carpet are placed from archZ.
 */
#include "game/art/MenuStand.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Palette.h"
#include "game/art/StreetKit.h"
#include "game/art/StreetMaterials.h"

#include <memory>

namespace game {

engine::GameObject* buildMenuStand(engine::Engine& engine) {
    using engine::MeshBuilder;
    using engine::Vec3f;
    engine::Mesh m;
    const float top = float(kMenuStandTop);
    // Plinth: two steps of sandstone with a brass rim, a round carpet on top.
    kit::add(m, MeshBuilder::cylinder(2.1f, 0.25f, 28, palette::sandstoneDark), Vec3f(0.0f));
    // The lower step takes 0.25 of the height and this one the rest, so changing kMenuStandTop
    // moves the rim and carpet along with the plinth. It must stay above 0.25.
    kit::add(m, MeshBuilder::cylinder(1.75f, top - 0.25f, 28, palette::sandstone), Vec3f(0.0f, 0.25f, 0.0f));
    kit::add(m, MeshBuilder::torus(1.76f, 0.06f, 28, 6, palette::gold), Vec3f(0.0f, top - 0.04f, 0.0f));
    kit::add(m, MeshBuilder::cylinder(1.5f, 0.03f, 28, palette::crimson), Vec3f(0.0f, top, 0.0f));
    kit::add(m, MeshBuilder::torus(1.38f, 0.035f, 28, 4, palette::gold), Vec3f(0.0f, top + 0.03f, 0.0f));
    // The arch behind: whitewashed with a turquoise band, a golden dome on top.
    const float archZ = 3.2f;
    kit::add(m, MeshBuilder::arch(4.6f, 6.0f, 0.9f, 0.8f, 14, palette::whitewash), Vec3f(0.0f, 0.0f, archZ));
    kit::add(m, MeshBuilder::box(Vec3f(6.6f, 0.5f, 1.0f), palette::turquoiseDeep), Vec3f(0.0f, 6.55f, archZ));
    kit::add(m, MeshBuilder::box(Vec3f(6.9f, 0.25f, 1.1f), palette::gold), Vec3f(0.0f, 6.9f, archZ));
    kit::add(m, MeshBuilder::onionDome(1.2f, 1.6f, 2.6f, 18, palette::gold), Vec3f(0.0f, 7.0f, archZ));
    kit::add(m, MeshBuilder::cone(0.08f, 0.9f, 6, palette::goldDeep), Vec3f(0.0f, 9.55f, archZ));
    // A carpet hung inside the arch, behind the hero.
    kit::add(m, MeshBuilder::box(Vec3f(3.8f, 4.4f, 0.05f), palette::canopyPurple), Vec3f(0.0f, 2.6f, archZ + 0.3f));
    // Each layer sits 0.04 closer to the plinth than the one behind it, so their faces do not
    // coincide and flicker.
    kit::add(m, MeshBuilder::box(Vec3f(3.2f, 3.8f, 0.05f), palette::crimson), Vec3f(0.0f, 2.6f, archZ + 0.26f));
    // Turned 45 degrees about z, the square becomes a diamond.
    kit::add(m, MeshBuilder::box(Vec3f(1.2f, 1.2f, 0.05f), palette::gold), Vec3f(0.0f, 2.8f, archZ + 0.22f), Vec3f(0.0f, 0.0f, 45.0f));
    // Lanterns on posts at both sides.
    for (float side : {-3.0f, 3.0f}) {
        kit::add(m, MeshBuilder::cylinder(0.09f, 3.2f, 8, palette::pole), Vec3f(side, 0.0f, 1.2f));
        kit::add(m, MeshBuilder::sphere(0.32f, 10, 8, palette::lanternGlow), Vec3f(side, 3.45f, 1.2f));
        kit::add(m, MeshBuilder::cone(0.36f, 0.4f, 8, palette::goldDeep), Vec3f(side, 3.7f, 1.2f));
    }
    engine::GameObject* stand = engine.createObject("Stand");
    // The mesh is moved out here, so every part has to be added to m before this line.
    stand->addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(kit::plain(std::move(m))), streetMaterial());
    return stand;
}

} // namespace game
