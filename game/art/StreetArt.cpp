#include "game/art/StreetArt.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/StreetBuildings.h"
#include "game/art/StreetMaterials.h"
#include "game/art/StreetObstacles.h"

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
    box->center = engine::Vec3(0.0, -0.5, kObstacleSegmentLength * 0.5);
}

// Empty, hidden holders for the pickups a segment offers.
void addPickupContainers(engine::Engine& engine, engine::GameObject* segment) {
    for (const char* name : {"CoinLines", "PowerUps", "AirCoins"}) {
        engine::GameObject* holder = engine.createObject(name, segment);
        holder->setActive(false);
    }
}

engine::GameObject* buildObstacleSegment(engine::Engine& engine, int variant,
                                         const std::vector<ObstaclePlacement>& layout) {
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
    }
    addPickupContainers(engine, segment);
    return segment;
}

} // namespace

StreetArt makeStreetArt() {
    StreetArt art;
    for (int i = 0; i < kBuildingVariants; ++i) {
        engine::MeshPtr mesh = buildingSegmentMesh(i);
        art.buildings.push_back([i, mesh](engine::Engine& engine) {
            engine::GameObject* segment = engine.createObject("BuildingSegment" + std::to_string(i));
            segment->addComponent<engine::MeshRenderer>(mesh, streetMaterial());
            return segment;
        });
    }
    for (int i = 0; i < kObstacleVariants; ++i) {
        std::vector<ObstaclePlacement> layout = obstacleLayout(i);
        art.obstacles.push_back([i, layout](engine::Engine& engine) { return buildObstacleSegment(engine, i, layout); });
    }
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
