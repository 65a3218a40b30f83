#pragma once
// Draws the UI of the engine's live canvases over the 3D picture with OpenGL ES 3.0. Texts
// go through SDL_ttf into glyph atlas pages shared with the UI's small pictures, so a whole
// HUD is a few draw calls: one per atlas page in use, plus one per large picture. Layout is in
// window units (what the pointer uses); glyphs are rasterised at the drawable's pixel size so
// texts stay sharp on high-DPI screens. Call after the 3D pass, with a current GL context.
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/Texture.h"
#include "engine/ui/AtlasPacker.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Finds the font and makes the GL objects. False with a message naming what is missing.
    bool init(std::string& error);
    // Draws every live canvas for a window of windowW x windowH units whose drawable is
    // drawableW x drawableH pixels. Leaves depth test, culling, blending and the bound
    // program, vertex array and texture as it found them.
    void draw(engine::Engine& engine, int drawableW, int drawableH, int windowW, int windowH);
    // draw() in two halves: lays out this frame's vertices, then issues them (into the bound
    // framebuffer). Between the two, signature() tells whether the frame is the last one again.
    void prepare(engine::Engine& engine, int drawableW, int drawableH, int windowW, int windowH);
    void submit();
    // The prepared interface item by item, for keeping its still part in a picture: how many
    // items it has, how many leading ones show exactly what they showed in the last prepared
    // frame, what the first n show (as a number, 0 items included) and how many windows'
    // worth of pixels they draw; submitItems issues items [from, to) alone.
    size_t itemCount() const { return itemFirstVertex_.empty() ? 0 : itemFirstVertex_.size() - 1; }
    size_t stillItems() const { return stillItems_; }
    uint64_t leadingSignature(size_t n) const { return n < prefix_.size() ? prefix_[n] : 0; }
    double leadingWindows(size_t n) const;
    // Items [from, to) each showing by itself what the item at its place showed in the last
    // prepared frame (what lies under them may have changed): the run of such items that
    // draws the most, what a run shows (as a number) and how many windows' worth it draws.
    void stillRun(size_t& from, size_t& to) const;
    uint64_t runSignature(size_t from, size_t to) const;
    double runWindows(size_t from, size_t to) const;
    void submitItems(size_t from, size_t to);
    // Everything the prepared frame's pixels depend on (vertices, batches, uploads), as a number.
    uint64_t signature() const;
    // Draw calls issued by the last draw().
    int drawCalls() const { return drawCalls_; }
    // The prepared interface hides the whole window (an opaque card over all of it): what is
    // under it, the world included, need not be drawn.
    bool coversWindow() const { return coversWindow_; }
    // A veil over the whole window (a plain rectangle at least kVeilAlpha opaque, as behind a
    // panel) dims everything under it, the world included.
    static constexpr float kVeilAlpha = 0.4f;
    bool veiled() const { return veiled_; }
    // How many windows' worth of pixels the prepared interface draws (its triangles' areas added
    // up, overlaps counted as often as they are drawn).
    double coveredWindows() const { return windowW_ > 0 && windowH_ > 0 ? area_ / (double(windowW_) * windowH_) : 0.0; }
    // Whether draw() puts back the GL state it changes (on by default). A platform whose 3D
    // renderer sets all of its own state every frame turns it off: on WebGL, reading state back
    // waits until the GPU has caught up with everything drawn so far.
    void setRestoresGlState(bool restore) { restoresGlState_ = restore; }
    void shutdown();

private:
    // Where a picture lives: a GL texture and the texture coordinates of its rect.
    struct Region {
        unsigned texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Page {
        unsigned texture = 0;
        AtlasPacker packer{kPageSize, kPageSize, 1};
        Region white;
    };
    struct Glyph {
        Region region;
        int left = 0, top = 0, width = 0, height = 0; // drawable pixels, y up
        bool blank = true;
    };
    struct CachedTexture {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        Region region;
        unsigned ownTexture = 0; // for pictures too big for a page
    };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        unsigned texture;
        int first, count;
    };

    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;
    static constexpr int kMaxAtlasPicture = 256;

    bool addPage();
    void resetAtlas();
    // Finds room in a page and uploads premultiplied RGBA rows; false when it cannot.
    bool place(int w, int h, const uint8_t* rgba, int& page, int& x, int& y);
    Region regionFor(const TexturePtr& texture);
    const Glyph& glyph(int pixels, bool bold, int outline, uint32_t codepoint);
    Region whiteRegion() const;
    void emitShape(const UiDrawItem& item);
    void emitText(const UiDrawItem& item, double dpi, double growth);
    void emitQuad(const Region& r, float x0, float y0, float x1, float y1, const Vec4f& color);
    void emit(const Region& r, const Vertex* v, int count);
    // Issues the vertices [first, end) of the prepared frame.
    void submitVertices(size_t first, size_t end);

    SdlText text_;
    UiDrawList list_;
    std::vector<Page> pages_;
    std::map<uint64_t, Glyph> glyphs_;
    std::map<const Texture*, CachedTexture> textures_;
    std::vector<Vertex> vertices_;
    std::vector<Vertex> shapeScratch_;
    std::vector<Batch> batches_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int screenUniform_ = -1, textureUniform_ = -1;
    int drawCalls_ = 0;
    bool coversWindow_ = false;
    bool veiled_ = false;
    // Per item: the first vertex (and the end, last), what the items so far show, and the
    // area they draw; the last frame's numbers; leading items unchanged since then.
    std::vector<size_t> itemFirstVertex_;
    std::vector<uint64_t> prefix_, lastPrefix_;
    std::vector<double> prefixArea_;
    uint64_t running_ = 0;
    size_t stillItems_ = 0;
    // Each item's own content, the last frame's, and the still run that draws the most.
    std::vector<uint64_t> itemHash_, lastItemHash_;
    uint64_t itemRunning_ = 0;
    size_t runFrom_ = 0, runTo_ = 0;
    double area_ = 0.0; // window units squared
    // The prepared frame's sizes, and textures uploaded so far (any upload changes a page).
    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    uint64_t uploads_ = 0;
    bool restoresGlState_ = true;
    bool ready_ = false;
    bool warnedFull_ = false;
};

} // namespace engine
