/*
 * Turns the UI draw list into batches of textured triangles and issues them with OpenGL ES.
 * prepare walks the items in order, fetches or uploads the glyphs and pictures they need, and
 * appends vertices whose texture coordinates are remapped into an atlas page or a texture of their
 * own. Alongside them it keeps hashes and areas per item, which are compared with the previous
 * prepare to tell what stayed the same. submit and submitItems then draw all of those vertices or
 * a range of them. init must have succeeded first, and uploads happen during prepare, so both
 * halves need the GL context.
 */
#include "engine/platform/sdl/UiRenderer.h"

#include "engine/ui/UiTextScale.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {
namespace {

// Positions arrive in window units with y up and are mapped to clip space, so in a window 800 wide
// x = 400 becomes 400 / 800 * 2 - 1 = 0. The raw string starts with the version directive because
// GLSL ES 3.00 requires it on the very first line.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures and glyphs are premultiplied; so is the vertex colour.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Returns the shader, or 0 with the driver's log in error. The caller owns the result and deletes
// it once the program is linked.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        // One byte less than the buffer is offered, so the zero-filled log stays terminated even
        // when the message is cut.
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("UI shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Clamps before scaling, so colours outside 0..1 saturate instead of wrapping round: 1.3 gives
// 255, and 0.5 gives 127.5, rounded to 128.
uint8_t toByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

// A glyph cache key: code point, outline radius, face and pixel size.
uint64_t glyphKey(int pixels, bool bold, int outline, uint32_t codepoint) {
    // The pixel size sits above bit 31 and the face in bit 31, so the same letter at 28 and 29
    // pixels, or regular and bold, gets separate entries. Unicode ends at 0x10FFFF, well within
    // the low 26 bits kept for the code point.
    return (uint64_t(pixels) << 32) | (uint64_t(bold ? 1 : 0) << 31) | (uint64_t(outline & 0x1F) << 26) | (codepoint & 0x3FFFFFF);
}

} // namespace

// Needs the GL context still current if init made anything; a renderer that was never started
// makes no GL call here.
UiRenderer::~UiRenderer() { shutdown(); }

// Starts from a clean slate, so it can be called again. The font comes first because it needs no
// GL objects; later failures leave a state that shutdown can clear, and ready_ is set only once
// everything exists.
bool UiRenderer::init(std::string& error) {
    shutdown();
    if (!text_.init(error)) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting attached shaders only marks them; GL keeps them until the program itself goes, so
    // no handle needs to be stored.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        error = std::string("UI shader does not link: ") + log;
        shutdown();
        return false;
    }
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");

    // The caller's vertex array and buffer bindings are remembered and put back, so that setting
    // up the UI does not disturb a renderer already running.
    GLint oldVao = 0, oldBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0. The offsets follow the Vertex
    // struct: any change to its fields has to be matched here and in the word count emit checks.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(static_cast<GLuint>(oldVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));

    if (!addPage()) {
        error = "UI atlas texture could not be made";
        shutdown();
        return false;
    }
    ready_ = true;
    return true;
}

// Can be called repeatedly and after a half-finished init. When no GL object was made it only
// closes the fonts, which init may have started before failing.
void UiRenderer::shutdown() {
    if (!ready_ && !program_ && !vao_ && pages_.empty()) {
        text_.shutdown();
        return;
    }
    // Cleared before resetAtlas, which would otherwise make a new first page while everything is
    // being torn down.
    ready_ = false;
    resetAtlas();
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
    pages_.clear();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    vbo_ = vao_ = program_ = 0;
    ready_ = false;
    text_.shutdown();
}

