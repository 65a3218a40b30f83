#pragma once
// Draws a mesh with a shared material at its object's transform. Hidden objects are not drawn.
// A renderer may carry a simpler stand-in for distance: while the nearest point of the mesh's
// bounding sphere lies farFrom metres or more from the camera, farMesh is drawn instead.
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
    MeshPtr farMesh;
    float farFrom = 0.0f; // 0: always the mesh itself
    bool castShadows = false;
    const char* typeName() const override { return "MeshRenderer"; }
};

} // namespace engine
