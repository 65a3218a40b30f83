/*
 * Draws the game's 3D world with OpenGL ES 3.0. For the main camera, draw() builds a list of
 * batches, reduces it to a signature and, when that differs from the signature of the picture it
 * holds, renders the world into an offscreen picture at the world's own resolution. The copying
 * methods then stretch that picture over the window, alone or together with a separately drawn
 * interface picture. Meshes and textures are uploaded on first use, cached by address and dropped
 * some time after their owners let them go. init() has to succeed with the context current before
 * drawing, and shutdown() has to run while the context still exists.
 */
#include "engine/platform/sdl/GlRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Timer query entry points of EXT_disjoint_timer_query, looked up at run time.
using GenQueriesFn = void (*)(GLsizei, GLuint*);
using DeleteQueriesFn = void (*)(GLsizei, const GLuint*);
using BeginQueryFn = void (*)(GLenum, GLuint);
using EndQueryFn = void (*)(GLenum);
using GetQueryObjectuivFn = void (*)(GLuint, GLenum, GLuint*);
using GetQueryObjectui64vFn = void (*)(GLuint, GLenum, uint64_t*);
// Null until init() looks them up. They belong to the file, not to a renderer object, and are
// called only where timerQueries_ is true, which means that all six were found.
GenQueriesFn genQueries = nullptr;
DeleteQueriesFn deleteQueries = nullptr;
BeginQueryFn beginQuery = nullptr;
EndQueryFn endQuery = nullptr;
GetQueryObjectuivFn getQueryObjectuiv = nullptr;
GetQueryObjectui64vFn getQueryObjectui64v = nullptr;
constexpr GLenum kTimeElapsed = 0x88BF;   // GL_TIME_ELAPSED_EXT
constexpr GLenum kGpuDisjoint = 0x8FBB;   // GL_GPU_DISJOINT_EXT
constexpr GLenum kResultAvailable = 0x8867;
constexpr GLenum kResult = 0x8866;

// Faces are flat, so lighting and fog are worked out per vertex, exactly, and the pixels only
// multiply by the texture and blend toward the fog. Colours are linear until the vertex
// shader encodes them for the window (sRGB); textures hold encoded bytes, so multiplying
// encoded values gives the encoded product.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
// Per instance: the model-view matrix (camera-relative, so the numbers stay small).
layout(location = 4) in mat4 aModelView;
uniform mat4 uProj;
// xy: sideways and upward bend, z: bend distance (xy are 0 and z is 1 when not bending).
uniform vec4 uBend;
// xy: texture offset, zw: texture scale.
uniform vec4 uUvTransform;
uniform vec4 uMainColor;
// 1 when lit by the sun and the ambient light.
uniform float uLit;
// Lighting happens in view space: the sun's travel direction and the world's up, both there.
uniform vec3 uSunDir;
uniform vec3 uUp;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// x: fog start, y: fog end, z: 1 when fogged.
uniform vec3 uFogRange;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vec4 viewPos = aModelView * vec4(aPos, 1.0);
    float dist = length(viewPos.xyz);
    // No branches: a software rasteriser runs both sides of one anyway, and pays for the
    // masks on top. Materials that do not bend have a zero offset over a distance of 1.
    float k = viewPos.z / uBend.z;
    viewPos.xy += uBend.xy * (k * k);
    gl_Position = uProj * viewPos;
    vec4 albedo = aColor * uMainColor;
    // A rotation times a scale: normals take the rotation and the inverse scale, which
    // is the matrix itself after dividing by the squared column lengths.
    mat3 m = mat3(aModelView);
    vec3 invScale2 = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal * invScale2));
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, dot(n, uUp) * 0.5 + 0.5);
    // A select, not a product, so unlit effects stay exact whatever their normals hold.
    vec3 c = uLit > 0.5 ? albedo.rgb * (ambient + uSunColor * sun) : albedo.rgb;
    vColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), albedo.a);
    vFog = uFogRange.z * clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    vUv = aUv * uUvTransform.zw + uUvTransform.xy;
}
)";

// Fog changes the colour but not the alpha: at vFog 0.25 a pixel keeps three quarters of its
// textured colour and takes a quarter of the fog's. With a black fog colour, an additive surface
// at vFog 1 therefore adds nothing to the picture.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTex;
// Encoded fog colour (black for additive effects, which fade out instead).
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = vec4(mix(vColor.rgb * t.rgb, uFogColor, vFog), vColor.a * t.a);
}
)";

// The sky: a grid over the screen whose vertices work out the gradient for their view ray.
const char* kSkyVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aNdc;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform mat4 uInvProj;
uniform mat3 uViewToWorld;
out vec3 vColor;
void main() {
    vec4 ray = uInvProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(uViewToWorld * (ray.xyz / ray.w));
    float t = pow(clamp(dir.y, 0.0, 1.0), 0.4);
    vColor = pow(max(mix(uHorizon, uTop, t), vec3(0.0)), vec3(1.0 / 2.2));
    // At the far plane, so the depth test keeps it behind everything drawn.
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Triangles submitted between flushes.
constexpr int kFlushTriangles = 4000;

// The world's picture stretched over the screen: one triangle that covers it.
const char* kBlitVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The world's picture already holds encoded colours, so they are copied as they are, without
// another conversion.
const char* kBlitFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv); }
)";