// Adds an empty atlas page at the end of pages_ and returns false if GL gives no texture name. The
// caller's texture binding on the active unit is put back.
bool UiRenderer::addPage() {
    Page page;
    glGenTextures(1, &page.texture);
    if (!page.texture) return false;
    GLint old = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &old);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // The page starts transparent, so linear filtering at a glyph's rim blends with nothing rather
    // than with undefined texels.
    const std::vector<uint8_t> zeros(size_t(kPageSize) * kPageSize * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A white block for plain rectangles, so they batch with the texts.
    int x = 0, y = 0;
    // This has to be the first insert into the fresh packer: the coordinate used for the white
    // region below is fixed and relies on the block lying in the page's corner.
    page.packer.insert(4, 4, x, y);
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old));
    // Both corners of the region are the same point, 2 / 1024, inside the white block. Whatever
    // coordinates a plain rectangle carries, emit maps them to this one white point, so only the
    // vertex colour shows.
    const float c = 2.0f / kPageSize;
    page.white = Region{page.texture, c, c, c, c};
    pages_.push_back(page);
    return true;
}

// Forgets every cached glyph and picture, since their regions name textures deleted here. It must
// not run between laying out vertices and submitting them, because batches hold those names too.
// Counting it as an upload makes later signatures differ.
void UiRenderer::resetAtlas() {
    ++uploads_;
    glyphs_.clear();
    for (auto& [key, t] : textures_)
        if (t.ownTexture) glDeleteTextures(1, &t.ownTexture);
    textures_.clear();
    // Keep the first page and wipe it; drop the rest.
    for (size_t i = 1; i < pages_.size(); ++i) glDeleteTextures(1, &pages_[i].texture);
    // The first page's texture is deleted like the others, and a fresh page takes its place only
    // while the renderer is ready.
    if (!pages_.empty()) {
        const GLuint first = pages_[0].texture;
        pages_.clear();
        glDeleteTextures(1, &first);
        if (ready_) addPage();
    }
    warnedFull_ = false;
}

// Tries the pages in order and makes a new one when none has room. On success page, x and y tell
// where the rows went; on failure nothing is uploaded and the caller must draw without the
// picture.
bool UiRenderer::place(int w, int h, const uint8_t* rgba, int& page, int& x, int& y) {
    ++uploads_;
    for (size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size()) {
            // The cap stops runaway growth; the atlas is wiped at the start of the next frame.
            if (pages_.size() >= size_t(kMaxPages) * 2 || !addPage()) break;
        }
        // After a page has been added, this same pass tries it, as i now names the new last page.
        if (!pages_[i].packer.insert(w, h, x, y)) continue;
        page = static_cast<int>(i);
        GLint old = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &old);
        glBindTexture(GL_TEXTURE_2D, pages_[i].texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old));
        return true;
    }
    // Warned once until the next wipe, so a full atlas does not flood the log with a line per
    // glyph.
    if (!warnedFull_) Log::warn("UiRenderer: the UI atlas is full; some texts or pictures are not drawn this frame");
    warnedFull_ = true;
    return false;
}

