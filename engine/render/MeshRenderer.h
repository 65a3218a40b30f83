#pragma once
// Draws a mesh with a shared material at its object's transform. Hidden objects are not drawn.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}
    MeshPtr mesh;
    MaterialPtr material;
    bool castShadows = false;
    const char* typeName() const override { return "MeshRenderer"; }
};

} // namespace engine