// The world's picture with a still interface over it, in one pass: the interface's picture is
// premultiplied (drawn onto a clear picture with "one, one minus source alpha"), so this is
// exactly what drawing the interface over the world gives.
const char* kUnderLayerFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform sampler2D uLayer;
out vec4 outColor;
void main() {
    vec4 layer = texture(uLayer, vUv);
    outColor = vec4(layer.rgb + texture(uTex, vUv).rgb * (1.0 - layer.a), 1.0);
}
)";

// Columns and rows of the sky grid.
constexpr int kSkyColumns = 8;
// The gradient follows the height of the view ray, so under a level camera it changes mostly from
// row to row. 8 x 32 cells of two triangles make 512 triangles, or 1536 vertices.
constexpr int kSkyRows = 32;

// Returns the new shader, which the caller must delete, or 0 with the driver's log (cut to the
// buffer) in `error`.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a linked program owned by the caller, or 0 with `error` set. Each failing path deletes
// what was made before it, so nothing is left behind.
GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: it lives on until its program is deleted. From
    // here on the program is the one object to clean up.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Interleaved vertex of an uploaded mesh.
struct GpuVertex {
    // Twelve floats, 48 bytes: the members start at bytes 0, 12, 24 and 40, and meshFor() ties
    // them in this order to shader locations 0 to 3. A change here needs the same change in the
    // attribute sizes there and in the vertex shader.
    float pos[3];
    float normal[3];
    float color[4];
    float uv[2];
};

Vec3f rgb(const Vec4f& c) { return Vec3f(c); }

} // namespace

GlRenderer::~GlRenderer() {
    // GL objects need the context; the owner calls shutdown() while it is current.
}