// Gives the place of a picture, uploading it on first use or after its version changed. The
// texture must not be null. Small pictures go into the atlas to share batches; larger ones get a
// texture of their own.
UiRenderer::Region UiRenderer::regionFor(const TexturePtr& texture) {
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) {
        CachedTexture& c = it->second;
        // The key is a bare address, which a new texture may reuse after the old one is freed. The
        // weak pointer no longer matches then, so the stale entry is dropped instead of showing
        // the old picture.
        if (c.texture.lock() == texture && c.version == texture->version) return c.region;
        if (c.ownTexture) glDeleteTextures(1, &c.ownTexture);
        textures_.erase(it);
    }
    const int w = texture->width, h = texture->height;
    // A picture with no size or too few pixels is drawn as plain colour and not cached, so it is
    // looked at again next time. painted() is called here, before the pixels and the version are
    // read.
    if (w <= 0 || h <= 0 || texture->painted().size() < size_t(w) * h * 4) return whiteRegion();
    CachedTexture c;
    c.texture = texture;
    c.version = texture->version;
    if (w <= kMaxAtlasPicture && h <= kMaxAtlasPicture) {
        // Premultiplied, with its edge pixels repeated one step outwards so that filtering at
        // the rim does not pick up the neighbours.
        const int bw = w + 2, bh = h + 2;
        std::vector<uint8_t> buf(size_t(bw) * bh * 4);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                // Clamping makes the border: for a width of 10 the buffer is 12 wide, columns 0
                // and 1 both copy source column 0, and columns 10 and 11 both copy column 9.
                const int sx = std::clamp(x - 1, 0, w - 1), sy = std::clamp(y - 1, 0, h - 1);
                const uint8_t* s = &texture->pixels[(size_t(sy) * w + sx) * 4];
                uint8_t* d = &buf[(size_t(y) * bw + x) * 4];
                const unsigned a = s[3];
                // Adding 127 before dividing rounds to nearest: 200 at alpha 128 gives (25600 +
                // 127) / 255 = 100. The blending in submitVertices expects colour already
                // multiplied by alpha.
                d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
                d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
                d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
                d[3] = s[3];
            }
        int page = 0, x = 0, y = 0;
        if (!place(bw, bh, buf.data(), page, x, y)) return whiteRegion();
        const float inv = 1.0f / kPageSize;
        // The region skips the one-texel border: a picture 10 wide placed at x = 0 spans 1/1024 to
        // 11/1024.
        c.region = Region{pages_[page].texture, (x + 1) * inv, (y + 1) * inv, (x + 1 + w) * inv, (y + 1 + h) * inv};
    } else {
        std::vector<uint8_t> buf(texture->pixels.begin(), texture->pixels.begin() + ptrdiff_t(w) * h * 4);
        for (size_t i = 0; i < buf.size(); i += 4) {
            const unsigned a = buf[i + 3];
            for (int k = 0; k < 3; ++k) buf[i + k] = static_cast<uint8_t>((buf[i + k] * a + 127) / 255);
        }
        GLint old = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &old);
        glGenTextures(1, &c.ownTexture);
        ++uploads_;
        glBindTexture(GL_TEXTURE_2D, c.ownTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
        // Only pictures with their own texture follow the filter setting; an atlas page has one
        // filter for all it holds.
        const GLint filter = texture->filterLinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old));
        c.region = Region{c.ownTexture, 0.0f, 0.0f, 1.0f, 1.0f};
    }
    textures_[texture.get()] = c;
    return c.region;
}

// Looks a glyph up, rasterising and placing it on first use. The reference points into a map, so
// it stays valid while other glyphs are added and ends with resetAtlas.
const UiRenderer::Glyph& UiRenderer::glyph(int pixels, bool bold, int outline, uint32_t codepoint) {
    const uint64_t key = glyphKey(pixels, bold, outline, codepoint);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    SdlText::GlyphImage img;
    if (text_.renderGlyph(pixels, bold, outline, codepoint, img) && img.width > 0 && img.height > 0) {
        int page = 0, x = 0, y = 0;
        if (place(img.width, img.height, img.rgba.data(), page, x, y)) {
            const float inv = 1.0f / kPageSize;
            g.region = Region{pages_[page].texture, x * inv, y * inv, (x + img.width) * inv, (y + img.height) * inv};
            g.left = img.left;
            g.top = img.top;
            g.width = img.width;
            g.height = img.height;
            g.blank = false;
        } else {
            // Not cached: it may fit after the next wipe.
            static Glyph none;
            return none;
        }
    }
    // Glyphs without ink, such as spaces, and those that could not be rendered are kept as blank,
    // so they are not rasterised again for each text.
    return glyphs_.emplace(key, g).first->second;
}

UiRenderer::Region UiRenderer::whiteRegion() const {
    // The white block of the page in use keeps the batch going.
    if (!batches_.empty())
        for (const Page& p : pages_)
            if (p.texture == batches_.back().texture) return p.white;
    return pages_.empty() ? Region{} : pages_[0].white;
}

