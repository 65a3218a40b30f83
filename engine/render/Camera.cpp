/*
 * Finds the current camera or environment by going through the engine's components and taking the
 * first live one, null if none.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace engine {

Camera* Camera::main(Engine& engine) {
    for (Camera* c : engine.componentsOfType<Camera>())
        if (c->isLive()) return c;
    return nullptr;
}

Environment* Environment::current(Engine& engine) {
    for (Environment* e : engine.componentsOfType<Environment>())
        if (e->isLive()) return e;
    return nullptr;
}

} // namespace engine
