#pragma once
// The UI's fonts: a system font found through fontconfig (DejaVu Sans, and its bold face),
// opened with SDL_ttf at each pixel size the UI asks for; glyphs come out as white coverage
// pictures cropped to their ink, with their place relative to the pen.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

class SdlText {
public:
    // Line metrics of a font size, in pixels.
    struct Metrics {
        double lineHeight = 0.0;
        double ascent = 0.0;
    };
    // A rasterised glyph: RGBA rows from the top, white premultiplied by coverage. Its left edge is
    // at pen x + left and its top edge at baseline + top (y up). Empty for blank glyphs.
    struct GlyphImage {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<uint8_t> rgba;
    };

    SdlText() = default;
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Finds the regular and bold faces and starts SDL_ttf. False, with a message naming what
    // is missing, when no usable font is found.
    bool init(std::string& error, const std::string& family = "DejaVu Sans");
    void shutdown();
    // The TrueType/OpenType file fontconfig picks for a family, or empty with an error.
    static std::string findFont(const std::string& family, bool bold, std::string& error);
    const std::string& fontPath(bool bold) const { return bold ? boldPath_ : regularPath_; }

    // Metrics and advances of a face at a pixel size (0 when the face cannot be opened).
    Metrics metrics(int pixelSize, bool bold);
    double advance(int pixelSize, bool bold, uint32_t codepoint);
    // Rasterises a glyph; with outline > 0 the coverage is grown by that many pixels (for
    // outlines drawn under the text). False when the face cannot be opened.
    bool renderGlyph(int pixelSize, bool bold, int outline, uint32_t codepoint, GlyphImage& out);

private:
    _TTF_Font* font(int pixelSize, bool bold);

    std::string family_;
    std::string regularPath_;
    std::string boldPath_;
    bool ttfStarted_ = false;
    std::map<int, _TTF_Font*> fonts_;          // key: pixel size * 2 + bold
    std::map<uint64_t, double> advances_;      // key: font key << 32 | code point
};

} // namespace engine