// All vertices pass through here. It adds up their area, extends or opens a batch, remaps
// coordinates from 0..1 into the region and feeds the hashes. The count is in whole triangles.
void UiRenderer::emit(const Region& r, const Vertex* v, int count) {
    if (count <= 0) return;
    // Half the cross product of two edges is a triangle's area: a quad of 10 by 4 adds 20 + 20 =
    // 40 square window units.
    for (int i = 0; i + 2 < count; i += 3)
        area_ += 0.5 * std::abs(double(v[i + 1].x - v[i].x) * double(v[i + 2].y - v[i].y) -
                                double(v[i + 2].x - v[i].x) * double(v[i + 1].y - v[i].y));
    // Only the last batch may grow. Joining an earlier one with the same texture would change the
    // painting order, and overlapping items would cover each other wrongly.
    if (batches_.empty() || batches_.back().texture != r.texture)
        batches_.push_back(Batch{r.texture, static_cast<int>(vertices_.size()), 0});
    // What the items so far show: the texture, the uploads so far (a picture changed under
    // the same texture) and the vertices.
    auto mix = [this](uint64_t word) {
        running_ = (running_ ^ word) * 0x100000001b3ull;
        itemRunning_ = (itemRunning_ ^ word) * 0x100000001b3ull;
    };
    mix(r.texture);
    // The count covers uploads to any page, which errs towards redrawing. If an item is hashed at
    // 7 uploads and a later one uploads a glyph, the first is hashed at 8 next frame and counts as
    // changed once.
    mix(uploads_);
    for (int i = 0; i < count; ++i) {
        Vertex out = v[i];
        out.u = r.u0 + v[i].u * (r.u1 - r.u0);
        out.v = r.v0 + v[i].v * (r.v1 - r.v0);
        vertices_.push_back(out);
        uint32_t words[5];
        // Five words are exactly 20 bytes, so no padding with undefined content can enter the hash
        // and make equal frames look different.
        static_assert(sizeof(Vertex) == sizeof words);
        std::memcpy(words, &out, sizeof words);
        for (uint32_t w : words) mix(w);
    }
    batches_.back().count += count;
}

// Draws a rectangle as two triangles, with y0 the bottom edge and y1 the top. The colour comes in
// unmultiplied and is multiplied by its alpha here.
void UiRenderer::emitQuad(const Region& r, float x0, float y0, float x1, float y1, const Vec4f& color) {
    const uint8_t cr = toByte(color.x * color.w), cg = toByte(color.y * color.w), cb = toByte(color.z * color.w), ca = toByte(color.w);
    // Texture v runs from the top row down.
    const Vertex v[6] = {{x0, y0, 0, 1, cr, cg, cb, ca}, {x1, y0, 1, 1, cr, cg, cb, ca}, {x1, y1, 1, 0, cr, cg, cb, ca},
                         {x0, y0, 0, 1, cr, cg, cb, ca}, {x1, y1, 1, 0, cr, cg, cb, ca}, {x0, y1, 0, 0, cr, cg, cb, ca}};
    emit(r, v, 6);
}

void UiRenderer::emitShape(const UiDrawItem& item) {
    // An item without a texture uses the white block, so its vertex colours come out unchanged.
    const Region r = item.texture ? regionFor(item.texture) : whiteRegion();
    shapeScratch_.resize(item.vertexCount);
    for (uint32_t i = 0; i < item.vertexCount; ++i) {
        const UiVertex& s = list_.vertices[item.firstVertex + i];
        const Vec4f& c = s.color;
        shapeScratch_[i] = Vertex{s.pos.x, s.pos.y, s.uv.x, s.uv.y, toByte(c.x * c.w), toByte(c.y * c.w), toByte(c.z * c.w), toByte(c.w)};
    }
    emit(r, shapeScratch_.data(), static_cast<int>(shapeScratch_.size()));
}

