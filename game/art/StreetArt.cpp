/*
 * Turns the street's layouts and meshes into templates: functions that build one segment's objects
 * in whatever engine they are given. makeStreetArt fetches the building meshes, obstacle layouts
 * and pickup layouts up front and stores them in closures; game objects appear only when a
 * template is called. Obstacle templates go through buildObstacleSegment, which adds floor,
 * obstacles and pickups under one root, while the floor-only template shares addFloor with them.
 */
#include "game/art/StreetArt.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/ClearViewOfHero.h"
#include "game/art/StreetBuildings.h"
#include "game/art/StreetMaterials.h"
#include "game/art/Pickups.h"
#include "game/art/StreetObstacles.h"
#include "game/art/StreetPickups.h"

#include <string>

namespace game {
namespace {

// The roadway with its solid floor volume (top at y = 0, x -5..+5).
void addFloor(engine::Engine& engine, engine::GameObject* segment) {
    engine::GameObject* floor = engine.createObject("Floor", segment);
    floor->addComponent<engine::MeshRenderer>(streetFloorMesh(), streetFloorMaterial());
    auto* box = floor->addComponent<engine::BoxCollider>();
    box->isTrigger = false;
    box->size = engine::Vec3(2.0 * kFloorHalfWidth, 1.0, kObstacleSegmentLength);
    // Half the height below zero puts the top of the 1-unit-thick box at y = 0. In z the centre is
    // 49.65 * 0.5 = 24.825, so the box spans local z 0 to 49.65, starting at the segment's origin
    // rather than centred on it.
    box->center = engine::Vec3(0.0, -0.5, kObstacleSegmentLength * 0.5);
}

// The spot is local to the parent. The containers made in addPickups are never moved, so spots
// there are in effect segment coordinates.
engine::GameObject* placePickup(engine::Engine& engine, const std::string& tag, engine::GameObject* parent,
                                const PickupSpot& at) {
    engine::GameObject* o = buildPickup(engine, tag, parent);
    o->transform().setLocalPosition(engine::Vec3(at.x, at.y, at.z));
    return o;
}

// The stretch's pickables, all switched off: "CoinLines/<i>" (one coin arrangement each),
// "PowerUps/<i>" (one pickable each) and "AirCoins" (the coins at flight height).
void addPickups(engine::Engine& engine, engine::GameObject* segment, const StretchPickupLayout& pickups) {
    engine::GameObject* lines = engine.createObject("CoinLines", segment);
    for (size_t i = 0; i < pickups.coinLines.size(); ++i) {
        engine::GameObject* line = engine.createObject(std::to_string(i), lines);
        // Each line is switched off by itself while the "CoinLines" parent is left alone, so one
        // arrangement can be shown without the others.
        line->setActive(false);
        for (const PickupSpot& at : pickups.coinLines[i]) placePickup(engine, "Coin", line, at);
    }
    engine::GameObject* slots = engine.createObject("PowerUps", segment);
    for (size_t i = 0; i < pickups.powerUps.size(); ++i) {
        engine::GameObject* slot = placePickup(engine, pickups.powerUps[i].tag, slots, pickups.powerUps[i].at);
        // The name becomes the index in pickups.powerUps, so the order of that list decides which
        // slot a number finds.
        slot->setName(std::to_string(i));
        slot->setActive(false);
    }
    engine::GameObject* air = engine.createObject("AirCoins", segment);
    air->setActive(false);
    for (const PickupSpot& at : pickups.airCoins) placePickup(engine, "Coin", air, at);
}

engine::GameObject* buildObstacleSegment(engine::Engine& engine, int variant,
                                         const std::vector<ObstaclePlacement>& layout, const StretchPickupLayout& pickups) {
    engine::GameObject* segment = engine.createObject("ObstacleSegment" + std::to_string(variant));
    addFloor(engine, segment);
    for (const ObstaclePlacement& p : layout) {
        engine::GameObject* obstacle = engine.createObject(p.prop->name, segment);
        obstacle->setTag("Blocks");
        obstacle->transform().setLocalPosition(engine::Vec3(p.x, 0.0, p.z));
        obstacle->addComponent<engine::MeshRenderer>(p.prop->mesh, streetMaterial());
        auto* box = obstacle->addComponent<engine::BoxCollider>();
        box->isTrigger = false;
        box->size = p.prop->colliderSize;
        box->center = p.prop->colliderCenter;
        // A cloth to roll under stands between the camera and the hero once the hero is past it.
        if (p.prop->kind == ObstacleKind::Roll) {
            auto* clear = obstacle->addComponent<ClearViewOfHero>();
            // Both bounds are measured from the obstacle's own origin, without p.z: a collider
            // centred at z = 0 and 2 deep gives -1 and 1.
            clear->frontZ = p.prop->colliderCenter.z - 0.5 * p.prop->colliderSize.z;
            clear->backZ = p.prop->colliderCenter.z + 0.5 * p.prop->colliderSize.z;
        }
    }
    addPickups(engine, segment, pickups);
    return segment;
}

} // namespace

StreetArt makeStreetArt() {
    StreetArt art;
    for (int i = 0; i < kBuildingVariants; ++i) {
        engine::MeshPtr mesh = buildingSegmentMesh(i);
        // Captures by value, because the template runs after this loop's variables are gone.
        // Copies of a variant share the one captured mesh.
        art.buildings.push_back([i, mesh](engine::Engine& engine) {
            engine::GameObject* segment = engine.createObject("BuildingSegment" + std::to_string(i));
            segment->addComponent<engine::MeshRenderer>(mesh, streetMaterial());
            return segment;
        });
    }
    for (int i = 0; i < kObstacleVariants; ++i) {
        std::vector<ObstaclePlacement> layout = obstacleLayout(i);
        StretchPickupLayout pickups = stretchPickupLayout(i);
        art.obstacles.push_back(
            [i, layout, pickups](engine::Engine& engine) { return buildObstacleSegment(engine, i, layout, pickups); });
    }
    // The result is not used here. addFloor asks for the mesh again when a template runs; this
    // call moves a first request into set-up.
    streetFloorMesh();
    art.floor = [](engine::Engine& engine) {
        engine::GameObject* segment = engine.createObject("FloorSegment");
        addFloor(engine, segment);
        return segment;
    };
    art.bentMaterials = streetBentMaterials();
    return art;
}

} // namespace game
