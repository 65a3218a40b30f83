/*
 * Finds font files, opens them at the sizes asked for and turns glyphs into cropped coverage
 * pictures. init() resolves a path for each face through findFont() and starts SDL_ttf; after that
 * metrics(), advance() and renderGlyph() all get their face from font(), which opens each size
 * once. Fonts and advances are cached until shutdown(), while glyph pictures are made anew on each
 * call.
 */
#include "engine/platform/sdl/SdlText.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>

namespace engine {
namespace {

// Requested sizes are clamped to this range, both when opening a font and when building cache
// keys, so the two agree.
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;

// The low bit holds the face, so keys cannot collide: 32 px is 64 regular and 65 bold.
int fontKey(int pixelSize, bool bold) { return pixelSize * 2 + (bold ? 1 : 0); }

// Takes the path by value because it is lowercased for the comparison. The browser build has no
// caller for it.
[[maybe_unused]] bool endsWithFontExtension(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ext : {".ttf", ".otf", ".ttc"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0) return true;
    return false;
}

// Grows coverage by a disc of radius r: each pixel takes the largest alpha within r.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& alpha, int w, int h, int r, int& outW, int& outH) {
    // The picture grows by r on each side: 10 pixels wide with r = 2 becomes 14.
    outW = w + 2 * r;
    outH = h + 2 * r;
    std::vector<uint8_t> out(size_t(outW) * outH, 0);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            uint8_t best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // The extra r rounds the disc outward. With r = 1 the limit is 2, which keeps
                    // the diagonal neighbours; with r = 2 it is 6, so (2,1) is in and (2,2) is
                    // out.
                    if (dx * dx + dy * dy > r * r + r) continue;
                    // Output pixel (r, r) lies over source pixel (0, 0); positions outside the
                    // source add nothing.
                    const int sx = x - r + dx, sy = y - r + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    best = std::max(best, alpha[size_t(sy) * w + sx]);
                }
            out[size_t(y) * outW + x] = best;
        }
    return out;
}

} // namespace

SdlText::~SdlText() { shutdown(); }

std::string SdlText::findFont(const std::string& family, bool bold, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser build carries its two faces inside the program's own file system.
    const std::string path = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
    if (family != "DejaVu Sans") Log::warnf("SdlText: the web build has only 'DejaVu Sans', not '{}'", family);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return path;
    }
    error = "the font " + path + " is missing from the build";
    return std::string();
#else
    const std::string hint = "install fonts-dejavu-core";
    // A private configuration is loaded for each call, which is why it can be destroyed below.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig could not load its configuration; " + hint;
        return std::string();
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before matching; they apply the configured aliases and fill in
    // the properties left unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the nearest font, not necessarily the family asked for, so the matched
    // name is compared further down.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path, matchedFamily, format;
    if (match) {
        FcChar8* s = nullptr;
        // These strings belong to the match and are copied before it is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch && s) path = reinterpret_cast<const char*>(s);
        if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch && s) matchedFamily = reinterpret_cast<const char*>(s);
        // The format can be absent, in which case the file extension decides.
        if (FcPatternGetString(match, FC_FONTFORMAT, 0, &s) == FcResultMatch && s) format = reinterpret_cast<const char*>(s);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // SDL_ttf reads TrueType and OpenType files; fontconfig may offer bitmap or Type 1 fonts.
    const bool usable = !path.empty() && (format == "TrueType" || format == "CFF" || (format.empty() && endsWithFontExtension(path)));
    if (!usable) {
        error = "no TrueType font found through fontconfig for '" + family + "'" + (bold ? " (bold)" : "") + "; " + hint;
        return std::string();
    }
    if (matchedFamily != family) Log::warnf("SdlText: fontconfig offers '{}' ({}) for '{}'", matchedFamily, path, family);
    return path;
#endif
}

// Can be called again to change the family. A missing regular face is an error, while a missing
// bold one only falls back to the regular file.
bool SdlText::init(std::string& error, const std::string& family) {
    // Cache keys do not include the family, so fonts and advances of an earlier init would
    // otherwise answer for the new one.
    shutdown();
    family_ = family;
    regularPath_ = findFont(family, false, error);
    if (regularPath_.empty()) return false;
    // Kept apart from error, because a missing bold face does not make init fail.
    std::string boldError;
    boldPath_ = findFont(family, true, boldError);
    if (boldPath_.empty()) {
        Log::warnf("SdlText: {}; bold texts use the regular face", boldError);
        boldPath_ = regularPath_;
    }
    // SDL_ttf counts its starts, so this pairs with the TTF_Quit in shutdown().
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return false;
    }
    // Must be set before font() is called, which opens nothing while this is false.
    ttfStarted_ = true;
    // Open one size now so that a damaged file fails here rather than on the first text.
    if (!font(32, false)) {
        error = "SDL_ttf could not open the font file " + regularPath_ + ": " + TTF_GetError();
        shutdown();
        return false;
    }
    Log::infof("SdlText: UI font {} (bold {})", regularPath_, boldPath_);
    return true;
}