// Lays a text out in window units from advances measured at the real pixel size, then draws it
// glyph by glyph. At 14 units and a dpi of 2 the glyphs are rasterised at 28 pixels and every
// metric is divided by 2 again.
void UiRenderer::emitText(const UiDrawItem& item, double dpi, double growth) {
    const Text& t = *item.text;
    double size = t.fontSize * item.scale;
    if (growth > 1.0 && size > 0.0) {
        // Larger text: as large as still fits the text's rect, measured with the real font.
        const int basePixels = std::clamp(static_cast<int>(std::lround(size * dpi)), 4, 512);
        const SdlText::Metrics base = text_.metrics(basePixels, t.bold);
        UiTextScale::Metrics fm;
        fm.advance = [&](double s, uint32_t c) {
            return text_.advance(std::clamp(static_cast<int>(std::lround(s * dpi)), 4, 512), t.bold, c) / dpi;
        };
        // Line height and ascent are given per unit of font size, while advance is measured at
        // whatever size factorFor asks for, because hinted widths need not grow evenly.
        fm.lineHeight = base.lineHeight / dpi / size;
        fm.ascent = base.ascent / dpi / size;
        size *= UiTextScale::factorFor(t, size, item.rect, fm, growth);
    }
    const int pixels = std::clamp(static_cast<int>(std::lround(size * dpi)), 4, 512);
    const SdlText::Metrics m = text_.metrics(pixels, t.bold);
    // A face that cannot be opened reports a height of 0, and the text is then left out.
    if (m.lineHeight <= 0.0) return;
    auto advance = [&](uint32_t c) { return text_.advance(pixels, t.bold, c) / dpi; };
    const auto glyphs = TextLayout::layout(TextLayout::decodeUtf8(t.text), advance, m.lineHeight / dpi, m.ascent / dpi, item.rect,
                                           t.alignment, t.wrap);
    // The outline grows with the text but is at least one pixel: 28 pixels give 2, and 6 pixels,
    // which would round to 0, give 1.
    const int outline = t.outlineColor.w > 0.0f ? std::max(1, static_cast<int>(std::lround(pixels / 14.0))) : 0;
    // Outlines first, under every letter, so that one letter's rim never covers the next one.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const int grow = pass == 0 ? outline : 0;
        Vec4f color = pass == 0 ? t.outlineColor : t.color;
        // The outline fades with the text: an outline alpha of 0.8 on a text at 0.5 is drawn at
        // 0.4.
        if (pass == 0) color.w *= t.color.w;
        for (const TextLayout::Glyph& pg : glyphs) {
            const Glyph& g = glyph(pixels, t.bold, grow, pg.codepoint);
            if (g.blank) continue;
            // Snap the pen to whole drawable pixels so the glyphs stay crisp.
            const double penX = std::round(pg.x * dpi), base = std::round(pg.baseline * dpi);
            // Glyph offsets are whole drawable pixels, so they are added after snapping and before
            // dividing by dpi. A pen at 10.3 with a dpi of 2 snaps from 20.6 to 21, which is 10.5
            // window units.
            const double x0 = penX + g.left, y1 = base + g.top;
            emitQuad(g.region, static_cast<float>(x0 / dpi), static_cast<float>((y1 - g.height) / dpi),
                     static_cast<float>((x0 + g.width) / dpi), static_cast<float>(y1 / dpi), color);
        }
    }
}

void UiRenderer::draw(Engine& engine, int drawableW, int drawableH, int windowW, int windowH) {
    prepare(engine, drawableW, drawableH, windowW, windowH);
    submit();
}

// After a prepare that stopped early there is no running number, so the sizes are folded in
// directly.
uint64_t UiRenderer::signature() const {
    // The running number of the whole prepared frame already holds its sizes, every texture,
    // upload and vertex in order; the uploads since the last item are folded in on top.
    const uint64_t all = prefix_.empty() ? 0x84222325cbf29ce4ull : prefix_.back();
    uint64_t h = (all ^ uploads_) * 0x100000001b3ull;
    if (prefix_.empty()) {
        const int sizes[4] = {drawableW_, drawableH_, windowW_, windowH_};
        for (int v : sizes) h = (h ^ uint64_t(uint32_t(v))) * 0x100000001b3ull;
    }
    return h;
}

