#pragma once
// Draws the 3D world with OpenGL ES 3.0: a sky gradient, then every live mesh renderer seen
// by the main camera, batched into instanced draws by mesh and material (opaque first, blended
// effects after, back to front). Lit materials get a directional sun, hemispheric ambient and
// distance fog; street materials are bent by "_QOffset" over "_Dist" and fogged toward
// "_Color". Meshes and textures are uploaded once per version. Needs a current GL context.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs and makes the shared GL objects. False with a message on failure.
    bool init(std::string& error);
    // Draws the frame into the default framebuffer of drawableW x drawableH pixels. The world
    // is drawn into a picture of its own at worldScale() of that size and stretched over the
    // screen (the interface, drawn after, keeps the full resolution); while nothing the world
    // shows has changed since the last frame the picture is shown again without drawing it.
    // With present false the picture is left for presentWorld() or holdFrame(). With mayKeep,
    // a world that changed keeps the picture of the last frame drawn all the same (keptWorld()),
    // when there is one at this size and scale.
    void draw(Engine& engine, int drawableW, int drawableH, bool present = true, bool mayKeep = false);
    // Stretches the world's picture over the default framebuffer (nothing when the world was
    // drawn straight to the screen).
    void presentWorld(int drawableW, int drawableH);
    // A whole frame kept at full resolution, for a still world under a still interface: the
    // world's picture is put into it and the frame's framebuffer is left bound for the
    // interface. False when it cannot be made.
    bool holdFrame(int drawableW, int drawableH);
    // Shows the held frame on the default framebuffer.
    void showHeldFrame(int drawableW, int drawableH);
    // A still interface kept in a full-resolution picture of its own, so a moving world under it
    // costs one pass instead of the world's stretch plus every layer of the interface: binds
    // that picture, cleared to transparent, for the interface to be drawn into (premultiplied,
    // as the interface draws). False when the world is not in its picture or it cannot be made.
    bool beginInterfaceLayer(int drawableW, int drawableH);
    // Puts the world's picture with the interface's picture over it on the default framebuffer.
    void presentWorldUnderLayer(int drawableW, int drawableH);
    // Draws the interface's picture over what the default framebuffer holds.
    void blendInterfaceLayer(int drawableW, int drawableH);
    // The world's share of the screen's resolution each way (0.25 to 1).
    void setWorldScale(float scale);
    float worldScale() const { return worldScale_; }
    // True when the last draw() left the world in its own picture (not straight on the screen).
    bool worldInPicture() const { return worldInPicture_; }
    // True when the last draw() showed the world's picture of an earlier frame again.
    bool reusedWorld() const { return reusedWorld_; }
    // True when that earlier picture was kept although the world had changed (mayKeep).
    bool keptWorld() const { return keptWorld_; }
    // Draw calls and triangles of the last draw().
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }
    // GPU milliseconds of a recent frame (timer queries), 0 when the driver has none.
    double gpuMs() const { return gpuMs_; }
    // The list the last frame was drawn from.
    const RenderList& renderList() const { return list_; }
    // Frees every GL object (the context must still be current).
    void shutdown();

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0; // all indices uploaded, parts included
    };
    struct GpuTexture {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        unsigned id = 0;
    };
    struct Uniforms {
        int proj = -1, bend = -1, uvTransform = -1, tex = -1, mainColor = -1, lit = -1;
        int sunDir = -1, up = -1, sunColor = -1, ambSky = -1, ambGround = -1, fogColor = -1, fogRange = -1;
    };

    // The uploaded mesh; its index buffer holds the mesh's triangles, then those of its parts.
    GpuMesh& meshFor(const MeshPtr& mesh, const MeshParts* parts);
    unsigned textureFor(const TexturePtr& texture);
    void drawSky(const class Camera& camera);
    // Draws the sky where the depth buffer is still clear and restores the mesh program.
    void drawSkyBehind(const class Camera& camera);
    void setMaterial(const Material& m, const class Environment* env);
    void beginGpuTimer();
    void endGpuTimer();
    void pruneCaches();
    // Makes the world's picture and depth buffer w x h pixels (kept while the size stays).
    bool prepareWorldTarget(int w, int h);
    // Everything the world's picture depends on this frame, folded into one number.
    uint64_t worldSignature(const class Camera& camera, const class Environment* env, int w, int h) const;
    // Draws the sky and the list's batches into the bound framebuffer.
    void drawWorld(const class Camera& camera, const class Environment* env);
    // A colour picture of drawableW x drawableH on a framebuffer of its own (kept while the size
    // stays; w and h hold its size). False when it cannot be made.
    bool fullTarget(unsigned& fbo, unsigned& color, int& w, int& h, int drawableW, int drawableH);
    // Draws a texture over the whole of the bound framebuffer (w x h pixels), or, with
    // premultipliedOver, a premultiplied picture over what the framebuffer holds.
    void copyTexture(unsigned texture, int w, int h, bool premultipliedOver = false);

    RenderList list_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<glm::mat4> instanceScratch_;
    unsigned program_ = 0, skyProgram_ = 0, skyVao_ = 0, skyVbo_ = 0, instanceVbo_ = 0, whiteTexture_ = 0;
    size_t instanceCapacity_ = 0;
    Uniforms u_;
    int skyTop_ = -1, skyHorizon_ = -1, skyInvProj_ = -1, skyViewToWorld_ = -1;
    // The world's picture: a colour texture and a depth buffer on a framebuffer of their own.
    unsigned worldFbo_ = 0, worldColor_ = 0, worldDepth_ = 0, blitProgram_ = 0, blitVao_ = 0;
    int blitTex_ = -1;
    int worldW_ = 0, worldH_ = 0;
    float worldScale_ = 1.0f;
    uint64_t worldDrawn_ = 0; // signature of the picture held (0: none)
    bool reusedWorld_ = false;
    bool keptWorld_ = false;
    bool worldInPicture_ = false; // the last draw() left the world in its picture
    unsigned frameFbo_ = 0, frameColor_ = 0;
    int frameW_ = 0, frameH_ = 0;
    // The still interface's picture, and the pass that puts the world under it.
    unsigned layerFbo_ = 0, layerColor_ = 0, underLayerProgram_ = 0;
    int layerW_ = 0, layerH_ = 0;
    int drawCalls_ = 0;
    int triangles_ = 0;
    int frames_ = 0;
    bool ready_ = false;
    // Timer queries (EXT_disjoint_timer_query), a small ring read back a few frames late.
    bool timerQueries_ = false;
    unsigned queries_[4] = {0, 0, 0, 0};
    bool queryPending_[4] = {false, false, false, false};
    int queryIndex_ = 0;
    double gpuMs_ = 0.0;
};

} // namespace engine