// Fonts have to be closed before TTF_Quit. A repeated call finds empty maps and a cleared flag and
// does nothing.
void SdlText::shutdown() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    advances_.clear();
    if (ttfStarted_) {
        TTF_Quit();
        ttfStarted_ = false;
    }
}

// The cache owns the returned font, which stays valid until shutdown(). Null means it could not be
// opened. A call before init() stores null too, but init() clears the cache first.
_TTF_Font* SdlText::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    const int key = fontKey(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ttfStarted_ ? TTF_OpenFont(fontPath(bold).c_str(), pixelSize) : nullptr;
    if (!f && ttfStarted_) Log::warnf("SdlText: cannot open {} at {} px: {}", fontPath(bold), pixelSize, TTF_GetError());
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failure is remembered too, so it is logged once.
    fonts_[key] = f;
    return f;
}

SdlText::Metrics SdlText::metrics(int pixelSize, bool bold) {
    Metrics m;
    if (TTF_Font* f = font(pixelSize, bold)) {
        m.lineHeight = TTF_FontLineSkip(f);
        m.ascent = TTF_FontAscent(f);
    }
    return m;
}

double SdlText::advance(int pixelSize, bool bold, uint32_t codepoint) {
    // Clamped just as in font(), so 600 px and 512 px share one entry. For 'A' at 32 px regular
    // the key is 64 << 32 | 65.
    const uint64_t key = (uint64_t(fontKey(std::clamp(pixelSize, kMinPixels, kMaxPixels), bold)) << 32) | codepoint;
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    double adv = 0.0;
    if (TTF_Font* f = font(pixelSize, bold)) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, a = 0;
        // A glyph without metrics keeps an advance of 0, and that is cached as well.
        if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &a) == 0) adv = a;
    }
    advances_[key] = adv;
    return adv;
}

// Renders the glyph, crops it to its ink, optionally grows it, and writes it as premultiplied
// white. A glyph that is missing, blank or fails to render still returns true with an empty
// picture; false is kept for a face that cannot be opened.
bool SdlText::renderGlyph(int pixelSize, bool bold, int outline, uint32_t codepoint, GlyphImage& out) {
    out = GlyphImage();
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &adv) != 0) return true;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
    if (!surface) return true;
    // Gives a known layout with alpha in the fourth byte on little-endian machines, which the loop
    // below reads at offset 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return true;
    // The surface is a line of one glyph: its top is the ascent above the baseline and its left
    // edge the glyph's left bearing when that is negative, else the pen.
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> alpha(size_t(w) * h);
    // The box starts inside out, so the first inked pixel sets all four sides, and inkR stays -1
    // if there is none.
    int inkL = w, inkR = -1, inkT = h, inkB = -1;
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
            const uint8_t a = px[size_t(y) * rgba->pitch + size_t(x) * 4 + 3];
            alpha[size_t(y) * w + x] = a;
            if (a) {
                inkL = std::min(inkL, x);
                inkR = std::max(inkR, x);
                inkT = std::min(inkT, y);
                inkB = std::max(inkB, y);
            }
        }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (inkR < 0) return true; // blank (a space)
    // Both edges are inclusive: ink from column 3 to 7 is 5 wide.
    int cw = inkR - inkL + 1, ch = inkB - inkT + 1;
    std::vector<uint8_t> crop(size_t(cw) * ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) crop[size_t(y) * cw + x] = alpha[size_t(y + inkT) * w + x + inkL];
    // With minx = -2 and ink at column 0 the left edge is -2; with minx = 3 the ink starts at
    // column 3, so it is 3.
    out.left = std::min(0, minx) + inkL;
    // With an ascent of 30 and ink starting at row 8, the top lies 22 pixels above the baseline.
    out.top = TTF_FontAscent(f) - inkT;
    if (outline > 0) {
        // Outline 2 turns a 5 x 9 crop into 9 x 13. Moving left and top by the same amount keeps
        // the glyph centred under its plain version.
        crop = dilate(crop, cw, ch, outline, cw, ch);
        out.left -= outline;
        out.top += outline;
    }
    out.width = cw;
    out.height = ch;
    // White, premultiplied by coverage.
    out.rgba.resize(size_t(cw) * ch * 4);
    // Premultiplied white has colour equal to alpha, so a coverage of 128 becomes 128 in all four
    // bytes.
    for (size_t i = 0; i < crop.size(); ++i) {
        const uint8_t a = crop[i];
        out.rgba[i * 4 + 0] = a;
        out.rgba[i * 4 + 1] = a;
        out.rgba[i * 4 + 2] = a;
        out.rgba[i * 4 + 3] = a;
    }
    return true;
}

} // namespace engine
