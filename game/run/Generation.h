#pragma once
// Lays the endless street in two chains of segments (buildings and obstacles), created ahead
// of the hero and removed behind it.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <functional>
#include <list>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class Generation : public engine::Component {
public:
    // Building segments (37 long); one is picked at random for every new building segment.
    std::vector<engine::Template> buildPrefs;
    // Obstacle segments (49.65 long); picked at random after the first two.
    std::vector<engine::Template> obstraclePrefs;
    // The plain floor segment of the first two obstacle segments of a run.
    engine::Template floorPref;
    // Live segments of each chain, oldest first.
    std::list<engine::GameObject*> buildings;
    std::list<engine::GameObject*> obstracles;
    // Placement scratch of the start-up; only z is written.
    engine::Vec3 newPosition{0.0};
    engine::Vec3 newPositionOb{0.0};
    // Where the hero is put and where both chains begin.
    engine::Vec3 startPosition{0.0, 0.0, -99000.0};
    // Segment lengths along z.
    float buildLength = 37.0f;
    float obstracleLength = 49.65f;
    // Chooses the obstacle segment laid at z in place of a random one (the guided start's
    // lessons); null, or a null answer, leaves the choice to chance.
    std::function<const engine::Template*(double z)> nextObstacle;
    // The hero's placement (found through the tag "Player" at start).
    engine::Transform* tPlayer = nullptr;

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "Generation"; }
    void describe(nlohmann::json& out) const override;

private:
    engine::GameObject* place(const engine::Template& t, double z);
    const engine::Template& pick(const std::vector<engine::Template>& prefs);
    // The obstacle segment for z: nextObstacle's choice, else a random one.
    const engine::Template& chooseObstacle(double z);
};

} // namespace game