// Stops at the first program that fails to build, with the reason in `error`. ready_ is set by the
// last step, so until everything exists draw() just resets its figures and returns.
bool GlRenderer::init(std::string& error) {
    program_ = link(kVertexShader, kFragmentShader, error);
    if (!program_) return false;
    skyProgram_ = link(kSkyVertexShader, kSkyFragmentShader, error);
    if (!skyProgram_) return false;
    blitProgram_ = link(kBlitVertexShader, kBlitFragmentShader, error);
    if (!blitProgram_) return false;
    blitTex_ = glGetUniformLocation(blitProgram_, "uTex");
    underLayerProgram_ = link(kBlitVertexShader, kUnderLayerFragmentShader, error);
    if (!underLayerProgram_) return false;
    // Sampler values stay with the program, so setting them once is enough.
    // presentWorldUnderLayer() relies on this split: the world on unit 0, the interface on unit 1.
    // Left at their defaults, both samplers would read unit 0.
    glUseProgram(underLayerProgram_);
    glUniform1i(glGetUniformLocation(underLayerProgram_, "uTex"), 0);
    glUniform1i(glGetUniformLocation(underLayerProgram_, "uLayer"), 1);
    glUseProgram(0);
    // An array without attributes: the blit shader makes its corners from gl_VertexID. Ids 0, 1
    // and 2 land at (-1, -1), (3, -1) and (-1, 3), a triangle that covers the screen, with its
    // overhang clipped away.
    glGenVertexArrays(1, &blitVao_);
    // Locations hold for as long as the program is not linked again. A uniform the driver dropped
    // gets -1, which the glUniform calls ignore.
    u_.proj = glGetUniformLocation(program_, "uProj");
    u_.bend = glGetUniformLocation(program_, "uBend");
    u_.uvTransform = glGetUniformLocation(program_, "uUvTransform");
    u_.tex = glGetUniformLocation(program_, "uTex");
    u_.mainColor = glGetUniformLocation(program_, "uMainColor");
    u_.lit = glGetUniformLocation(program_, "uLit");
    u_.sunDir = glGetUniformLocation(program_, "uSunDir");
    u_.up = glGetUniformLocation(program_, "uUp");
    u_.sunColor = glGetUniformLocation(program_, "uSunColor");
    u_.ambSky = glGetUniformLocation(program_, "uAmbientSky");
    u_.ambGround = glGetUniformLocation(program_, "uAmbientGround");
    u_.fogColor = glGetUniformLocation(program_, "uFogColor");
    u_.fogRange = glGetUniformLocation(program_, "uFogRange");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    skyInvProj_ = glGetUniformLocation(skyProgram_, "uInvProj");
    skyViewToWorld_ = glGetUniformLocation(skyProgram_, "uViewToWorld");

    // The sky grid: triangles over the whole screen in normalised device coordinates.
    std::vector<float> grid;
    // Each cell becomes two triangles of three x, y pairs. Row 0, column 0 spans x from -1 to
    // -0.75 and y from -1 to -0.9375; the last row and column end at 1, so no edge of the screen
    // stays bare.
    for (int row = 0; row < kSkyRows; ++row)
        for (int col = 0; col < kSkyColumns; ++col) {
            const float x0 = -1.0f + 2.0f * float(col) / kSkyColumns, x1 = -1.0f + 2.0f * float(col + 1) / kSkyColumns;
            const float y0 = -1.0f + 2.0f * float(row) / kSkyRows, y1 = -1.0f + 2.0f * float(row + 1) / kSkyRows;
            grid.insert(grid.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    // Only a name for now: drawWorld() gives it storage, and meshFor() needs the name for its
    // attribute setup.
    glGenBuffers(1, &instanceVbo_);
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // Stands in where a material has no usable picture: multiplying by white leaves the vertex
    // colour as it is, so the shader needs no untextured variant.
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // GPU timing is optional. Without the extension gpuMs_ is not updated and the rest works the
    // same.
    timerQueries_ = SDL_GL_ExtensionSupported("GL_EXT_disjoint_timer_query") == SDL_TRUE;
    if (timerQueries_) {
        genQueries = reinterpret_cast<GenQueriesFn>(SDL_GL_GetProcAddress("glGenQueriesEXT"));
        deleteQueries = reinterpret_cast<DeleteQueriesFn>(SDL_GL_GetProcAddress("glDeleteQueriesEXT"));
        beginQuery = reinterpret_cast<BeginQueryFn>(SDL_GL_GetProcAddress("glBeginQueryEXT"));
        endQuery = reinterpret_cast<EndQueryFn>(SDL_GL_GetProcAddress("glEndQueryEXT"));
        getQueryObjectuiv = reinterpret_cast<GetQueryObjectuivFn>(SDL_GL_GetProcAddress("glGetQueryObjectuivEXT"));
        getQueryObjectui64v = reinterpret_cast<GetQueryObjectui64vFn>(SDL_GL_GetProcAddress("glGetQueryObjectui64vEXT"));
        // A lookup can come back null even when the extension is listed, so a single missing
        // function turns timing off altogether.
        timerQueries_ = genQueries && deleteQueries && beginQuery && endQuery && getQueryObjectuiv && getQueryObjectui64v;
        if (timerQueries_) genQueries(4, queries_);
    }
    Log::infof("renderer: {} / {}{}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)), timerQueries_ ? " (GPU timer queries)" : "");
    ready_ = true;
    return true;
}

// Needs the context current. A second call returns at once because ready_ is cleared at the end.
void GlRenderer::shutdown() {
    if (!ready_) return;
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (timerQueries_) deleteQueries(4, queries_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteProgram(program_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(blitProgram_);
    glDeleteProgram(underLayerProgram_);
    underLayerProgram_ = 0;
    glDeleteVertexArrays(1, &blitVao_);
    // The offscreen targets are made on demand, so each may be absent. Zeroed names and sizes make
    // the next use build them from scratch.
    if (worldFbo_) {
        glDeleteFramebuffers(1, &worldFbo_);
        glDeleteTextures(1, &worldColor_);
        glDeleteRenderbuffers(1, &worldDepth_);
        worldFbo_ = worldColor_ = worldDepth_ = 0;
    }
    worldW_ = worldH_ = 0;
    worldDrawn_ = 0;
    if (frameFbo_) {
        glDeleteFramebuffers(1, &frameFbo_);
        glDeleteTextures(1, &frameColor_);
        frameFbo_ = frameColor_ = 0;
    }
    frameW_ = frameH_ = 0;
    if (layerFbo_) {
        glDeleteFramebuffers(1, &layerFbo_);
        glDeleteTextures(1, &layerColor_);
        layerFbo_ = layerColor_ = 0;
    }
    layerW_ = layerH_ = 0;
    ready_ = false;
}

// Returns the GPU copy of a mesh, uploading it first when it is new or its version has changed.
// `mesh` must not be null. `parts` is read only during an upload, so changed part indices reach
// the GPU only together with a changed mesh version.
GlRenderer::GpuMesh& GlRenderer::meshFor(const MeshPtr& mesh, const MeshParts* parts) {
    GpuMesh& g = meshes_[mesh.get()];
    // The key is a bare address, which a new mesh may get after an old one is freed. The weak
    // pointer tells them apart: for the freed mesh lock() gives null, so the newcomer is uploaded
    // into the existing buffers instead of being drawn with the old shape.
    if (g.vao && g.mesh.lock() == mesh && g.version == mesh->version) return g;
    // The draw list's parts of the mesh come after its own triangles in the index buffer.
    static const std::vector<uint32_t> none;
    const std::vector<uint32_t>& partIndices = parts ? parts->indices : none;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Held weakly, so that the cache does not keep a mesh alive; pruneCaches() looks for the
    // expired ones.
    g.mesh = mesh;
    g.version = mesh->version;
    const Mesh& m = *mesh;
    std::vector<GpuVertex> verts(m.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vec3f p = m.positions[i];
        // Attribute arrays may be shorter than the positions. With 100 positions and 80 colours,
        // vertices 80 to 99 turn white; missing normals point up and missing texture coordinates
        // are zero.
        const Vec3f n = i < m.normals.size() ? m.normals[i] : Vec3f(0, 1, 0);
        const Vec4f c = i < m.colors.size() ? m.colors[i] : Vec4f(1.0f);
        const Vec2f uv = i < m.uvs.size() ? m.uvs[i] : Vec2f(0.0f);
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.x, c.y, c.z, c.w}, {uv.x, uv.y}};
    }
    // The vertex array records the attribute setup and the index buffer binding made below, so a
    // later draw only has to bind it and aim the instance columns.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    // Per-instance model-view matrix (4 columns), pointed at its run for each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A mat4 attribute fills four locations, 4 to 7, one per column. Divisor 1 steps them once per
    // instance rather than once per vertex.
    for (int k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(GLuint(4 + k));
        glVertexAttribDivisor(GLuint(4 + k), 1);
    }
    // This binding is stored in the vertex array, so it has to happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const size_t indexCount = m.indices.size() + partIndices.size();
    // Storage for both runs first, then each written in place. With 300 indices of its own and 60
    // from the parts, the mesh holds 360, and the parts begin at byte 1200.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint32_t)), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data());
    if (!partIndices.empty())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                        GLsizeiptr(partIndices.size() * sizeof(uint32_t)), partIndices.data());
    // Counts both runs; drawWorld() checks each batch's range against it before drawing.
    g.indexCount = int(indexCount);
    glBindVertexArray(0);
    return g;
}

namespace {

// The smaller levels of a picture, each a 2 x 2 box filter of the one above, made on the CPU:
// a software driver's own mipmap generation runs a blit shader it first has to compile, which
// costs a tenth of a second at start.
void uploadMipmaps(const Texture& t) {
    // Works on the texture bound at the moment, whose level 0 must already be uploaded. `pixels`
    // must hold at least width x height x 4 bytes, because that many are copied here.
    std::vector<uint8_t> above(t.pixels.begin(), t.pixels.begin() + ptrdiff_t(size_t(t.width) * t.height * 4));
    int w = t.width, h = t.height;
    // Goes on down to 1 x 1, since a mipmapping filter needs the whole chain: a picture of 8 x 2
    // gets levels of 4 x 1, 2 x 1 and 1 x 1.
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<uint8_t> next(size_t(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            // Once a side is down to 1 there is no second row or column to average. The clamp then
            // reads the same one twice instead of running past the end.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    const int sum = above[(size_t(y0) * w + x0) * 4 + c] + above[(size_t(y0) * w + x1) * 4 + c] +
                                    above[(size_t(y1) * w + x0) * 4 + c] + above[(size_t(y1) * w + x1) * 4 + c];
                    // Adding 2 rounds to the nearest value instead of down: bytes 10, 11, 11 and
                    // 11 sum to 43, and 45 / 4 gives 11 where 43 / 4 would give 10. Without it
                    // each level would come out slightly darker than the one above.
                    next[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        above.swap(next);
        w = nw;
        h = nh;
    }
}

} // namespace

// Returns the GL name for a picture, uploading it when it is new or its version has changed. A
// null, empty or too short picture gives the white texture. The result is bound only as a side
// effect of an upload, so callers bind it themselves.
unsigned GlRenderer::textureFor(const TexturePtr& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->painted().size() < size_t(texture->width) * texture->height * 4)
        return whiteTexture_;
    GpuTexture& g = textures_[texture.get()];
    // As with meshes, the weak pointer guards against a new texture living at a freed one's
    // address.
    if (g.id && g.texture.lock() == texture && g.version == texture->version) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.texture = texture;
    g.version = texture->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures hold sRGB bytes, which the shader multiplies with encoded colours as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Linear pictures blend within the nearest mipmap level and therefore need the smaller levels.
    // The others are sampled from level 0 alone, so none are made for them.
    if (texture->filterLinear) {
        uploadMipmaps(*texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return g.id;
}

// Frees the GPU copies of meshes and textures that no longer exist. draw() calls it every 300th
// frame, so a copy can outlive its source for a while.
void GlRenderer::pruneCaches() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase() returns the next entry; the old iterator is no longer valid.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Only issues the draw: depth, blend and culling state come from drawSkyBehind(). list_ must
// already be built for this frame, as the view matrices come from it.
void GlRenderer::drawSky(const Camera& camera) {
    glUseProgram(skyProgram_);
    glUniform3fv(skyTop_, 1, glm::value_ptr(rgb(camera.skyTop)));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(rgb(camera.skyHorizon)));
    // The inverse projection turns a screen point into a ray in view space, and viewToWorld turns
    // that ray into world directions. The camera's position plays no part, so the sky stays put as
    // the camera travels.
    const glm::mat4 invProj = glm::inverse(list_.view().projection);
    glUniformMatrix4fv(skyInvProj_, 1, GL_FALSE, glm::value_ptr(invProj));
    glUniformMatrix3fv(skyViewToWorld_, 1, GL_FALSE, glm::value_ptr(list_.view().viewToWorld));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    ++drawCalls_;
    triangles_ += kSkyColumns * kSkyRows * 2;
}

// Fills the pixels no opaque surface covers. It leaves blending, culling and depth writes switched
// off, so the caller has to set its material again before drawing more.
void GlRenderer::drawSkyBehind(const Camera& camera) {
    glDisable(GL_BLEND);
    // The grid's triangles wind the opposite way to the world's usual front faces, so culling
    // could remove them.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // The sky lies at depth 1, exactly what the clear left behind. A strict "less" test would
    // reject all of it.
    glDepthFunc(GL_LEQUAL);
    drawSky(camera);
    // Uniform calls go to the program in use, so the world's program has to be back before the
    // next setMaterial().
    glUseProgram(program_);
}

// Loads a material's uniforms, texture and fixed state. program_ must be in use. State carries
// over from one material to the next, so blending, culling and depth writes are set on every path
// instead of relying on defaults.
void GlRenderer::setMaterial(const Material& m, const Environment* env) {
    const ShaderKind kind = m.shader();
    glUniform1f(u_.lit, (kind == ShaderKind::Lit || kind == ShaderKind::Street) ? 1.0f : 0.0f);
    const Material::DrawValues& values = m.drawValues();
    glUniform4fv(u_.mainColor, 1, glm::value_ptr(values.mainColor));
    glUniform4f(u_.uvTransform, m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureFor(m.mainTexture()));

    // Without an environment the fog distances come from a default one, and fog stays off unless a
    // street material brings its own.
    const Environment defaults;
    const Environment& e = env ? *env : defaults;
    Vec3f fogColor = rgb(e.fogColor);
    bool fogOn = env && env->fog;
    if (kind == ShaderKind::Street) {
        Vec2f q;
        float dist;
        RenderList::bendOf(m, q, dist);
        // The shader divides by the bend distance, so "no bend" is sent as a zero offset over 1.
        // Otherwise the shift grows with the square of depth: offset (4, -2) over 50 moves a point
        // at view depth 25 by (1, -0.5).
        if (dist == 0.0f) glUniform4f(u_.bend, 0.0f, 0.0f, 1.0f, 0.0f);
        else glUniform4f(u_.bend, q.x, q.y, dist, 1.0f);
        // The street fogs toward its own colour when it has one.
        if (values.hasOwnFog) {
            if (values.ownFogIsColor) fogColor = rgb(values.ownFogColor);
            // A material's own fog applies even when the environment has none switched on. Without
            // a colour of its own it keeps the environment's, and start and end come from the
            // environment either way.
            fogOn = true;
        }
    } else {
        glUniform4f(u_.bend, 0.0f, 0.0f, 1.0f, 0.0f);
    }
    // Additive effects fade out into the fog rather than turning its colour.
    if (kind == ShaderKind::Additive) fogColor = Vec3f(0.0f);
    // The pixel shader mixes encoded colours, so the fog colour is encoded too. The max keeps
    // negative components out of the power function, which is undefined for them.
    const Vec3f encodedFog = glm::pow(glm::max(fogColor, Vec3f(0.0f)), Vec3f(1.0f / 2.2f));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(encodedFog));
    // With fog from 20 to 70, a vertex at distance 45 is half fogged. The third value multiplies
    // the result, so 0 switches fog off.
    glUniform3f(u_.fogRange, e.fogStart, e.fogEnd, fogOn ? 1.0f : 0.0f);

    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    // Blended surfaces are still tested against depth but do not write it, so one of them cannot
    // hide another drawn after it.
    if (kind == ShaderKind::Additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
    } else if (kind == ShaderKind::Transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        // An earlier blended material or the sky may have left these the other way round.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Starts timing the frame with a ring of four queries, so a result is looked for four frames after
// its query was issued. If it is still not there, this frame goes unmeasured and the slot is tried
// again when the ring comes round. Each call must be paired with endGpuTimer() before the next
// one.
void GlRenderer::beginGpuTimer() {
    if (!timerQueries_) return;
    // Read the oldest query of the ring if it is done; never wait for it.
    const int slot = queryIndex_;
    if (queryPending_[slot]) {
        GLuint available = 0;
        getQueryObjectuiv(queries_[slot], kResultAvailable, &available);
        // Set when something such as a clock change disturbed GPU timing. The result is then
        // thrown away and gpuMs_ keeps its last value, but the slot is freed all the same.
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint);
        if (available) {
            uint64_t ns = 0;
            getQueryObjectui64v(queries_[slot], kResult, &ns);
            // Nanoseconds to milliseconds: 4,200,000 becomes 4.2.
            if (!disjoint) gpuMs_ = double(ns) / 1.0e6;
            queryPending_[slot] = false;
        }
    }
    if (!queryPending_[slot]) beginQuery(kTimeElapsed, queries_[slot]);
}

void GlRenderer::endGpuTimer() {
    if (!timerQueries_) return;
    const int slot = queryIndex_;
    // A slot still pending here means beginGpuTimer() started no query this frame, and ending one
    // that is not running is a GL error.
    if (!queryPending_[slot]) {
        endQuery(kTimeElapsed);
        queryPending_[slot] = true;
    }
    queryIndex_ = (queryIndex_ + 1) % 4;
}

namespace {
// Gives `texture` an empty RGBA picture of w x h to draw into, sampled with `filter`, never wrapped.
void allocateTargetTexture(GLuint texture, int w, int h, GLint filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer reserves storage with undefined contents, so the picture has to be cleared or
    // fully drawn before it is sampled.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0; without a
    // plain filter it could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

// Takes effect at the next draw(), which works out the new size and has the world's picture
// rebuilt if it changed.
void GlRenderer::setWorldScale(float scale) { worldScale_ = std::clamp(scale, 0.25f, 1.0f); }

// Makes sure the world's picture exists at w x h, with a depth buffer of its own. On false the
// target is gone and draw() renders straight into the window.
bool GlRenderer::prepareWorldTarget(int w, int h) {
    if (worldFbo_ && w == worldW_ && h == worldH_) return true;
    if (!worldFbo_) {
        glGenFramebuffers(1, &worldFbo_);
        glGenTextures(1, &worldColor_);
        glGenRenderbuffers(1, &worldDepth_);
    }
    // A size change gives the existing names new storage. Linear filtering, because the picture is
    // usually stretched when shown.
    allocateTargetTexture(worldColor_, w, h, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The new storage holds no picture yet. Clearing the signature keeps draw() from reusing it
    // before the world has been rendered into it.
    worldDrawn_ = 0;
    if (!complete) {
        Log::warnf("the world's picture cannot be made at {}x{}; drawing the world straight to the screen", w, h);
        glDeleteFramebuffers(1, &worldFbo_);
        glDeleteTextures(1, &worldColor_);
        glDeleteRenderbuffers(1, &worldDepth_);
        // Zeroed names make the next call start over with fresh objects.
        worldFbo_ = worldColor_ = worldDepth_ = 0;
        worldW_ = worldH_ = 0;
        return false;
    }
    worldW_ = w;
    worldH_ = h;
    return true;
}

// Identifies what the world's picture shows, from the draw list, camera, environment and picture
// size. draw() compares it with worldDrawn_ to decide whether the world has to be rendered again.
uint64_t GlRenderer::worldSignature(const Camera& camera, const Environment* env, int w, int h) const {
    // Width goes in the upper half and height in the lower, so 540 x 960 and 960 x 540 differ.
    // Multiplying by an odd constant then spreads the bits without letting two sizes meet in one
    // product.
    const uint64_t sizes = (uint64_t(uint32_t(w)) << 32) | uint32_t(h);
    const uint64_t sig = list_.signature(camera, env) ^ (sizes * 0x9E3779B97F4A7C15ull);
    // 0 stands for "no picture".
    return sig == 0 ? 1 : sig;
}

// Draws a texture over the whole of the framebuffer bound by the caller, w x h being that
// framebuffer's size. It sets the state it depends on, as world or interface drawing may have left
// it otherwise.
void GlRenderer::copyTexture(unsigned texture, int w, int h, bool premultipliedOver) {
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    if (premultipliedOver) {
        glEnable(GL_BLEND);
        // The source colour already contains its alpha, hence the factor of one. Half-transparent
        // white is stored as 0.5 with alpha 0.5, and over 0.4 it gives 0.5 + 0.4 x 0.5 = 0.7.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask, so leaving it off could make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
    glUseProgram(blitProgram_);
    glUniform1i(blitTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(blitVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    if (premultipliedOver) glDisable(GL_BLEND);
    ++drawCalls_;
    triangles_ += 1;
}

// Stretches the world's picture over the window. When the last draw() had no camera or went
// straight to the window there is no picture to copy, and the window is left as it is.
void GlRenderer::presentWorld(int drawableW, int drawableH) {
    if (!worldInPicture_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copyTexture(worldColor_, drawableW, drawableH);
}

// Makes or resizes a window-sized colour target, held in whichever fields the caller passes by
// reference. It has no depth buffer, since only flat pictures go into it. After a rebuild its
// contents are undefined, and since the quick return binds nothing, callers bind the target
// themselves.
bool GlRenderer::fullTarget(unsigned& fbo, unsigned& color, int& w, int& h, int drawableW, int drawableH) {
    if (drawableW <= 0 || drawableH <= 0) return false;
    if (fbo && w == drawableW && h == drawableH) return true;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
    }
    // Shown at the size it was drawn, pixel for pixel, so no smoothing is wanted.
    allocateTargetTexture(color, drawableW, drawableH, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        fbo = color = 0;
        w = h = 0;
        return false;
    }
    w = drawableW;
    h = drawableH;
    return true;
}

// Copies the world into the held frame and leaves that framebuffer bound, so what the caller draws
// next lands on top of it. showHeldFrame() then brings the result to the window. On false nothing
// was copied.
bool GlRenderer::holdFrame(int drawableW, int drawableH) {
    if (!worldInPicture_ || !fullTarget(frameFbo_, frameColor_, frameW_, frameH_, drawableW, drawableH)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    copyTexture(worldColor_, drawableW, drawableH);
    return true;
}

// Clears the interface's picture and leaves it bound for the caller to draw into. On false there
// is no layer to draw into, because the world has no picture of its own or the target could not be
// made.
bool GlRenderer::beginInterfaceLayer(int drawableW, int drawableH) {
    if (!worldInPicture_ || !fullTarget(layerFbo_, layerColor_, layerW_, layerH_, drawableW, drawableH)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
    glViewport(0, 0, drawableW, drawableH);
    // Alpha 0 everywhere: pixels the interface does not touch let the world through unchanged.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Lays the interface's picture over what the window already shows, so the world has to be
// presented first.
void GlRenderer::blendInterfaceLayer(int drawableW, int drawableH) {
    if (!layerFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copyTexture(layerColor_, drawableW, drawableH, true);
}

// Does the work of presentWorld() followed by blendInterfaceLayer() while writing each window
// pixel once. The layer must already have been drawn at this size by way of beginInterfaceLayer().
void GlRenderer::presentWorldUnderLayer(int drawableW, int drawableH) {
    if (!worldInPicture_ || !layerFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(underLayerProgram_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, layerColor_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, worldColor_);
    glBindVertexArray(blitVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Takes the layer off unit 1, so it is not bound for sampling when it is next drawn into, and
    // makes unit 0 the active one again.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    ++drawCalls_;
    triangles_ += 1;
}

// Shows the picture last made through holdFrame() again without touching the world. If the window
// has changed size since, the picture is stretched to fit.
void GlRenderer::showHeldFrame(int drawableW, int drawableH) {
    if (!frameFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copyTexture(frameColor_, drawableW, drawableH);
}

// Renders the frame's world, or reuses the picture of an earlier one. With `present` false the
// picture is only prepared and the caller shows it through one of the other methods; without a
// picture of its own the world goes to the window regardless. `mayKeep` lets the old picture stand
// although the world has moved on.
void GlRenderer::draw(Engine& engine, int drawableW, int drawableH, bool present, bool mayKeep) {
    // Reset before the first return, so the figures and flags do not report an earlier frame.
    drawCalls_ = 0;
    triangles_ = 0;
    reusedWorld_ = false;
    keptWorld_ = false;
    worldInPicture_ = false;
    if (!ready_) return;
    if (++frames_ % 300 == 0) pruneCaches();
    beginGpuTimer();
    Camera* camera = Camera::main(engine);
    // No camera, no world: the window turns black whatever `present` says, and the forgotten
    // signature makes the next frame with a camera render anew.
    if (!camera) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableW, drawableH);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        list_.clear();
        worldDrawn_ = 0;
        endGpuTimer();
        return;
    }
    // The fallback of 1 avoids dividing by a height of zero.
    list_.build(engine, *camera, drawableH > 0 ? float(drawableW) / float(drawableH) : 1.0f);
    const Environment* env = Environment::current(engine);

    // The world's own resolution, and whether its picture of the last frame still holds.
    const int worldW = std::max(1, int(std::lround(double(drawableW) * worldScale_)));
    // A window of 540 x 960 at scale 0.4 gets a world of 216 x 384. The lower bound of 1 keeps a
    // tiny or empty window from asking for a picture without pixels.
    const int worldH = std::max(1, int(std::lround(double(drawableH) * worldScale_)));
    const bool ownPicture = prepareWorldTarget(worldW, worldH);
    if (ownPicture) {
        const uint64_t signature = worldSignature(*camera, env, worldW, worldH);
        worldInPicture_ = true;
        // The same picture as last frame's; or, when allowed, last frame's although it changed
        // (the next frame that may not keep it draws it then).
        if (signature == worldDrawn_ || (mayKeep && worldDrawn_ != 0)) {
            reusedWorld_ = true;
            // Tells a picture kept although out of date from one that still matches. worldDrawn_
            // is left alone, so later frames go on being compared with what the picture really
            // shows.
            keptWorld_ = signature != worldDrawn_;
            if (present) presentWorld(drawableW, drawableH);
            endGpuTimer();
            return;
        }
        worldDrawn_ = signature;
        glBindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
        glViewport(0, 0, worldW, worldH);
    } else {
        // The fallback draws at the window's full resolution; worldScale_ has no effect here.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableW, drawableH);
    }
    drawWorld(*camera, env);
    if (ownPicture) {
        // A picture drawn from scratch: the frame that follows shows it unless it changes.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (present) presentWorld(drawableW, drawableH);
    }
    endGpuTimer();
}

// Renders list_ into the framebuffer and viewport that draw() has set: opaque batches, then the
// sky, then blended ones. This relies on the list holding its blended batches last.
void GlRenderer::drawWorld(const Camera& cam, const Environment* env) {
    const Camera* camera = &cam;
    // Has to come before the clear, which leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Vec4f clear = camera->clearColor;
    // The clear bypasses the shaders, so the colour is encoded here in the same way: a linear 0.5
    // becomes about 0.73.
    glClearColor(std::pow(clear.x, 1.0f / 2.2f), std::pow(clear.y, 1.0f / 2.2f), std::pow(clear.z, 1.0f / 2.2f), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Every instance of the frame in one upload; each batch points at its own run.
    instanceScratch_.clear();
    // Matrices are laid down batch by batch, in the order the drawing loop walks them; `first`
    // depends on that order.
    const glm::mat4 view = list_.view().view;
    for (const DrawBatch& b : list_.batches())
        for (const DrawInstance& i : b.instances) instanceScratch_.push_back(view * i.model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instanceScratch_.size() * sizeof(glm::mat4);
    if (bytes > instanceCapacity_) {
        // Growing to at least twice the size keeps reallocation rare in a growing scene: 100
        // matrices fill 6400 bytes, and the 101st raises the capacity to 12800.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceScratch_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program_);
    const ViewSetup& v = list_.view();
    glUniformMatrix4fv(u_.proj, 1, GL_FALSE, glm::value_ptr(v.projection));
    glUniform1i(u_.tex, 0);
    const Environment defaults;
    const Environment& e = env ? *env : defaults;
    // A zero direction cannot be normalised; the light then falls straight down.
    const Vec3f sunDir = glm::length(e.sunDirection) > 0.0 ? Vec3f(glm::normalize(e.sunDirection)) : Vec3f(0, -1, 0);
    // Directions need only the rotation. The shader lights in view space, so the sun and the up
    // vector are turned into it once here rather than for each vertex.
    const glm::mat3 worldToView = glm::mat3(v.view);
    glUniform3fv(u_.sunDir, 1, glm::value_ptr(worldToView * sunDir));
    glUniform3fv(u_.up, 1, glm::value_ptr(worldToView * Vec3f(0, 1, 0)));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(rgb(e.sunColor) * e.sunIntensity));
    glUniform3fv(u_.ambSky, 1, glm::value_ptr(rgb(e.ambientSky)));
    glUniform3fv(u_.ambGround, 1, glm::value_ptr(rgb(e.ambientGround)));

    const Material* current = nullptr;
    // Index of the current batch's first matrix in the instance buffer.
    size_t first = 0;
    // Counting the sky as drawn already is how a camera without one skips it, both in the loop and
    // after it.
    bool skyDrawn = !camera->drawSky;
    int unflushed = 0;
    for (const DrawBatch& b : list_.batches()) {
        // The sky goes behind the opaque world, before the blended effects: only the pixels
        // nothing covers are shaded.
        if (!skyDrawn && b.blended) {
            drawSkyBehind(*camera);
            skyDrawn = true;
            // The sky changed blending, culling and depth writes, so the next batch must set its
            // material again even if it is the same one.
            current = nullptr;
        }
        // Neighbouring batches that share a material skip the uniform and texture work.
        if (b.material.get() != current) {
            setMaterial(*b.material, env);
            current = b.material.get();
        }
        GpuMesh& g = meshFor(b.mesh, b.parts.get());
        // A part past the end of what was uploaded (cannot happen while versions match).
        if (size_t(b.firstIndex) + b.indexCount > size_t(g.indexCount)) {
            // A skipped batch still owns its run of matrices. Without this step each later batch
            // would be drawn at the wrong places.
            first += b.instances.size();
            continue;
        }
        // meshFor() unbinds the vertex array after an upload, so it is bound here either way.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // OpenGL ES 3.0 draws have no base instance, so the columns are aimed at the batch's run
        // instead. After batches of 3 and 5 instances the next begins at byte 8 x 64 = 512, its
        // columns at 512, 528, 544 and 560. The pointers refer to the array buffer bound at that
        // moment, hence the bind above.
        const size_t base = first * sizeof(glm::mat4);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
        // Our faces wind counter-clockwise in a left-handed frame: clockwise on the screen.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        // The index offset is in bytes: a firstIndex of 300 starts at byte 1200.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)), GLsizei(b.instances.size()));
        ++drawCalls_;
        const int batchTriangles = b.triangles() * int(b.instances.size());
        triangles_ += batchTriangles;
        first += b.instances.size();
        // Hand finished work to the driver now and then: a software rasteriser starts on
        // it while the rest of the frame is still being submitted.
        unflushed += batchTriangles;
        if (unflushed >= kFlushTriangles) {
            glFlush();
            unflushed = 0;
        }
    }
    // Reached with the sky still missing when the list held no blended batch.
    if (!skyDrawn) drawSkyBehind(*camera);
    // Leaves plain state for whoever draws next. Unbinding the vertex array keeps later index
    // buffer bindings from changing the last mesh's setup.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

} // namespace engine