// Rebuilds all per-frame state; everything the queries and submits read belongs to the latest
// call.
void UiRenderer::prepare(Engine& engine, int drawableW, int drawableH, int windowW, int windowH) {
    drawCalls_ = 0;
    coversWindow_ = false;
    veiled_ = false;
    area_ = 0.0;
    prefix_.clear();
    prefixArea_.clear();
    itemFirstVertex_.clear();
    itemHash_.clear();
    stillItems_ = 0;
    runFrom_ = runTo_ = 0;
    vertices_.clear();
    batches_.clear();
    drawableW_ = drawableW;
    drawableH_ = drawableH;
    windowW_ = windowW;
    windowH_ = windowH;
    if (!ready_ || windowW <= 0 || windowH <= 0 || drawableW <= 0 || drawableH <= 0) {
        // With the previous numbers gone, nothing counts as still in the next frame that does get
        // laid out.
        lastPrefix_.clear();
        lastItemHash_.clear();
        return;
    }
    // place may go past kMaxPages within a frame, up to twice as many. The wipe waits until here,
    // where no batch refers to the old pages any more.
    if (pages_.size() > size_t(kMaxPages)) resetAtlas();
    list_.build(engine, windowW, windowH);
    vertices_.clear();
    batches_.clear();
    // Drawable pixels per window unit, taken from the heights alone: 2160 over 1080 gives 2.
    const double dpi = static_cast<double>(drawableH) / windowH;
    const UiTextScale* textScale = engine.findSystem<UiTextScale>();
    const double growth = textScale ? textScale->growth : 1.0;
    // What an opaque rectangle over the whole window hides is not drawn.
    const size_t cover = list_.coveringItem(windowW, windowH);
    coversWindow_ = cover < list_.items.size();
    veiled_ = !coversWindow_ && list_.coveringItem(windowW, windowH, kVeilAlpha) < list_.items.size();
    // The sizes seed both hashes, so a resize makes every item count as changed.
    const int sizes[4] = {drawableW, drawableH, windowW, windowH};
    running_ = 1469598103934665603ull;
    for (int s : sizes) running_ = (running_ ^ uint64_t(uint32_t(s))) * 0x100000001b3ull;
    itemRunning_ = running_;
    const uint64_t seed = running_;
    // These three lists get one entry more than there are items: entry n describes the state
    // before item n, so a range's area or vertices come from two entries. itemHash_ has exactly
    // one entry per item.
    prefix_.assign(1, running_);
    prefixArea_.assign(1, 0.0);
    itemFirstVertex_.assign(1, 0);
    itemHash_.clear();
    // When an item covers the window, drawing starts with it, and the item numbers used by the
    // queries and submitItems count from there, not from the start of list_.
    for (size_t i = coversWindow_ ? cover : 0; i < list_.items.size(); ++i) {
        const UiDrawItem& item = list_.items[i];
        if (item.kind == UiDrawItem::Kind::Text)
            emitText(item, dpi, growth);
        else
            emitShape(item);
        prefix_.push_back(running_);
        prefixArea_.push_back(area_);
        itemFirstVertex_.push_back(vertices_.size());
        itemHash_.push_back(itemRunning_);
        // Each item's own hash starts afresh from the seed, so a change in one item does not
        // spread to those after it, as it does in running_.
        itemRunning_ = seed;
    }
    // Leading items that show what they showed in the last frame.
    stillItems_ = 0;
    // Each prefix number includes all before it, so the first mismatch ends the count: if the
    // third of five items changed, stillItems_ is 2.
    while (stillItems_ + 1 < prefix_.size() && stillItems_ + 1 < lastPrefix_.size() &&
           prefix_[stillItems_ + 1] == lastPrefix_[stillItems_ + 1])
        ++stillItems_;
    lastPrefix_ = prefix_;
    // The still run that draws the most.
    runFrom_ = runTo_ = 0;
    double best = 0.0;
    for (size_t i = 0; i < itemHash_.size();) {
        // Items are compared by place, so one inserted at the front usually makes all that follow
        // count as changed.
        if (i >= lastItemHash_.size() || itemHash_[i] != lastItemHash_[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < itemHash_.size() && j < lastItemHash_.size() && itemHash_[j] == lastItemHash_[j]) ++j;
        // The run is judged by area, not by number of items. If only item 2 of six changed, the
        // runs are [0, 2) and [3, 6), and with areas of 100 and 500 the second wins. Runs that
        // draw nothing are never chosen.
        if (prefixArea_[j] - prefixArea_[i] > best) {
            best = prefixArea_[j] - prefixArea_[i];
            runFrom_ = i;
            runTo_ = j;
        }
        i = j;
    }
    lastItemHash_ = itemHash_;
}

void UiRenderer::stillRun(size_t& from, size_t& to) const {
    from = runFrom_;
    to = runTo_;
}

// Made from the items' own hashes and the place where the run starts, so a change beneath the run
// leaves it the same.
uint64_t UiRenderer::runSignature(size_t from, size_t to) const {
    to = std::min(to, itemHash_.size());
    uint64_t h = (0x84222325cbf29ce4ull ^ from) * 0x100000001b3ull;
    for (size_t i = from; i < to; ++i) h = (h ^ itemHash_[i]) * 0x100000001b3ull;
    return h;
}

double UiRenderer::runWindows(size_t from, size_t to) const {
    // Since prefixArea_ has an entry past the last item, to may equal itemCount(); an empty or too
    // long range gives 0.
    if (from >= to || to > itemCount() || windowW_ <= 0 || windowH_ <= 0) return 0.0;
    return (prefixArea_[to] - prefixArea_[from]) / (double(windowW_) * windowH_);
}

double UiRenderer::leadingWindows(size_t n) const {
    if (n >= prefixArea_.size() || windowW_ <= 0 || windowH_ <= 0) return 0.0;
    // In a window of 800 by 600, an area of 240000 gives 0.5.
    return prefixArea_[n] / (double(windowW_) * windowH_);
}

void UiRenderer::submit() { submitVertices(0, vertices_.size()); }

// Translates item numbers into vertex numbers; the extra last entry of itemFirstVertex_ gives the
// end of the final item. A range past the end is cut short.
void UiRenderer::submitItems(size_t from, size_t to) {
    drawCalls_ = 0;
    to = std::min(to, itemCount());
    if (from >= to) return;
    submitVertices(itemFirstVertex_[from], itemFirstVertex_[to]);
}

// Draws the given vertices into the bound framebuffer. The batches name atlas textures, so nothing
// may wipe the atlas between prepare and this call.
void UiRenderer::submitVertices(size_t first, size_t end) {
    drawCalls_ = 0;
    const int drawableW = drawableW_, drawableH = drawableH_, windowW = windowW_, windowH = windowH_;
    if (!ready_ || vertices_.empty() || first >= end) return;

    // Save the state we change.
    const bool restore = restoresGlState_;
    const GLboolean depth = restore && glIsEnabled(GL_DEPTH_TEST), cull = restore && glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = restore && glIsEnabled(GL_BLEND), scissor = restore && glIsEnabled(GL_SCISSOR_TEST);
    GLint srcRgb = 0, dstRgb = 0, srcA = 0, dstA = 0, program = 0, vao = 0, buffer = 0, texture = 0, active = GL_TEXTURE0;
    if (restore) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        // The active unit is read before switching to unit 0, and the texture binding after it,
        // because it is unit 0's binding that the drawing changes.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    glActiveTexture(GL_TEXTURE0);

    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Suits premultiplied colour: 0.5 at alpha 0.5 over 0.4 gives 0.5 + 0.4 * 0.5 = 0.7.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(windowW), static_cast<float>(windowH));
    glUniform1i(textureUniform_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole frame is uploaded even for a partial range, so that the batches' vertex numbers
    // remain valid as they are.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        // The part of the batch within [first, end).
        const size_t from = std::max(first, size_t(b.first)), to = std::min(end, size_t(b.first) + size_t(b.count));
        // A batch may span several items, so it is cut to the range: a batch of vertices 12 to 30
        // with a range of 18 to 24 draws only those six.
        if (from >= to) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, GLint(from), GLsizei(to - from));
        ++drawCalls_;
    }

    if (!restore) return;
    // The texture goes back while unit 0 is still active, and only then is the caller's unit
    // selected again.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(active));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glUseProgram(static_cast<GLuint>(program));
    glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcA), static_cast<GLenum>(dstA));
    // Depth test, culling and scissor were switched off above, so they only ever need switching on
    // again; blending was switched on, so it is the reverse.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

} // namespace engine
